#pragma once

#include "link/Bytes.h"
#include "link/DeviceCommand.h"
#include "link/DeviceCommands.h"
#include "link/Result.h"
#include "link/TimeCalibration.h"
#include "model/MessageSink.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kavet {
class CScreenInfo;
}

namespace kavet::link {

// The four controller settings a screen keeps besides its programs: time
// calibration, timed power switch, brightness and scan dot frequency. The
// first three are kept as texts "TYPE*VALUE" (the project file stores the
// two halves apart); this is where those texts are read and written, where
// the dialogs' rules live and where the settings become frames and the USB
// disk's settings record. Reading never fails: a text that does not parse
// as a whole gives the setting's default, so a damaged project file can
// never build a frame with an out-of-range byte.

// ---- Time calibration -------------------------------------------------

enum class CalibrationMode {
    Off, // "0*..."
    FixedTime, // "1*0": the disk sets the clock to a moment chosen when it was written
    Adjust, // "2*SIGN|H:M": the disk moves the controller's clock by an amount
};

// The adjustment's hours and minutes each run 0..255 (one byte each).
inline constexpr int kMaxAdjustField = 255;

struct CalibrationSetting {
    CalibrationMode mode = CalibrationMode::Off;
    bool earlier = false; // "-": make the screen's time earlier; "+" later
    int hours = 1;
    int minutes = 10;

    bool operator==(const CalibrationSetting&) const = default;
};

// A new screen's text "0*+|1:10": off, remembering +1:10 for the dialog.
inline const QString kDefaultCalibrationText = QStringLiteral("0*+|1:10");
CalibrationSetting ParseCalibrationText(const QString& text);
// "0*0", "1*0" or "2*+|H:M".
QString CalibrationText(const CalibrationSetting& setting);
// What a typed hours or minutes field becomes: a number above 255 is set
// back to 255, a negative one to 0.
int ClampAdjustField(long long typed);

// ---- Timed power switch -----------------------------------------------

struct SwitchSetting {
    bool cancel = true; // "取消定时"; false: "设置定时" with the periods below
    SwitchPeriod first;
    SwitchPeriod second;

    bool operator==(const SwitchSetting& other) const;
};

inline const QString kDefaultSwitchText = QStringLiteral("1*0|00:00|00:00,0|00:00|00:00");
SwitchSetting ParseSwitchText(const QString& text);
// "MODE*E1|HH:MM|HH:MM,E2|HH:MM|HH:MM".
QString SwitchText(const SwitchSetting& setting);
// The timed switch dialog's OK: "PleaseSetTimeFirst" when setting without
// an enabled period; nothing when the setting can be sent.
std::optional<Message> CheckSwitch(const SwitchSetting& setting);
// The 0D command: cancel, or the enabled periods. Fails as CheckSwitch.
Result<DeviceCommand> SwitchCommand(const SwitchSetting& setting);

// ---- Brightness -------------------------------------------------------

enum class BrightnessMode {
    NotSet, // "0*...": the USB disk's brightness tab is switched off
    Manual, // "1*LEVELTEXT"
    Timed, // "2*HH:MM|LEVELTEXT,..."
    CancelTimed, // "3*0"
};

struct BrightnessSetting {
    BrightnessMode mode = BrightnessMode::NotSet;
    int level = kMaxBrightnessLevel; // the manual level, 1..16
    std::vector<BrightnessEntry> entries; // timed: at most four, in list order

    bool operator==(const BrightnessSetting& other) const;
};

inline const QString kDefaultBrightnessText = QStringLiteral("0*16");
// The level list, brightest first: "16(最高)", "15", ..., "2", "1(最低)".
const QStringList& BrightnessLevelTexts();
// The list text of `level` (1..16); empty outside.
QString BrightnessLevelText(int level);
// The level whose list text is exactly `text`.
std::optional<int> BrightnessLevelOfText(const QString& text);

BrightnessSetting ParseBrightnessText(const QString& text);
// "0*0", "1*LEVELTEXT", "2*HH:MM|LEVELTEXT,..." or "3*0".
QString BrightnessText(const BrightnessSetting& setting);

// Which parts of the brightness dialog take input in a mode.
struct BrightnessControls {
    bool levelList = false;
    bool entryList = false; // the entry list and its add and delete buttons
};
BrightnessControls ControlsFor(BrightnessMode mode);
// "添加条目": "TheAmountOfItemsAreNotAllowedToExceedFour" when the list is
// full; otherwise the entry is appended.
std::optional<Message> AddBrightnessEntry(BrightnessSetting& setting, const BrightnessEntry& entry);
// "删除条目": "PleaseSelectTheItemToDeletFirest" without a selected row.
std::optional<Message> RemoveBrightnessEntry(BrightnessSetting& setting, std::optional<size_t> selected);
// OK: "YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness" when
// timed without entries.
std::optional<Message> CheckBrightness(const BrightnessSetting& setting);
// The 0A or 0C command of the brightness dialog (not set sends as manual).
Result<DeviceCommand> BrightnessCommand(const BrightnessSetting& setting);

// ---- Scan dot frequency -----------------------------------------------

// A new screen's frequency, and what an out-of-range stored one reads as.
inline constexpr int kDefaultDotFrequency = 7;
// "1MHz" .. "8MHz".
QStringList DotFrequencyTexts();
// The screen's ScanFrequency as a usable choice.
int ReadDotFrequency(int stored);

// ---- Heartbeat interval (WAN) -----------------------------------------

inline constexpr int kMinHeartbeat = 10;
inline constexpr int kMaxHeartbeat = 254;
// "HeartBeatNumError" outside 10..254.
std::optional<Message> CheckHeartbeat(int seconds);

// ---- A screen's settings as a whole -------------------------------------

struct DeviceSettings {
    CalibrationSetting calibration;
    SwitchSetting timedSwitch;
    BrightnessSetting brightness;
    int dotFrequency = kDefaultDotFrequency; // MHz, 1..8

    bool operator==(const DeviceSettings&) const = default;
};

// The screen's four settings, each read defensively.
DeviceSettings ReadDeviceSettings(const CScreenInfo& screen);
// Stores the settings' texts and frequency into the screen.
void StoreDeviceSettings(const DeviceSettings& settings, CScreenInfo& screen);

// The USB window's "保存" check: the brightness check.
std::optional<Message> CheckUsbSettings(const DeviceSettings& settings);

// The USB disk's settings record `ConRom`.
inline constexpr size_t kConRomSize = 81;
// Builds the record; `fixedTime` is the moment at which the disk will be
// plugged into the controller (used in fixed-time calibration only; without
// it the clock bytes say that no time was known). Fails only for settings
// made by hand with a time, level or frequency out of range.
Result<Bytes> BuildConRom(const DeviceSettings& settings, const std::optional<CalendarTime>& fixedTime);

} // namespace kavet::link
