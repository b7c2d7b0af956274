#pragma once

#include "link/DeviceSettings.h"
#include "link/UsbDisk.h"

#include <QStringList>
#include <optional>

namespace kavet::app {

// The tabs of the USB settings window, in their order.
enum class UsbTab { Time = 0, Switch = 1, Brightness = 2, Frequency = 3 };

// What the USB settings window shows and edits: the four settings as their
// controls hold them. Switched-off tabs keep the values they had, so that
// switching a tab on again shows them.
struct UsbSettingsState {
    bool calibrationOn = false;
    bool fixedTime = false; // "使用固定时间校时"; false: "调整屏幕时间"
    bool earlier = false; // the adjustment's sign "-"
    int hours = 1;
    int minutes = 10;
    link::CalendarTime moment; // when the disk will be plugged into the controller
    link::SwitchSetting timedSwitch;
    bool brightnessOn = false; // "亮度调整"; off: the disk leaves brightness as it is
    link::BrightnessSetting brightness; // its mode is never NotSet
    int dotFrequency = link::kDefaultDotFrequency;

    bool operator==(const UsbSettingsState&) const = default;
};

// The window's state for a screen's stored settings; `now` starts the
// fixed-time picker.
UsbSettingsState UsbStateOf(const link::DeviceSettings& stored, const link::CalendarTime& now);
// The settings the state stands for.
link::DeviceSettings UsbSettingsOf(const UsbSettingsState& state);

// Which controls of the time tab take input.
struct UsbTimeControls {
    bool modes = false; // the fixed / adjust choice
    bool moment = false; // the fixed time picker
    bool adjust = false; // sign, hours and minutes

    bool operator==(const UsbTimeControls&) const = default;
};
UsbTimeControls TimeControlsFor(const UsbSettingsState& state);

// Which controls of the brightness tab take input.
struct UsbBrightnessControls {
    bool modes = false; // manual, timed, cancel timed
    link::BrightnessControls lists;

    bool operator==(const UsbBrightnessControls& other) const
    {
        return modes == other.modes && lists.levelList == other.lists.levelList
            && lists.entryList == other.lists.entryList;
    }
};
UsbBrightnessControls BrightnessControlsFor(const UsbSettingsState& state);

// "保存": the choices to write, or the tab to show with the message that
// says what is missing (the window then stays open).
struct UsbSaveResult {
    std::optional<link::UsbExportChoices> choices;
    UsbTab tab = UsbTab::Time;
    std::optional<Message> refusal;
};
UsbSaveResult SaveUsbSettings(const UsbSettingsState& state, const QString& folder);

// The brightness level list as shown: the stored level texts with the
// brightest and the dimmest entry in the configured language. What the
// screen stores keeps the level texts of link/DeviceSettings.
QStringList BrightnessLevelCaptions(const QString& brightest, const QString& dimmest);

} // namespace kavet::app
