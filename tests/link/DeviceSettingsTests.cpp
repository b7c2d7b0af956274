/*
 * Tests the text forms, screen storage, dialog rules and disk record of the device settings. Each
 * of the three settings (calibration, switch and brightness) has a text that parses to a setting
 * and writes back, and a malformed text gives the default. DeviceSettingsScreen round-trips
 * settings through a CScreenInfo's fields. The dialog tests check the messages and commands built
 * from settings. ConRom compares BuildConRom's record byte for byte with a default record patched
 * at fixed offsets.
 */
#include "link/DeviceSettings.h"
#include "link/TestBytes.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"

#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::link;
using kavet::test::Hex;

namespace {

// Returns the message key, or an empty string when there is no message, so a missing message never
// matches an expected key.
QString Key(const std::optional<Message>& message)
{
    return message ? message->key : QString();
}

// With only the mode given, the setting reads as later by 1:10.
CalibrationSetting Calibration(CalibrationMode mode, bool earlier = false, int hours = 1, int minutes = 10)
{
    return { mode, earlier, hours, minutes };
}

// The level defaults to 16, which is the level the fallback cases parse to.
BrightnessSetting Brightness(BrightnessMode mode, int level = 16, std::vector<BrightnessEntry> entries = {})
{
    return { mode, level, std::move(entries) };
}

} // namespace

// Each settings text reads to its setting; a well-formed text is written
// back as it was, a malformed one gives the default.
TEST(DeviceSettingsText, CalibrationTexts)
{
    const CalibrationSetting off = Calibration(CalibrationMode::Off);
    // A text is mode*sign|hours:minutes with sign + or -, and both fields lie in 0..255. An hour
    // of 256 or -1, a sign x, a third field, a missing minute or mode 9 each give off.
    const struct {
        const char* text;
        CalibrationSetting setting;
        const char* written;
    } cases[] = {
        { "0*+|1:10", off, "0*0" },
        { "0*0", off, "0*0" },
        { "0*-|2:30", Calibration(CalibrationMode::Off, true, 2, 30), "0*0" },
        { "1*0", Calibration(CalibrationMode::FixedTime), "1*0" },
        { "2*-|3:20", Calibration(CalibrationMode::Adjust, true, 3, 20), "2*-|3:20" },
        { "2*+|255:255", Calibration(CalibrationMode::Adjust, false, 255, 255), "2*+|255:255" },
        // Malformed: the default.
        { "", off, "0*0" },
        { "*16", off, "0*0" },
        { "2014-01-16 10:10", off, "0*0" },
        { "0*2014-01-16 10:10", off, "0*0" },
        { "2*+|256:0", off, "0*0" },
        { "2*+|-1:5", off, "0*0" },
        { "2*x|1:1", off, "0*0" },
        { "2*+|1:10|9", off, "0*0" },
        { "2*+|1", off, "0*0" },
        { "9*0", off, "0*0" },
    };
    // Each text is parsed, compared and then written back. Off always writes 0*0 and FixedTime
    // 1*0, whatever offset was read, so only Adjust keeps its sign and time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CalibrationSetting parsed = ParseCalibrationText(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed, c.setting);
        EXPECT_EQ(CalibrationText(parsed), QString::fromUtf8(c.written));
    }
    // ClampAdjustField bounds a value to 0..255: 300 becomes 255 and -3 becomes 0.
    EXPECT_EQ(ClampAdjustField(300), 255);
    EXPECT_EQ(ClampAdjustField(255), 255);
    EXPECT_EQ(ClampAdjustField(-3), 0);
}

