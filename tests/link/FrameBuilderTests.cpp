/*
 * Checks the frame builders byte for byte. kFrameCases pairs one builder call with the hex it must
 * produce for the power, version, brightness, switch, frequency, memory-read, text and
 * time-calibration frames and the transfer headers. FrameBytes compares hex strings, so a mismatch
 * prints readably. The remaining tests check code rules over whole ranges, the length nibbles,
 * flags taken from a screen, text length limits, refusals of out-of-range input, the code-page
 * setting and the local time source.
 */
#include "link/DeviceCommands.h"
#include "link/TestBytes.h"
#include "link/TextCommands.h"
#include "link/TimeCalibration.h"
#include "link/TransferHeader.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "model/TextCodec.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace kavet::link {
namespace {

using test::Hex;
using test::ToHex;

// Unwraps a builder result. On failure it records a test failure and returns an empty frame, so
// one broken case fails without stopping the others.
Bytes Must(const Result<Bytes>& result)
{
    if (!result) {
        ADD_FAILURE() << "builder failed: " << result.error();
        return {};
    }
    return result.value();
}

// Sunday 13 December 2026, 13:45:30.
constexpr CalendarTime kSunday { 2026, 12, 13, 0, 13, 45, 30 };
// Wednesday 2 January 2030, 07:05:09.
constexpr CalendarTime kWednesday { 2030, 1, 2, 3, 7, 5, 9 };

// build is deferred so each frame is made inside its own test.
struct FrameCase {
    const char* name;
    std::function<Bytes()> build;
    const char* expected;
};

void PrintTo(const FrameCase& frameCase, std::ostream* out)
{
    *out << frameCase.name;
}

class FrameBytes : public testing::TestWithParam<FrameCase> { };

TEST_P(FrameBytes, MatchByteForByte)
{
    const Bytes built = GetParam().build();
    // Comparing ToHex strings shows both frames in the failure message.
    EXPECT_EQ(ToHex(built), ToHex(Hex(GetParam().expected)));
}

// Time frames carry second, minute, hour, day, month, weekday and year modulo 100. Sunday is 00 by
// default and 07 with MondayOne, while Wednesday is 03 either way. Without a time the frame holds
// FF FF FF 00 00 FF 00. A memory read sends AC 01, then the address and the length as four
// big-endian bytes each, so 8169 becomes 00 00 1F E9.
const FrameCase kFrameCases[] = {
    { "PowerOn", [] { return BuildPowerOnFrame(); }, "AA 55 AA 55 00 00 08 04" },
    { "PowerOff", [] { return BuildPowerOffFrame(); }, "AA 55 AA 55 00 00 09 04" },
    { "ReadVersion", [] { return BuildReadVersionFrame(); }, "AA 55 AA 55 00 00 83 04" },
    { "ManualBrightness16", [] { return Must(BuildManualBrightnessFrame(16)); },
        "AA 55 AA 55 00 00 0A 00 04" },
    { "ManualBrightness15", [] { return Must(BuildManualBrightnessFrame(15)); },
        "AA 55 AA 55 00 00 0A 0F 04" },
    { "ManualBrightness1", [] { return Must(BuildManualBrightnessFrame(1)); }, "AA 55 AA 55 00 00 0A EF 04" },
    { "TimedBrightnessOneEntry",
        [] {
            // One entry fills three of the twelve slot bytes, and the other nine are FF.
            const BrightnessEntry entries[] = { { 7, 5, 1 } };
            return Must(BuildTimedBrightnessFrame(entries));
        },
        "AA 55 AA 55 00 00 0C 07 05 EF FF FF FF FF FF FF FF FF FF 04" },
    { "TimedBrightnessFourEntriesKeepOrder",
        [] {
            // Entries go out in the given order, not sorted: 22:00 at level 2 gives DF, 6:30 at 16
            // gives 00, 12:00 at 8 gives 7F, and 0:59 at 15 gives 0F.
            const BrightnessEntry entries[] = { { 22, 0, 2 }, { 6, 30, 16 }, { 12, 0, 8 }, { 0, 59, 15 } };
            return Must(BuildTimedBrightnessFrame(entries));
        },
        "AA 55 AA 55 00 00 0C 16 00 DF 06 1E 00 0C 00 7F 00 3B 0F 04" },
    { "CancelTimedBrightness", [] { return BuildCancelTimedBrightnessFrame(); },
        "AA 55 AA 55 00 00 0C FF FF FF FF FF FF FF FF FF FF FF FF 04" },
    { "TimedSwitchBothPeriods",
        [] {
            // Each enabled period sends its on hour and minute, then its off hour and minute. With
            // two periods the trailing byte is 0A.
            return Must(BuildTimedSwitchFrame({ true, 7, 30, 12, 0 }, { true, 13, 15, 23, 45 }));
        },
        "AA 55 AA 55 00 00 0D 07 1E 0C 00 0D 0F 17 2D 0A 04" },
    { "TimedSwitchFirstOnly",
        [] {
            // A disabled second period is sent as four FF, and the trailing byte becomes 08.
            return Must(BuildTimedSwitchFrame({ true, 7, 30, 12, 0 }, { false, 13, 15, 23, 45 }));
        },
        "AA 55 AA 55 00 00 0D 07 1E 0C 00 FF FF FF FF 08 04" },
    { "TimedSwitchSecondOnly",
        [] {
            // With only the second period enabled, its times move into the first slot.
            return Must(BuildTimedSwitchFrame({ false, 7, 30, 12, 0 }, { true, 13, 15, 23, 45 }));
        },
        "AA 55 AA 55 00 00 0D 0D 0F 17 2D FF FF FF FF 08 04" },
    { "CancelTimedSwitch", [] { return BuildCancelTimedSwitchFrame(); },
        "AA 55 AA 55 00 00 0D 00 00 00 00 00 00 00 00 00 04" },
    { "DotFrequency1MHzEndsInZero", [] { return Must(BuildDotFrequencyFrame(1)); },
        "AA 55 AA 55 00 00 86 00 00" },
    { "DotFrequency8MHz", [] { return Must(BuildDotFrequencyFrame(8)); }, "AA 55 AA 55 00 00 86 0C 00" },
    { "MemoryRead", [] { return BuildMemoryReadFrame(0x21, 4); },
        "AA 55 AA 55 00 00 AC 01 00 00 00 21 00 00 00 04 04" },
    { "MemoryReadBigEndian", [] { return BuildMemoryReadFrame(0x12345678, 8169); },
        "AA 55 AA 55 00 00 AC 01 12 34 56 78 00 00 1F E9 04" },
    { "EmptyName", [] { return Must(BuildSetNameFrame(QString())); }, "AA 55 AA 55 00 00 80 00 04" },
    { "EmptyPassword", [] { return Must(BuildSetPasswordFrame(QString())); }, "AA 55 AA 55 00 00 77 00 04" },
    { "NameInCodePage", [] { return Must(BuildSetNameFrame(QStringLiteral("屏显A"))); },
        "AA 55 AA 55 00 00 80 05 C6 C1 CF D4 41 04" },
    { "Login", [] { return Must(BuildLoginFrame(QStringLiteral("8888"))); },
        "AA 55 AA 55 00 00 81 04 38 38 38 38 04" },
    { "TimeCalibrationSunday", [] { return BuildTimeCalibrationFrame(kSunday); },
        "AA 55 AA 55 00 00 07 1E 2D 0D 0D 0C 00 1A 04" },
    { "TimeCalibrationSundayWan",
        [] { return BuildTimeCalibrationFrame(kSunday, WeekdayNumbering::MondayOne); },
        "AA 55 AA 55 00 00 07 1E 2D 0D 0D 0C 07 1A 04" },
    { "TimeCalibrationWednesday", [] { return BuildTimeCalibrationFrame(kWednesday); },
        "AA 55 AA 55 00 00 07 09 05 07 02 01 03 1E 04" },
    { "TimeCalibrationWednesdayWan",
        [] { return BuildTimeCalibrationFrame(kWednesday, WeekdayNumbering::MondayOne); },
        "AA 55 AA 55 00 00 07 09 05 07 02 01 03 1E 04" },
    { "TimeCalibrationWithoutTime", [] { return BuildTimeCalibrationFrame(std::nullopt); },
        "AA 55 AA 55 00 00 07 FF FF FF 00 00 FF 00 04" },
    { "TimeCalibrationWithoutTimeWan",
        [] { return BuildTimeCalibrationFrame(std::nullopt, WeekdayNumbering::MondayOne); },
        "AA 55 AA 55 00 00 07 FF FF FF 00 00 FF 00 04" },
    { "ShortProgramHeader",
        [] {
            // The short form ends in the flags byte, so flags (1, 1, 5) give 35. The plain form
            // passed 35 still ends in 04.
            return BuildTransferStartHeader(
                TransferKind::Program, TransferHeaderForm::Short, TransferFlags(1, 1, 5));
        },
        "AA 55 AA 55 00 00 78 35" },
    { "LongProgramHeader",
        [] {
            // The long form sends F0 bytes and the nibble-coded length 0x123 ahead of the AA55AA55
            // start.
            return BuildTransferStartHeader(
                TransferKind::Program, TransferHeaderForm::Long, TransferFlags(0, 1, 2), 0x123);
        },
        "F0 F0 F0 F0 F0 F0 E1 D2 C3 AA 55 AA 55 00 00 78 12" },
    { "PlainProgramHeader",
        [] { return BuildTransferStartHeader(TransferKind::Program, TransferHeaderForm::Plain, 0x35); },
        "AA 55 AA 55 00 00 78 04" },
    { "ShortFirmwareHeader",
        [] {
            // Firmware uses opcode 70 where programs use 78.
            return BuildTransferStartHeader(
                TransferKind::Firmware, TransferHeaderForm::Short, TransferFlags(0, 0, 1));
        },
        "AA 55 AA 55 00 00 70 01" },
};

INSTANTIATE_TEST_SUITE_P(Frames, FrameBytes, testing::ValuesIn(kFrameCases),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(FrameBuilders, BrightnessCodesFollowBothListRules)
{
    // The dialog lists level 16 first; list index i gives 0 for i = 0 and
    // 16 i - 1 otherwise. Both rules must agree for every level.
    for (int index = 0; index < 16; ++index) {
        // Level 16 at index 0 gives 0. Level 15 at index 1 gives 15 (0F), and level 1 at index 15
        // gives 239 (EF).
        const int level = 16 - index;
        const int listCode = index == 0 ? 0 : 16 * index - 1;
        EXPECT_EQ(BrightnessCode(level), static_cast<uint8_t>(listCode)) << "level " << level;
    }
    // Levels outside 1..16 have no code.
    EXPECT_FALSE(BrightnessCode(0));
    EXPECT_FALSE(BrightnessCode(17));
}

TEST(FrameBuilders, DotFrequencyCodeTable)
{
    // These are the codes for 1 to 8 MHz. Code 3 never appears, and the last frame byte is 00
    // rather than 04.
    const uint8_t expected[] = { 0, 2, 4, 5, 6, 8, 10, 12 };
    for (int mhz = 1; mhz <= 8; ++mhz) {
        const Bytes frame = Must(BuildDotFrequencyFrame(mhz));
        ASSERT_EQ(frame.size(), 9u);
        EXPECT_EQ(frame[7], expected[mhz - 1]) << mhz << " MHz";
        EXPECT_EQ(frame.back(), 0x00);
        EXPECT_NE(frame[7], 3);
    }
}

TEST(FrameBuilders, LengthNibbleCoding)
{
    // Each nibble of the length, most significant first, becomes one byte's low half, with its
    // complement in the high half. So 0x123 gives five F0 for the leading zeros, then E1, D2 and
    // C3.
    const std::pair<uint32_t, const char*> cases[] = {
        { 0x123, "F0 F0 F0 F0 F0 E1 D2 C3" },
        { 0, "F0 F0 F0 F0 F0 F0 F0 F0" },
        { 0xFFFFFFFF, "0F 0F 0F 0F 0F 0F 0F 0F" },
        { 0x89ABCDEF, "78 69 5A 4B 3C 2D 1E 0F" },
    };
    for (const auto& [length, expected] : cases) {
        const auto nibbles = EncodeLengthNibbles(length);
        EXPECT_EQ(ToHex(Bytes(nibbles.begin(), nibbles.end())), expected) << std::hex << length;
    }
}

TEST(FrameBuilders, FlagsFromTheScreenParameters)
{
    const ModelEnvironment env;
    CScreenInfo screen(env);
    // These three parameters give flags 23, which also end the short header.
    screen.DataPolarity = 1;
    screen.OE = 0;
    screen.ScanMode = 3;
    EXPECT_EQ(TransferFlags(screen), 0x23);
    const Bytes header
        = BuildTransferStartHeader(TransferKind::Program, TransferHeaderForm::Short, TransferFlags(screen));
    EXPECT_EQ(header.back(), 0x23);
}

TEST(FrameBuilders, TextLengthByteCountsBytesUpTo255)
{
    // 255 one-byte characters fit: length byte FF at index 7, plus nine frame bytes around the
    // text.
    const Bytes name255 = Must(BuildSetNameFrame(QString(255, QLatin1Char('n'))));
    ASSERT_EQ(name255.size(), 9u + 255u);
    EXPECT_EQ(name255[7], 0xFF);
    EXPECT_EQ(name255.back(), 0x04);

    // 128 Chinese characters are 256 bytes in the code page: refused, not cut.
    const auto wide = BuildSetNameFrame(QString(128, QChar(0x5C4F)));
    ASSERT_FALSE(wide);
    EXPECT_NE(wide.error().find("256 bytes"), std::string::npos) << wide.error();
    EXPECT_NE(wide.error().find("255"), std::string::npos) << wide.error();

    // 256 single-byte characters are over the 255 limit too, for passwords and logins alike.
    EXPECT_FALSE(BuildSetPasswordFrame(QString(256, QLatin1Char('p'))));
    EXPECT_FALSE(BuildLoginFrame(QString(256, QLatin1Char('p'))));
}

TEST(FrameBuilders, RefusesWhatCannotBeSentFaithfully)
{
    struct Refusal {
        const char* name;
        Result<Bytes> result;
    };
    // Each case sits just outside a builder's range, and each refusal must carry a non-empty error
    // text.
    const BrightnessEntry five[] = { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 }, { 4, 0, 4 }, { 5, 0, 5 } };
    const BrightnessEntry badLevel[] = { { 1, 0, 0 } };
    const BrightnessEntry badHour[] = { { 24, 0, 3 } };
    const Refusal cases[] = {
        { "login without password", BuildLoginFrame(QString()) },
        { "character outside the code page", BuildSetNameFrame(QString::fromUtf8("smile \xF0\x9F\x98\x80")) },
        { "brightness 0", BuildManualBrightnessFrame(0) },
        { "brightness 17", BuildManualBrightnessFrame(17) },
        { "five brightness entries", BuildTimedBrightnessFrame(five) },
        { "entry level 0", BuildTimedBrightnessFrame(badLevel) },
        { "entry hour 24", BuildTimedBrightnessFrame(badHour) },
        { "no switch period", BuildTimedSwitchFrame({ false, 1, 0, 2, 0 }, { false, 3, 0, 4, 0 }) },
        { "switch minute 60", BuildTimedSwitchFrame({ true, 1, 60, 2, 0 }, {}) },
        { "dot frequency 0", BuildDotFrequencyFrame(0) },
        { "dot frequency 9", BuildDotFrequencyFrame(9) },
    };
    for (const auto& refusal : cases) {
        EXPECT_FALSE(refusal.result) << refusal.name;
        EXPECT_FALSE(refusal.result.error().empty()) << refusal.name;
    }
}

TEST(FrameBuilders, TextFollowsTheConfiguredCodePage)
{
    // The code page is global, so it is restored before any assertion can end the test early.
    const QByteArray saved = TextCodec::AnsiCodePage();
    TextCodec::SetAnsiCodePage("BIG5");
    const auto big5 = BuildSetNameFrame(QStringLiteral("屏"));
    TextCodec::SetAnsiCodePage(saved);
    ASSERT_TRUE(big5) << big5.error();
    EXPECT_EQ(ToHex(*big5), "AA 55 AA 55 00 00 80 02 AB CC 04");
}

TEST(FrameBuilders, DisabledPeriodTimesAreNotChecked)
{
    // Only the enabled period's times go out, so garbage in the other is harmless.
    EXPECT_TRUE(BuildTimedSwitchFrame({ true, 1, 0, 2, 0 }, { false, 99, 99, 99, 99 }));
}

TEST(FrameBuilders, LocalCalendarTimeFeedsTheFrame)
{
    // Index 11 is the month and 13 the year modulo 100, counted after the six start bytes, the
    // opcode, and second, minute, hour and day.
    const auto now = LocalCalendarTime(std::time(nullptr));
    ASSERT_TRUE(now);
    const Bytes frame = BuildTimeCalibrationFrame(now);
    ASSERT_EQ(frame.size(), 15u);
    EXPECT_EQ(frame[11], now->month);
    EXPECT_EQ(frame[13], now->year % 100);
    // A moment the system calendar cannot break down gives no time at all.
    EXPECT_FALSE(LocalCalendarTime(std::numeric_limits<std::time_t>::max()));
}

} // namespace
} // namespace kavet::link
