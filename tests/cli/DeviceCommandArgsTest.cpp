/*
 * Checks the device-command parser against a table of word lists. Each accepted list is paired
 * with the frame the link builders make from the same values. Each refused list is paired with the
 * failure key and argument the parser must report. A fixed instant goes to the parser so that the
 * time calibration frame can be compared with one built from that instant. A second test checks
 * literal byte codes inside parsed frames, not only agreement with the builders.
 */
#include "cli/DeviceCommandArgs.h"

#include "link/DeviceCommands.h"

#include <algorithm>
#include <gtest/gtest.h>

using kavet::cli::ParseDeviceCommandArgs;
namespace kl = kavet::link;

namespace {

// One table row. A row is a refusal exactly when failureKey is set; then failureArg is the text
// the parser must report. Otherwise the parsed frame must equal frame.
struct ArgsCase {
    QStringList words;
    kl::Bytes frame; // expected frame; empty when refused
    const char* failureKey = nullptr;
    QString failureArg = {};
};

// Builds the expected timed-brightness frame with the link builder. value() presumes the builder
// accepts the entries, so rows that use this helper must pass valid ones.
kl::Bytes Timed(std::initializer_list<kl::BrightnessEntry> entries)
{
    const std::vector<kl::BrightnessEntry> list(entries);
    return kl::BuildTimedBrightnessFrame(list).value();
}

// The second period defaults to a value-initialized SwitchPeriod, which the one-period rows use
// for the unused slot.
kl::Bytes Switch(const kl::SwitchPeriod& first, const kl::SwitchPeriod& second = {})
{
    return kl::BuildTimedSwitchFrame(first, second).value();
}

} // namespace