TEST(DeviceSettingsText, SwitchTexts)
{
    // The default is the cancelled switch with both periods off, written
    // 1*0|00:00|00:00,0|00:00|00:00.
    const SwitchSetting fallback;
    const SwitchPeriod day { true, 8, 0, 18, 30 };
    // Texts read cancel*enabled|on|off,enabled|on|off. A one-digit hour is accepted and written
    // back padded, so 8:00 becomes 08:00. Flags must be 0 or 1, and there must be exactly two
    // periods. An enabled period needs hours 0..23 and minutes 0..59. Times of -01 read as zero
    // only in a disabled period.
    const struct {
        const char* text;
        SwitchSetting setting;
        const char* written;
    } cases[] = {
        { "1*0|00:00|00:00,0|00:00|00:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0*1|08:00|18:30,0|00:00|00:00", { false, day, {} }, "0*1|08:00|18:30,0|00:00|00:00" },
        { "0*1|06:00|12:00,1|13:00|23:59", { false, { true, 6, 0, 12, 0 }, { true, 13, 0, 23, 59 } },
            "0*1|06:00|12:00,1|13:00|23:59" },
        { "0*0|00:00|00:00,1|08:00|18:30", { false, {}, day }, "0*0|00:00|00:00,1|08:00|18:30" },
        { "0*1|8:00|18:30,0|00:00|00:00", { false, day, {} }, "0*1|08:00|18:30,0|00:00|00:00" },
        // A disabled period whose times were never set.
        { "0*0|-01:-01|-01:-01,0|00:00|00:00", { false, {}, {} }, "0*0|00:00|00:00,0|00:00|00:00" },
        // Malformed: the default.
        { "", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0|00:00|00:00,0|00:00|00:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0*1|24:00|18:30,0|00:00|00:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0*1|-01:-01|18:30,0|00:00|00:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0*1|08:00|18:30", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0*2|08:00|18:30,0|00:00|00:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "2*1|08:00|18:30,0|00:00|00:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0*1|08:00|18:30,0|00:00|00:00,1|01:00|02:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
        { "0*1|08:00|18:60,0|00:00|00:00", fallback, "1*0|00:00|00:00,0|00:00|00:00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SwitchSetting parsed = ParseSwitchText(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed, c.setting);
        EXPECT_EQ(SwitchText(parsed), QString::fromUtf8(c.written));
    }
}

TEST(DeviceSettingsText, BrightnessTexts)
{
    // Not set, with the default level 16. It is always written as 0*0, whatever level was read.
    const BrightnessSetting fallback = Brightness(BrightnessMode::NotSet);
    // Levels are 1..16. In manual mode a level outside the list falls back to 16 and is written
    // with its 16(最高) label. In timed mode, a fifth entry, hour 25, a missing level, level 0 or a
    // trailing comma turn the whole text into the default. 0*5 keeps level 5 yet still writes 0*0.
    const struct {
        const char* text;
        BrightnessSetting setting;
        const char* written;
    } cases[] = {
        { "0*16", fallback, "0*0" },
        { "0*0", fallback, "0*0" },
        { "0*5", Brightness(BrightnessMode::NotSet, 5), "0*0" },
        { "1*8", Brightness(BrightnessMode::Manual, 8), "1*8" },
        { "1*16(最高)", Brightness(BrightnessMode::Manual, 16), "1*16(最高)" },
        { "1*1(最低)", Brightness(BrightnessMode::Manual, 1), "1*1(最低)" },
        // A level that is no list entry selects the first entry.
        { "1*abc", Brightness(BrightnessMode::Manual, 16), "1*16(最高)" },
        { "1*17", Brightness(BrightnessMode::Manual, 16), "1*16(最高)" },
        { "2*07:05|1(最低)", Brightness(BrightnessMode::Timed, 16, { { 7, 5, 1 } }), "2*07:05|1(最低)" },
        { "2*07:05|1(最低),08:00|16(最高),09:30|8,23:59|2",
            Brightness(BrightnessMode::Timed, 16, { { 7, 5, 1 }, { 8, 0, 16 }, { 9, 30, 8 }, { 23, 59, 2 } }),
            "2*07:05|1(最低),08:00|16(最高),09:30|8,23:59|2" },
        { "2*", Brightness(BrightnessMode::Timed), "2*" },
        { "3*0", Brightness(BrightnessMode::CancelTimed), "3*0" },
        // Malformed: the default.
        { "", fallback, "0*0" },
        { "16", fallback, "0*0" },
        { "2*01:00|1,02:00|2,03:00|3,04:00|4,05:00|5", fallback, "0*0" },
        { "2*25:00|8", fallback, "0*0" },
        { "2*07:05", fallback, "0*0" },
        { "2*07:05|0", fallback, "0*0" },
        { "2*07:05|1(最低),", fallback, "0*0" },
        { "4*0", fallback, "0*0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const BrightnessSetting parsed = ParseBrightnessText(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed, c.setting);
        EXPECT_EQ(BrightnessText(parsed), QString::fromUtf8(c.written));
    }
    // Sixteen choices in descending order. Only the two ends carry labels, so index 1 is the plain
    // 15.
    ASSERT_EQ(BrightnessLevelTexts().size(), 16);
    EXPECT_EQ(BrightnessLevelTexts().front(), QStringLiteral("16(最高)"));
    EXPECT_EQ(BrightnessLevelTexts()[1], QStringLiteral("15"));
    EXPECT_EQ(BrightnessLevelTexts().back(), QStringLiteral("1(最低)"));
}

TEST(DeviceSettingsScreen, ReadsAndStoresTheScreensSettings)
{
    const ModelEnvironment env;
    CScreenInfo screen(env);
    screen.ScanFrequency = 0; // out of range: the default choice
    DeviceSettings settings = ReadDeviceSettings(screen);
    // A fresh screen reads back as the default settings.
    EXPECT_EQ(settings, DeviceSettings {});

    settings.calibration = Calibration(CalibrationMode::Adjust, true, 3, 20);
    settings.brightness = Brightness(BrightnessMode::Manual, 4);
    settings.timedSwitch = { false, { true, 8, 0, 18, 30 }, {} };
    settings.dotFrequency = 3;
    // Writes each setting as its text into the screen's fields and the frequency as its number.
    // Reading them again must give the same settings.
    StoreDeviceSettings(settings, screen);
    EXPECT_EQ(screen.Timing, "2*-|3:20");
    EXPECT_EQ(screen.Brightness, "1*4");
    EXPECT_EQ(screen.Switch, "0*1|08:00|18:30,0|00:00|00:00");
    EXPECT_EQ(screen.ScanFrequency, 3);
    EXPECT_EQ(ReadDeviceSettings(screen), settings);
    // The choices run from 1MHz to 8MHz, the same 1..8 range that BuildDotFrequencyFrame accepts.
    EXPECT_EQ(DotFrequencyTexts().front(), "1MHz");
    EXPECT_EQ(DotFrequencyTexts().back(), "8MHz");
}

TEST(DeviceSettingsDialogs, BrightnessRules)
{
    BrightnessSetting setting = Brightness(BrightnessMode::Timed);
    // Timed mode with no entries is refused with a message and builds no command.
    EXPECT_EQ(Key(CheckBrightness(setting)), "YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness");
    EXPECT_FALSE(BrightnessCommand(setting));
    for (int hour = 1; hour <= 4; ++hour) {
        // 1:00 to 4:00 at levels 1 to 4 are each added, and each returns no message.
        EXPECT_EQ(AddBrightnessEntry(setting, { hour, 0, hour }), std::nullopt);
    }
    // The fifth entry is refused and not appended, so the list stays at four.
    EXPECT_EQ(Key(AddBrightnessEntry(setting, { 5, 0, 5 })), "TheAmountOfItemsAreNotAllowedToExceedFour");
    EXPECT_EQ(setting.entries.size(), 4u);
    // No selection, and index 4 (one past the last entry), both give the select-first message and
    // remove nothing.
    EXPECT_EQ(Key(RemoveBrightnessEntry(setting, std::nullopt)), "PleaseSelectTheItemToDeletFirest");
    EXPECT_EQ(Key(RemoveBrightnessEntry(setting, 4)), "PleaseSelectTheItemToDeletFirest");
    // Removing index 0 drops the 1:00 entry, so 2:00 becomes first and the timed setting now
    // passes CheckBrightness.
    EXPECT_EQ(RemoveBrightnessEntry(setting, 0), std::nullopt);
    EXPECT_EQ(setting.entries.front().hour, 2);
    EXPECT_EQ(CheckBrightness(setting), std::nullopt);

    // 7:05 at level 1 is 07 05 EF; cancel is 12 FF.
    const auto timed = BrightnessCommand(Brightness(BrightnessMode::Timed, 16, { { 7, 5, 1 } }));
    ASSERT_TRUE(timed);
    // Each mode's command carries the same frame the frame builders produce from the setting's
    // entries or level.
    EXPECT_EQ(timed->frame, BuildTimedBrightnessFrame(std::vector<BrightnessEntry> { { 7, 5, 1 } }).value());
    EXPECT_EQ(
        BrightnessCommand(Brightness(BrightnessMode::CancelTimed))->frame, BuildCancelTimedBrightnessFrame());
    EXPECT_EQ(BrightnessCommand(Brightness(BrightnessMode::Manual, 1))->frame,
        BuildManualBrightnessFrame(1).value());

    // ControlsFor tells which lists the dialog shows: manual shows only levels, timed shows
    // entries, and cancel shows neither.
    EXPECT_TRUE(ControlsFor(BrightnessMode::Manual).levelList);
    EXPECT_FALSE(ControlsFor(BrightnessMode::Manual).entryList);
    EXPECT_TRUE(ControlsFor(BrightnessMode::Timed).entryList);
    EXPECT_FALSE(ControlsFor(BrightnessMode::CancelTimed).levelList);
    EXPECT_FALSE(ControlsFor(BrightnessMode::CancelTimed).entryList);
}

TEST(DeviceSettingsDialogs, SwitchFrequencyAndHeartbeatRules)
{
    // A switch that is neither cancelled nor has an enabled period asks for a time and builds no
    // command.
    EXPECT_EQ(Key(CheckSwitch({ false, {}, {} })), "PleaseSetTimeFirst");
    EXPECT_FALSE(SwitchCommand({ false, {}, {} }));
    // Cancel needs no period and sends nine 00.
    EXPECT_EQ(CheckSwitch({ true, {}, {} }), std::nullopt);
    EXPECT_EQ(SwitchCommand({ true, {}, {} })->frame, BuildCancelTimedSwitchFrame());
    EXPECT_EQ(SwitchCommand({ false, { true, 8, 0, 18, 30 }, {} })->frame,
        BuildTimedSwitchFrame({ true, 8, 0, 18, 30 }, {}).value());

    // Codes 1..8 are kept, and 9 or -1 give kDefaultDotFrequency.
    EXPECT_EQ(ReadDotFrequency(3), 3);
    EXPECT_EQ(ReadDotFrequency(9), kDefaultDotFrequency);
    EXPECT_EQ(ReadDotFrequency(-1), kDefaultDotFrequency);

    // Heartbeats are accepted in 10..254. The neighbours 9 and 255, and also 0, give
    // HeartBeatNumError.
    for (const int refused : { 9, 255, 0 }) {
        EXPECT_EQ(Key(CheckHeartbeat(refused)), "HeartBeatNumError") << refused;
    }
    for (const int accepted : { 10, 254 }) {
        EXPECT_EQ(CheckHeartbeat(accepted), std::nullopt) << accepted;
    }
}

// The disk's settings record, byte for byte: the defaults, then each
// setting's bytes over them.
TEST(ConRom, GoldenRecords)
{
    // Calibration off, switch cancelled, brightness not set, 7 MHz (code 0A).
    Bytes defaults = Hex("00 00000000000000 000000000000 00 00 01 000000000000000000");
    // The first 26 bytes are padded with zeros to offset 64, where the brightness region starts
    // (64 - 26 = 38).
    defaults.resize(64, 0x00); // 38 reserved bytes
    // The brightness region holds byte 64, byte 65, fourteen FF entry bytes from 66 to 79, and the
    // frequency code at 80 (0A for 7 MHz). 64 + 17 gives the record size.
    const Bytes brightness = Hex("01 01 FFFFFFFFFFFFFFFFFFFFFFFFFFFF 0A");
    defaults.insert(defaults.end(), brightness.begin(), brightness.end());
    ASSERT_EQ(defaults.size(), kConRomSize);
    CalendarTime sunday; // 2026-03-15 14:07:09, a Sunday
    sunday.year = 2026;
    sunday.month = 3;
    sunday.day = 15;
    // Weekday 0 is Sunday here, and the fixed-time record writes it as 07.
    sunday.weekday = 0;
    sunday.hour = 14;
    sunday.minute = 7;
    sunday.second = 9;

    // Overwrites bytes of the default record starting at offset.
    struct Patch {
        size_t offset;
        const char* bytes;
    };
    // Settings are calibration, switch, brightness, then dot frequency; 7 keeps the default code
    // 0A. Adjust writes its sign at byte 1 and hours and minutes at 14 and 15, leaving byte 0
    // alone. The switch writes the same nine payload bytes as its frame at offset 17. Manual
    // clears byte 65 and puts its code at 66. Timed fills up to twelve bytes from 66 and leaves 78
    // and 79 at FF.
    const struct {
        const char* name;
        DeviceSettings settings;
        std::vector<Patch> patches;
    } cases[] = {
        { "defaults", {}, {} },
        // Fixed time: second, minute, hour, day, month, weekday (Sunday 7), year.
        { "fixed time", { Calibration(CalibrationMode::FixedTime), {}, {}, 7 },
            { { 0, "01 09 07 0E 0F 03 07 1A" } } },
        { "adjust -3:20", { Calibration(CalibrationMode::Adjust, true, 3, 20), {}, {}, 7 },
            { { 1, "01" }, { 14, "03 14" } } },
        { "adjust +255:0", { Calibration(CalibrationMode::Adjust, false, 255, 0), {}, {}, 7 },
            { { 14, "FF 00" } } },
        { "switch one period", { {}, { false, { true, 8, 0, 18, 30 }, {} }, {}, 7 },
            { { 17, "08 00 12 1E FF FF FF FF 08" } } },
        { "switch second period only", { {}, { false, {}, { true, 8, 0, 18, 30 } }, {}, 7 },
            { { 17, "08 00 12 1E FF FF FF FF 08" } } },
        { "switch two periods", { {}, { false, { true, 6, 0, 12, 0 }, { true, 13, 0, 23, 59 } }, {}, 7 },
            { { 17, "06 00 0C 00 0D 00 17 3B 0A" } } },
        { "switch set without periods", { {}, { false, {}, {} }, {}, 7 }, {} },
        { "manual level 16", { {}, {}, Brightness(BrightnessMode::Manual, 16), 7 }, { { 65, "00 00" } } },
        { "manual level 1", { {}, {}, Brightness(BrightnessMode::Manual, 1), 7 }, { { 65, "00 EF" } } },
        { "timed 7:05 level 1", { {}, {}, Brightness(BrightnessMode::Timed, 16, { { 7, 5, 1 } }), 7 },
            { { 66, "07 05 EF" } } },
        { "timed four entries",
            { {}, {},
                Brightness(
                    BrightnessMode::Timed, 16, { { 6, 0, 16 }, { 12, 30, 8 }, { 18, 45, 4 }, { 23, 59, 1 } }),
                7 },
            { { 66, "06 00 00 0C 1E 7F 12 2D BF 17 3B EF FF FF" } } },
        { "cancel timed", { {}, {}, Brightness(BrightnessMode::CancelTimed), 7 }, {} },
        { "3 MHz", { {}, {}, {}, 3 }, { { 80, "04" } } },
        { "1 MHz", { {}, {}, {}, 1 }, { { 80, "00" } } },
    };
    // Copies the defaults, applies each case's patches and compares the result with the record
    // built for the fixed Sunday.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes expected = defaults;
        for (const Patch& patch : c.patches) {
            const Bytes bytes = Hex(patch.bytes);
            std::copy(bytes.begin(), bytes.end(), expected.begin() + std::ptrdiff_t(patch.offset));
        }
        const auto rom = BuildConRom(c.settings, sunday);
        ASSERT_TRUE(rom) << rom.error();
        EXPECT_EQ(*rom, expected);
    }
}

TEST(ConRom, SettingsOutOfRangeBuildNoRecord)
{
    const DeviceSettings cases[] = {
        { Calibration(CalibrationMode::Adjust, false, 256, 0), {}, {}, 7 },
        { {}, { false, { true, 24, 0, 1, 0 }, {} }, {}, 7 },
        { {}, {}, Brightness(BrightnessMode::Manual, 0), 7 },
        { {}, {}, Brightness(BrightnessMode::Timed, 16, { { 7, 60, 1 } }), 7 },
        { {}, {}, {}, 9 },
    };
    for (const DeviceSettings& settings : cases) {
        // Adjust hour 256, switch hour 24, manual level 0, entry minute 60 and frequency 9 each
        // make BuildConRom fail.
        EXPECT_FALSE(BuildConRom(settings, std::nullopt));
    }
}
