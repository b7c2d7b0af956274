/*
 * Converts a screen's stored settings texts, each of the form "TYPE*VALUE", into calibration,
 * timed switch, brightness and dot frequency settings, and back again. It also checks these
 * settings for the dialogs and turns them into device commands or one settings record. Parsing
 * never fails outward: text that cannot be read yields the default setting, and the *Text writers
 * produce forms the parsers accept. ReadDeviceSettings and StoreDeviceSettings move all four
 * settings between a CScreenInfo and a DeviceSettings. BuildConRom lays the same settings out at
 * fixed offsets in a kConRomSize-byte record, reusing the frame builders' payloads so the record
 * and the live commands carry the same bytes.
 */
#include "link/DeviceSettings.h"

#include "link/CommandFrame.h"
#include "model/CScreenInfo.h"

#include <algorithm>

namespace kavet::link {

namespace {

// The halves of "TYPE*VALUE" split at the first "*"; nothing without one.
struct TypedText {
    QString type;
    QString value;
};

std::optional<TypedText> SplitTyped(const QString& text)
{
    // Splits at the first star only: "2*a*b" gives type "2" and value "a*b". Text without a star
    // gives nothing.
    const qsizetype star = text.indexOf(u'*');
    if (star < 0) {
        return std::nullopt;
    }
    return TypedText { text.left(star), text.mid(star + 1) };
}

// A whole decimal number of one to `maxDigits` digits within [low, high];
// no sign, no spaces.
std::optional<int> ReadNumber(QStringView text, int maxDigits, int low, int high)
{
    // Limiting the digits also keeps the accumulated value within int. An empty text fails rather
    // than reading as 0.
    if (text.isEmpty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        // Leading zeros count as digits: with maxDigits 2, "07" reads as 7 but "007" fails.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

struct ClockTime {
    int hour = 0;
    int minute = 0;
};

// "HH:MM" (one or two digits each) within 00:00..23:59.
std::optional<ClockTime> ReadClockTime(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        return std::nullopt;
    }
    // Each side of the first colon may have one or two digits. "7:5" reads as 07:05, while "24:00"
    // and "12:345" fail.
    const auto hour = ReadNumber(text.left(colon), 2, 0, 23);
    const auto minute = ReadNumber(text.mid(colon + 1), 2, 0, 59);
    if (!hour || !minute) {
        return std::nullopt;
    }
    return ClockTime { *hour, *minute };
}

QString ClockText(int hour, int minute)
{
    // Both fields are always two digits: 7 and 5 give "07:05", a form ReadClockTime reads back.
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// "SIGN|H:M" of an adjustment, each amount 0..255.
std::optional<CalibrationSetting> ReadAdjustment(const QString& value)
{
    const QStringList parts = value.split(u'|');
    // Requires exactly one bar and a sign of "+" or "-". For example, "-|1:30" means one hour
    // thirty earlier.
    if (parts.size() != 2 || (parts[0] != u"+" && parts[0] != u"-")) {
        return std::nullopt;
    }
    const QStringList amount = parts[1].split(u':');
    if (amount.size() != 2) {
        return std::nullopt;
    }
    // Each amount may have up to three digits and must stay within 0..kMaxAdjustField.
    const auto hours = ReadNumber(amount[0], 3, 0, kMaxAdjustField);
    const auto minutes = ReadNumber(amount[1], 3, 0, kMaxAdjustField);
    if (!hours || !minutes) {
        return std::nullopt;
    }
    CalibrationSetting setting;
    setting.mode = CalibrationMode::Adjust;
    setting.earlier = parts[0] == u"-";
    setting.hours = *hours;
    setting.minutes = *minutes;
    return setting;
}

// "E|HH:MM|HH:MM" of one switch period. The times of a disabled period do
// not matter; one that cannot be read (the "-1" of a time that was never
// set) becomes 00:00.
std::optional<SwitchPeriod> ReadPeriod(const QString& text)
{
    const QStringList parts = text.split(u'|');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    // The enabled flag is a single digit, 0 or 1.
    const auto enabled = ReadNumber(parts[0], 1, 0, 1);
    if (!enabled) {
        return std::nullopt;
    }
    const auto on = ReadClockTime(parts[1]);
    const auto off = ReadClockTime(parts[2]);
    if (!on || !off) {
        // An enabled period needs both times readable. A disabled period with either time
        // unreadable drops both of its times to 00:00.
        if (*enabled == 1) {
            return std::nullopt;
        }
        return SwitchPeriod {};
    }
    return SwitchPeriod { *enabled == 1, on->hour, on->minute, off->hour, off->minute };
}

QString PeriodText(const SwitchPeriod& period)
{
    // Writes text such as "1|07:00|22:30", which ReadPeriod accepts.
    return QStringLiteral("%1|%2|%3")
        .arg(period.enabled ? 1 : 0)
        .arg(ClockText(period.onHour, period.onMinute), ClockText(period.offHour, period.offMinute));
}

bool SamePeriod(const SwitchPeriod& a, const SwitchPeriod& b)
{
    return a.enabled == b.enabled && a.onHour == b.onHour && a.onMinute == b.onMinute
        && a.offHour == b.offHour && a.offMinute == b.offMinute;
}

// A stored level: its list text, or a bare number 1..16 (a new screen
// keeps "16").
std::optional<int> ReadLevel(const QString& text)
{
    // The list text is tried first, so both the suffixed list text for 16 and a bare "16" read as
    // level 16.
    if (const auto level = BrightnessLevelOfText(text)) {
        return level;
    }
    return ReadNumber(text, 2, kMinBrightnessLevel, kMaxBrightnessLevel);
}

// "HH:MM|LEVELTEXT,..." with at most four entries; "" is none.
std::optional<std::vector<BrightnessEntry>> ReadEntries(const QString& value)
{
    std::vector<BrightnessEntry> entries;
    // An empty value is a valid timed setting with no entries, not a parse failure.
    if (value.isEmpty()) {
        return entries;
    }
    const QStringList texts = value.split(u',');
    // More than four entries fail the whole text instead of being cut down to four.
    if (texts.size() > qsizetype(kMaxBrightnessEntries)) {
        return std::nullopt;
    }
    for (const QString& text : texts) {
        const QStringList parts = text.split(u'|');
        if (parts.size() != 2) {
            return std::nullopt;
        }
        const auto time = ReadClockTime(parts[0]);
        const auto level = ReadLevel(parts[1]);
        if (!time || !level) {
            return std::nullopt;
        }
        entries.push_back({ time->hour, time->minute, *level });
    }
    return entries;
}

// The payload of a frame: what follows the header, less the terminator.
ByteView PayloadOf(const Bytes& frame)
{
    // The frame must be longer than its header. The length given to subspan leaves out the final
    // terminator byte.
    return ByteView(frame).subspan(kFrameHeaderSize, frame.size() - kFrameHeaderSize - 1);
}

// Offsets of the settings record.
constexpr size_t kRomCalibrationMode = 0;
constexpr size_t kRomClock = 1; // seven bytes, or the adjustment's direction
constexpr size_t kRomAdjustHours = 14;
constexpr size_t kRomAdjustMinutes = 15;
constexpr size_t kRomSwitchMarker = 16;
constexpr size_t kRomSwitch = 17; // nine bytes
// Nothing is written between the end of the switch bytes at offset 25 and offset 64, so that range
// stays 00.
constexpr size_t kRomBrightnessMarker = 64;
constexpr size_t kRomBrightnessMode = 65;
constexpr size_t kRomBrightness = 66; // fourteen bytes
// The brightness area ends where the dot frequency byte begins, so offsets 66..79 hold its
// fourteen bytes.
constexpr size_t kRomBrightnessEnd = 80;
constexpr size_t kRomDotFrequency = 80;

void Put(Bytes& rom, size_t offset, ByteView bytes)
{
    // There is no bounds check; callers keep the offset plus the payload size within the record.
    std::copy(bytes.begin(), bytes.end(), rom.begin() + std::ptrdiff_t(offset));
}

} // namespace

// ---- Time calibration ---------------------------------------------------

CalibrationSetting ParseCalibrationText(const QString& text)
{
    const auto typed = SplitTyped(text);
    if (!typed) {
        return {};
    }
    const auto adjustment = ReadAdjustment(typed->value);
    // Type 2 is an adjustment. An unreadable adjustment gives the default setting rather than a
    // half-read one.
    if (typed->type == u"2") {
        return adjustment.value_or(CalibrationSetting {});
    }
    // Off and fixed time remember an adjustment for the dialog when the
    // text carries one.
    CalibrationSetting setting = adjustment.value_or(CalibrationSetting {});
    if (typed->type == u"0") {
        setting.mode = CalibrationMode::Off;
    } else if (typed->type == u"1") {
        setting.mode = CalibrationMode::FixedTime;
    } else {
        // Any other type reads as the default setting.
        return {};
    }
    return setting;
}

QString CalibrationText(const CalibrationSetting& setting)
{
    switch (setting.mode) {
    case CalibrationMode::Off:
        // Off and fixed time are written without the remembered adjustment, so the adjustment is
        // lost after a store and reload.
        return QStringLiteral("0*0");
    case CalibrationMode::FixedTime:
        return QStringLiteral("1*0");
    case CalibrationMode::Adjust:
        break;
    }
    // Out-of-range amounts are clamped: 300 hours are written as 255.
    return QStringLiteral("2*%1|%2:%3")
        .arg(setting.earlier ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(std::clamp(setting.hours, 0, kMaxAdjustField))
        .arg(std::clamp(setting.minutes, 0, kMaxAdjustField));
}

int ClampAdjustField(long long typed)
{
    // Clamps typed input before it becomes an int: -5 gives 0 and 1000 gives 255.
    return int(std::clamp<long long>(typed, 0, kMaxAdjustField));
}

// ---- Timed power switch ---------------------------------------------------

bool SwitchSetting::operator==(const SwitchSetting& other) const
{
    // Periods are compared field by field, including the times of disabled periods.
    return cancel == other.cancel && SamePeriod(first, other.first) && SamePeriod(second, other.second);
}

SwitchSetting ParseSwitchText(const QString& text)
{
    // The default setting is the default text: cancel, both periods off.
    const auto typed = SplitTyped(text);
    if (!typed) {
        return {};
    }
    // The type digit is the cancel flag, where 1 means cancel.
    const auto mode = ReadNumber(typed->type, 1, 0, 1);
    const QStringList periods = typed->value.split(u',');
    // Exactly two comma-separated periods are needed; any failure returns the default setting.
    if (!mode || periods.size() != 2) {
        return {};
    }
    const auto first = ReadPeriod(periods[0]);
    const auto second = ReadPeriod(periods[1]);
    if (!first || !second) {
        return {};
    }
    return { *mode == 1, *first, *second };
}

QString SwitchText(const SwitchSetting& setting)
{
    // Writes "C*period,period", the form ParseSwitchText reads back.
    return QStringLiteral("%1*%2,%3")
        .arg(setting.cancel ? 1 : 0)
        .arg(PeriodText(setting.first), PeriodText(setting.second));
}

std::optional<Message> CheckSwitch(const SwitchSetting& setting)
{
    // Cancel needs no periods. Otherwise at least one period must be enabled, the same rule
    // BuildTimedSwitchFrame enforces.
    if (!setting.cancel && !setting.first.enabled && !setting.second.enabled) {
        return MessageOf("PleaseSetTimeFirst");
    }
    return std::nullopt;
}

Result<DeviceCommand> SwitchCommand(const SwitchSetting& setting)
{
    if (setting.cancel) {
        return Result<DeviceCommand>::Ok(CancelTimedSwitchCommand());
    }
    return TimedSwitchCommand(setting.first, setting.second);
}

// ---- Brightness -----------------------------------------------------------

bool BrightnessSetting::operator==(const BrightnessSetting& other) const
{
    // The four-iterator std::equal also fails when the lists have different lengths.
    return mode == other.mode && level == other.level
        && std::equal(entries.begin(), entries.end(), other.entries.begin(), other.entries.end(),
            [](const BrightnessEntry& a, const BrightnessEntry& b) {
                return a.hour == b.hour && a.minute == b.minute && a.level == b.level;
            });
}

const QStringList& BrightnessLevelTexts()
{
    // Built once on first use, from level 16 down to 1. Index i therefore holds level 16 - i, and
    // the highest level is the first entry.
    static const QStringList texts = [] {
        QStringList list;
        for (int level = kMaxBrightnessLevel; level >= kMinBrightnessLevel; --level) {
            QString text = QString::number(level);
            if (level == kMaxBrightnessLevel) {
                text += QStringLiteral("(最高)");
            } else if (level == kMinBrightnessLevel) {
                text += QStringLiteral("(最低)");
            }
            list << text;
        }
        return list;
    }();
    return texts;
}

QString BrightnessLevelText(int level)
{
    if (level < kMinBrightnessLevel || level > kMaxBrightnessLevel) {
        return {};
    }
    // Level L sits at index 16 - L: level 16 is entry 0 and level 1 is entry 15.
    return BrightnessLevelTexts()[kMaxBrightnessLevel - level];
}

std::optional<int> BrightnessLevelOfText(const QString& text)
{
    const qsizetype index = BrightnessLevelTexts().indexOf(text);
    if (index < 0) {
        return std::nullopt;
    }
    // The whole text must match. Index 0 gives level 16 and index 15 gives level 1.
    return kMaxBrightnessLevel - int(index);
}

BrightnessSetting ParseBrightnessText(const QString& text)
{
    BrightnessSetting setting;
    const auto typed = SplitTyped(text);
    if (!typed) {
        return setting;
    }
    // Types 0 and 1 both carry a level. A level that cannot be read becomes 16.
    if (typed->type == u"0" || typed->type == u"1") {
        // A level that is no list entry selects the first entry.
        setting.mode = typed->type == u"0" ? BrightnessMode::NotSet : BrightnessMode::Manual;
        setting.level = ReadLevel(typed->value).value_or(kMaxBrightnessLevel);
    } else if (typed->type == u"2") {
        auto entries = ReadEntries(typed->value);
        if (!entries) {
            // An unreadable timed entry drops the whole setting to the default, not just that
            // entry.
            return {};
        }
        setting.mode = BrightnessMode::Timed;
        setting.entries = std::move(*entries);
    } else if (typed->type == u"3") {
        // Type 3's value is not read. Any other type leaves the default setting.
        setting.mode = BrightnessMode::CancelTimed;
    }
    return setting;
}

QString BrightnessText(const BrightnessSetting& setting)
{
    switch (setting.mode) {
    case BrightnessMode::NotSet:
        return QStringLiteral("0*0");
    case BrightnessMode::Manual:
        // A level outside 1..16 writes nothing after the star, and ParseBrightnessText reads that
        // back as level 16.
        return QStringLiteral("1*") + BrightnessLevelText(setting.level);
    case BrightnessMode::Timed:
        break;
    case BrightnessMode::CancelTimed:
        return QStringLiteral("3*0");
    }
    QStringList entries;
    for (const BrightnessEntry& entry : setting.entries) {
        entries << ClockText(entry.hour, entry.minute) + u'|' + BrightnessLevelText(entry.level);
    }
    return QStringLiteral("2*") + entries.join(u',');
}

BrightnessControls ControlsFor(BrightnessMode mode)
{
    switch (mode) {
    case BrightnessMode::NotSet:
    case BrightnessMode::Manual:
        // The first flag is set for NotSet and Manual, and the second for Timed. CancelTimed, and
        // any value outside the enum, sets neither.
        return { true, false };
    case BrightnessMode::Timed:
        return { false, true };
    case BrightnessMode::CancelTimed:
        break;
    }
    return { false, false };
}

std::optional<Message> AddBrightnessEntry(BrightnessSetting& setting, const BrightnessEntry& entry)
{
    // A fifth entry is refused and the list stays as it was.
    if (setting.entries.size() >= kMaxBrightnessEntries) {
        return MessageOf("TheAmountOfItemsAreNotAllowedToExceedFour");
    }
    setting.entries.push_back(entry);
    return std::nullopt;
}

std::optional<Message> RemoveBrightnessEntry(BrightnessSetting& setting, std::optional<size_t> selected)
{
    // No selection, or an index past the end, leaves the list unchanged. Otherwise the selected
    // entry is removed and later entries move up one place.
    if (!selected || *selected >= setting.entries.size()) {
        return MessageOf("PleaseSelectTheItemToDeletFirest");
    }
    setting.entries.erase(setting.entries.begin() + std::ptrdiff_t(*selected));
    return std::nullopt;
}

std::optional<Message> CheckBrightness(const BrightnessSetting& setting)
{
    // Only timed mode has a precondition here. BrightnessCommand repeats the same check as a hard
    // failure.
    if (setting.mode == BrightnessMode::Timed && setting.entries.empty()) {
        return MessageOf("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness");
    }
    return std::nullopt;
}

Result<DeviceCommand> BrightnessCommand(const BrightnessSetting& setting)
{
    switch (setting.mode) {
    // NotSet is also sent as a manual level, using the stored level or the default 16.
    case BrightnessMode::NotSet:
    case BrightnessMode::Manual:
        return ManualBrightnessCommand(setting.level);
    case BrightnessMode::Timed:
        if (setting.entries.empty()) {
            return Result<DeviceCommand>::Fail("timed brightness needs at least one entry");
        }
        return TimedBrightnessCommand(setting.entries);
    case BrightnessMode::CancelTimed:
        break;
    }
    // CancelTimed, and any value outside the enum, sends the cancel frame.
    return Result<DeviceCommand>::Ok(CancelTimedBrightnessCommand());
}

// ---- Scan dot frequency -----------------------------------------------------

QStringList DotFrequencyTexts()
{
    QStringList texts;
    for (int megahertz = kMinDotFrequency; megahertz <= kMaxDotFrequency; ++megahertz) {
        // Index i holds i + 1 MHz, matching DotFrequencyCode's range.
        texts << QStringLiteral("%1MHz").arg(megahertz);
    }
    return texts;
}

int ReadDotFrequency(int stored)
{
    // Any value DotFrequencyCode rejects, such as 0 or 9, becomes kDefaultDotFrequency.
    return DotFrequencyCode(stored) ? stored : kDefaultDotFrequency;
}

// ---- Heartbeat ----------------------------------------------------------------

std::optional<Message> CheckHeartbeat(int seconds)
{
    if (seconds < kMinHeartbeat || seconds > kMaxHeartbeat) {
        return MessageOf("HeartBeatNumError");
    }
    return std::nullopt;
}

// ---- A screen's settings --------------------------------------------------------

DeviceSettings ReadDeviceSettings(const CScreenInfo& screen)
{
    // Each field is parsed on its own, so one unreadable text leaves only that setting at its
    // default.
    return { ParseCalibrationText(screen.Timing), ParseSwitchText(screen.Switch),
        ParseBrightnessText(screen.Brightness), ReadDotFrequency(screen.ScanFrequency) };
}

void StoreDeviceSettings(const DeviceSettings& settings, CScreenInfo& screen)
{
    screen.Timing = CalibrationText(settings.calibration);
    screen.Switch = SwitchText(settings.timedSwitch);
    screen.Brightness = BrightnessText(settings.brightness);
    // The frequency is normalised before the int8_t cast, so an out-of-range value is stored as
    // the default.
    screen.ScanFrequency = int8_t(ReadDotFrequency(settings.dotFrequency));
}

std::optional<Message> CheckUsbSettings(const DeviceSettings& settings)
{
    // Only brightness has a precondition checked here.
    return CheckBrightness(settings.brightness);
}

Result<Bytes> BuildConRom(const DeviceSettings& settings, const std::optional<CalendarTime>& fixedTime)
{
    // The record starts as all 00, with both markers set to 1 and the brightness area set to FF.
    // Calibration Off therefore leaves the mode and clock bytes at 00.
    Bytes rom(kConRomSize, 0x00);
    rom[kRomSwitchMarker] = 1;
    rom[kRomBrightnessMarker] = 1;
    std::fill(rom.begin() + kRomBrightness, rom.begin() + kRomBrightnessEnd, 0xFF);

    const CalibrationSetting& calibration = settings.calibration;
    switch (calibration.mode) {
    case CalibrationMode::Off:
        break;
    case CalibrationMode::FixedTime:
        rom[kRomCalibrationMode] = 1;
        // The controller's disk record counts weekdays 1 = Monday .. 7.
        Put(rom, kRomClock, PayloadOf(BuildTimeCalibrationFrame(fixedTime, WeekdayNumbering::MondayOne)));
        break;
    case CalibrationMode::Adjust:
        // The range is checked here because these values go straight into single bytes.
        if (calibration.hours < 0 || calibration.hours > kMaxAdjustField || calibration.minutes < 0
            || calibration.minutes > kMaxAdjustField) {
            return Result<Bytes>::Fail("the time adjustment's hours and minutes must be 0..255");
        }
        // In adjust mode, the first clock byte holds the direction, 1 meaning earlier.
        rom[kRomClock] = calibration.earlier ? 1 : 0;
        rom[kRomAdjustHours] = uint8_t(calibration.hours);
        rom[kRomAdjustMinutes] = uint8_t(calibration.minutes);
        break;
    }

    const SwitchSetting& timedSwitch = settings.timedSwitch;
    // Cancel, or no enabled period, leaves the nine switch bytes at 00, the same bytes as the
    // cancel frame's payload.
    if (!timedSwitch.cancel && (timedSwitch.first.enabled || timedSwitch.second.enabled)) {
        const auto frame = BuildTimedSwitchFrame(timedSwitch.first, timedSwitch.second);
        if (!frame) {
            return Result<Bytes>::Fail(frame.error());
        }
        Put(rom, kRomSwitch, PayloadOf(*frame));
    }

    const BrightnessSetting& brightness = settings.brightness;
    // Only Manual stores mode 0; NotSet, Timed and CancelTimed all store 1.
    rom[kRomBrightnessMode] = brightness.mode == BrightnessMode::Manual ? 0 : 1;
    if (brightness.mode == BrightnessMode::Manual) {
        const auto code = BrightnessCode(brightness.level);
        if (!code) {
            return Result<Bytes>::Fail(
                "brightness level " + std::to_string(brightness.level) + " is outside 1..16");
        }
        // Manual writes one code at offset 66, and the other thirteen bytes stay FF.
        rom[kRomBrightness] = *code;
    } else if (brightness.mode == BrightnessMode::Timed) {
        const auto frame = BuildTimedBrightnessFrame(brightness.entries);
        if (!frame) {
            return Result<Bytes>::Fail(frame.error());
        }
        // Timed writes the twelve entry bytes at offsets 66..77 and leaves 78 and 79 FF. NotSet
        // and CancelTimed keep all fourteen bytes FF.
        Put(rom, kRomBrightness, PayloadOf(*frame));
    }

    // The frequency is checked last, so any earlier error is the one reported.
    const auto frequency = DotFrequencyCode(settings.dotFrequency);
    if (!frequency) {
        return Result<Bytes>::Fail(
            "dot frequency " + std::to_string(settings.dotFrequency) + " MHz is outside 1..8");
    }
    rom[kRomDotFrequency] = *frequency;
    return Result<Bytes>::Ok(std::move(rom));
}

} // namespace kavet::link