TEST(DeviceCommandArgs, EveryFormAndEveryRefusal)
{
    // The same instant goes to ParseDeviceCommandArgs and to LocalCalendarTime, so the time row
    // matches whatever the real clock says.
    const std::time_t now = 1'780'000'000;
    // Rows above the blank line must parse and rows below must be refused. Among the refusals:
    // surplus words after brightness give the same key as a missing value. Leading spaces and
    // suffixes are not trimmed. A trailing comma leaves an empty entry. A one-digit minute such as
    // 7:5 is refused while a one-digit hour as in 7:05 is accepted. The too-many keys report the
    // count that was given, here 5 and 3.
    const ArgsCase cases[] = {
        { { "time" }, kl::BuildTimeCalibrationFrame(kl::LocalCalendarTime(now)) },
        { { "on" }, kl::BuildPowerOnFrame() },
        { { "off" }, kl::BuildPowerOffFrame() },
        { { "brightness", "16" }, kl::BuildManualBrightnessFrame(16).value() },
        { { "brightness", "1" }, kl::BuildManualBrightnessFrame(1).value() },
        { { "brightness-timed", "7:05=1" }, Timed({ { 7, 5, 1 } }) },
        { { "brightness-timed", "06:00=16,12:30=8,18:45=4,23:59=1" },
            Timed({ { 6, 0, 16 }, { 12, 30, 8 }, { 18, 45, 4 }, { 23, 59, 1 } }) },
        { { "brightness-cancel" }, kl::BuildCancelTimedBrightnessFrame() },
        { { "switch", "08:00-18:30" }, Switch({ true, 8, 0, 18, 30 }) },
        { { "switch", "06:00-12:00,13:00-23:59" }, Switch({ true, 6, 0, 12, 0 }, { true, 13, 0, 23, 59 }) },
        { { "switch-cancel" }, kl::BuildCancelTimedSwitchFrame() },
        { { "frequency", "3" }, kl::BuildDotFrequencyFrame(3).value() },
        { { "frequency", "8" }, kl::BuildDotFrequencyFrame(8).value() },

        { {}, {}, "DeviceCommandMissing", kavet::cli::DeviceCommandUsage() },
        { { "reboot" }, {}, "UnknownDeviceCommand", "reboot" },
        { { "on", "now" }, {}, "DeviceCommandTakesNoValue", "on" },
        { { "brightness" }, {}, "DeviceCommandNeedsValue", "brightness LEVEL" },
        { { "brightness", "5", "6" }, {}, "DeviceCommandNeedsValue", "brightness LEVEL" },
        { { "brightness", "0" }, {}, "BadBrightnessLevel", "0" },
        { { "brightness", "17" }, {}, "BadBrightnessLevel", "17" },
        { { "brightness", "-1" }, {}, "BadBrightnessLevel", "-1" },
        { { "brightness", " 5" }, {}, "BadBrightnessLevel", " 5" },
        { { "brightness", "5x" }, {}, "BadBrightnessLevel", "5x" },
        { { "brightness-timed", "1:00=1,2:00=2,3:00=3,4:00=4,5:00=5" }, {}, "TooManyBrightnessEntries", "5" },
        { { "brightness-timed", "" }, {}, "BadBrightnessEntry", "" },
        { { "brightness-timed", "07:05" }, {}, "BadBrightnessEntry", "07:05" },
        { { "brightness-timed", "07:05=1," }, {}, "BadBrightnessEntry", "" },
        { { "brightness-timed", "24:00=3" }, {}, "BadTimeOfDay", "24:00" },
        { { "brightness-timed", "07:60=3" }, {}, "BadTimeOfDay", "07:60" },
        { { "brightness-timed", "7:5=3" }, {}, "BadTimeOfDay", "7:5" },
        { { "brightness-timed", "07:05=0" }, {}, "BadBrightnessLevel", "0" },
        { { "switch", "01:00-02:00,03:00-04:00,05:00-06:00" }, {}, "TooManySwitchPeriods", "3" },
        { { "switch", "08:00" }, {}, "BadSwitchPeriod", "08:00" },
        { { "switch", "08:00-18:00-19:00" }, {}, "BadSwitchPeriod", "08:00-18:00-19:00" },
        { { "switch", "08:00-25:00" }, {}, "BadTimeOfDay", "25:00" },
        { { "switch", "8h-18:00" }, {}, "BadTimeOfDay", "8h" },
        { { "frequency", "0" }, {}, "BadDotFrequency", "0" },
        { { "frequency", "9" }, {}, "BadDotFrequency", "9" },
        { { "frequency", "3.5" }, {}, "BadDotFrequency", "3.5" },
    };
    for (const ArgsCase& c : cases) {
        // Labels any failure with the joined words, so the failing row can be found in the output.
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const auto parsed = ParseDeviceCommandArgs(c.words, now);
        if (c.failureKey) {
            // A refusal must carry no command at all, not a partial one.
            EXPECT_FALSE(parsed.command);
            EXPECT_STREQ(parsed.failureKey, c.failureKey);
            EXPECT_EQ(parsed.failureArg, c.failureArg);
        } else {
            // ASSERT ends this row before an absent command is dereferenced; the streamed key
            // tells why the parser refused.
            ASSERT_TRUE(parsed.command) << parsed.failureKey;
            EXPECT_EQ(parsed.command->frame, c.frame);
        }
    }
}

TEST(DeviceCommandArgs, FramesCarryTheControllersCodes)
{
    // 7:05 at level 1 is the entry 07 05 EF; 3 MHz is code 04.
    const auto timed = ParseDeviceCommandArgs({ "brightness-timed", "7:05=1" }, 0);
    ASSERT_TRUE(timed.command);
    const kl::Bytes entry { 0x07, 0x05, 0xEF };
    // std::search finds the three bytes anywhere in the frame, so the check does not depend on
    // where the entries start.
    EXPECT_NE(
        std::search(timed.command->frame.begin(), timed.command->frame.end(), entry.begin(), entry.end()),
        timed.command->frame.end());
    const auto frequency = ParseDeviceCommandArgs({ "frequency", "3" }, 0);
    ASSERT_TRUE(frequency.command);
    // The frequency code is read from the second byte from the end of the frame.
    EXPECT_EQ(frequency.command->frame[frequency.command->frame.size() - 2], 0x04);
    // Besides the frame, the parser tags the command with its kind.
    EXPECT_EQ(frequency.command->kind, kl::DeviceCommandKind::DotFrequency);
}
