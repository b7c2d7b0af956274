/*
 * Drives each device command through a simulated controller and checks both what reaches the wire
 * and the outcome that comes back. Commands() pairs every command with the exact frame the
 * controller must receive. CommandOverLink runs each pair over serial, over LAN and against a
 * silent controller. CommandAnswer varies the controller's reply to a power-on command. The last
 * two tests cover running a command on a worker and the success message keys.
 */
#include "PeerLinks.h"
#include "TestBytes.h"
#include "link/DeviceCommand.h"

#include <gtest/gtest.h>

namespace kavet::link {
namespace {

using peers::ControllerSimulator;
using peers::SimulatorFaults;
using test::Hex;

// Read-version frame with opcode 83. Over serial it reaches the simulator ahead of each command's
// frame, as the first test expects.
const Bytes kProbe = Hex("AA55AA55 0000 83 04");

struct CommandCase {
    const char* name;
    DeviceCommand command;
    Bytes frame; // what the controller must receive
};

// Takes value() without a check, so every builder call in Commands() is expected to succeed.
DeviceCommand Built(Result<DeviceCommand> command)
{
    return std::move(command).value();
}

std::vector<CommandCase> Commands()
{
    // Fields run year, month, day, weekday, hour, minute, second. The Time frame therefore carries
    // 1A 09 0F 0E 03 06 1A: second 26, minute 9, hour 15, day 14, month 3, weekday 6, year 26.
    const CalendarTime time { 2026, 3, 14, 6, 15, 9, 26 };
    // Two entries fill six of the twelve slot bytes: 07 1E 00 for 7:30 at level 16, then 16 00 EF
    // for 22:00 at level 1. The other six bytes stay FF.
    const BrightnessEntry entries[] = { { 7, 30, 16 }, { 22, 0, 1 } };
    // Every frame starts AA55AA55 0000 and an opcode. All but Frequency end in 04; 3 MHz sends
    // code 04 followed by 00.
    return {
        { "Time", TimeCalibrationCommand(time), Hex("AA55AA55 0000 07 1A 09 0F 0E 03 06 1A 04") },
        { "On", PowerOnCommand(), Hex("AA55AA55 0000 08 04") },
        { "Off", PowerOffCommand(), Hex("AA55AA55 0000 09 04") },
        { "Brightness", Built(ManualBrightnessCommand(15)), Hex("AA55AA55 0000 0A 0F 04") },
        { "BrightnessTimed", Built(TimedBrightnessCommand(entries)),
            Hex("AA55AA55 0000 0C 07 1E 00 16 00 EF FFFFFFFFFFFF 04") },
        { "BrightnessCancel", CancelTimedBrightnessCommand(),
            Hex("AA55AA55 0000 0C FFFFFFFFFFFFFFFFFFFFFFFF 04") },
        { "Switch", Built(TimedSwitchCommand({ true, 8, 0, 18, 30 }, {})),
            Hex("AA55AA55 0000 0D 08 00 12 1E FFFFFFFF 08 04") },
        { "SwitchCancel", CancelTimedSwitchCommand(), Hex("AA55AA55 0000 0D 000000000000000000 04") },
        { "Frequency", Built(DotFrequencyCommand(3)), Hex("AA55AA55 0000 86 04 00") },
    };
}

class CommandOverLink : public ::testing::TestWithParam<CommandCase> { };

TEST_P(CommandOverLink, SerialOpensProbesAndSendsTheFrame)
{
    auto simulator = ControllerSimulator::Serial();
    const auto outcome = RunDeviceCommand(test::SerialLinkTo(*simulator, 1.0), GetParam().command);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    // Waits until the simulator has recorded both the probe and the command before its record is
    // compared.
    simulator->WaitForFrames(2);
    EXPECT_EQ(simulator->Record().frames, (std::vector<Bytes> { kProbe, GetParam().frame }));
}

TEST_P(CommandOverLink, LanSendsTheFrameAsOneDatagram)
{
    auto simulator = ControllerSimulator::Lan();
    const auto outcome = RunDeviceCommand(test::LanLinkTo(*simulator, 1.0), GetParam().command);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    simulator->WaitForFrames(1);
    EXPECT_EQ(simulator->Record().frames, (std::vector<Bytes> { GetParam().frame }));
}

TEST_P(CommandOverLink, SilentControllerFailsUnlessNoAnswerIsAwaited)
{
    // Brightness goes out without an answer; everything else needs its 88.
    SimulatorFaults silent;
    silent.silent = true;
    auto simulator = ControllerSimulator::Lan(silent);
    // No scale is passed here, so the link's default waits apply.
    const auto outcome = RunDeviceCommand(test::LanLinkTo(*simulator), GetParam().command);
    // AwaitsAnswer decides for each kind whether silence means success or a Timeout carrying
    // kNoAnswer.
    EXPECT_EQ(outcome.ok, !AwaitsAnswer(GetParam().command.kind)) << outcome.reason;
    if (!outcome.ok) {
        EXPECT_EQ(outcome.error, LinkError::Timeout);
        ASSERT_TRUE(outcome.message.has_value());
        EXPECT_EQ(outcome.message->key, keys::kNoAnswer);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandOverLink, ::testing::ValuesIn(Commands()),
    [](const auto& info) { return info.param.name; });

struct AnswerCase {
    const char* name;
    bool serial;
    SimulatorFaults faults;
    LinkError expected;
    QStringList answered = {}; // a failure's message: received and expected bytes
};

// Makes the simulator answer a command with count copies of byte.
SimulatorFaults Answer(uint8_t byte, size_t count)
{
    SimulatorFaults faults;
    faults.commandReply = byte;
    faults.commandReplyCount = count;
    return faults;
}

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandAnswer : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(CommandAnswer, OnlyOneByte88Succeeds)
{
    const auto& param = GetParam();
    auto simulator
        = param.serial ? ControllerSimulator::Serial(param.faults) : ControllerSimulator::Lan(param.faults);
    // Unscaled waits: the answer window must outlast a loaded machine's delay in
    // the simulator, or a late wrong byte would read as no answer.
    const LinkSettings link = param.serial ? LinkSettings { test::SerialLinkTo(*simulator, 1.0) }
                                           : LinkSettings { test::LanLinkTo(*simulator, 1.0) };
    const auto outcome = RunDeviceCommand(link, PowerOnCommand());
    // A successful run leaves error at LinkError::None, which is what the success cases expect.
    EXPECT_EQ(outcome.error, param.expected) << outcome.reason;
    if (!outcome.ok) {
        ASSERT_TRUE(outcome.message.has_value()) << outcome.reason;
        EXPECT_EQ(outcome.message->key, keys::kWrongAnswer);
        // The args hold the received bytes and the expected byte as spaced hex. A doubled reply
        // gives 88 88 against 88.
        EXPECT_EQ(outcome.message->args, param.answered);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CommandAnswer,
    ::testing::Values(AnswerCase { "LanOne88", false, Answer(0x88, 1), LinkError::None },
        AnswerCase { "LanTwo88", false, Answer(0x88, 2), LinkError::WrongReply, { "88 88", "88" } },
        AnswerCase { "LanWrongByte", false, Answer(0x03, 1), LinkError::WrongReply, { "03", "88" } },
        AnswerCase { "SerialWrongByte", true, Answer(0x80, 1), LinkError::WrongReply, { "80", "88" } },
        AnswerCase { "SerialOne88", true, Answer(0x88, 1), LinkError::None }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceCommand, RunsOnAWorkerAndReportsTheOutcome)
{
    auto simulator = ControllerSimulator::Lan();
    std::optional<LinkOutcome> reported;
    auto task = StartDeviceCommand(
        test::LanLinkTo(*simulator, 1.0), PowerOffCommand(), [&](const LinkOutcome& o) { reported = o; });
    // Wait returns the outcome. By then the callback has already stored it in reported, which the
    // checks below rely on.
    const auto outcome = task->Wait();
    EXPECT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_TRUE(task->Finished());
    ASSERT_TRUE(reported.has_value());
    EXPECT_TRUE(reported->ok);
}

TEST(DeviceCommand, SuccessMessagesOfTheCommands)
{
    EXPECT_STREQ(SuccessMessageKey(DeviceCommandKind::TimeCalibration), "TimingSuccessfully");
    // Cancelling timed brightness reports the same key as a brightness adjustment.
    EXPECT_STREQ(
        SuccessMessageKey(DeviceCommandKind::CancelTimedBrightness), "BrightnessAdjustmentSuccessfully");
    EXPECT_STREQ(SuccessMessageKey(DeviceCommandKind::PowerOff), "TurnOffSuccessfully");
    EXPECT_STREQ(SuccessMessageKey(DeviceCommandKind::CancelTimedSwitch), "SetupHaveBeenSaved");
    EXPECT_STREQ(SuccessMessageKey(DeviceCommandKind::DotFrequency), "SetFrequencySuccessfully");
}

} // namespace
} // namespace kavet::link
