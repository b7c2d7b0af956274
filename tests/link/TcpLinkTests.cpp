/*
 * Runs the TCP link end to end against a ControllerSimulator. Each test starts a simulator,
 * sometimes with SimulatorFaults, points TcpLinkTo at its port, and runs a device command, an
 * upload, a read-back or a firmware read. Afterwards it checks the outcome's error and message key
 * against the frames and transfers the simulator recorded. The tests cover how each login reply
 * decides a command, the long and short upload headers, the factory-password refusal, a connection
 * closing mid-transfer, read-back of stored sections with password prompts and length limits, and
 * a firmware size cap.
 */
#include "PeerLinks.h"
#include "link/DeviceCommand.h"
#include "link/Firmware.h"
#include "link/MemoryReadPlan.h"
#include "link/ReadBack.h"
#include "link/TcpLink.h"
#include "link/Upload.h"

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace kavet::link {
namespace {

using peers::ControllerSimulator;
using peers::SimulatorFaults;
using test::Pattern;
using test::TcpLinkTo;

// The command code sits in byte 6 of a frame, as CodeOf reads it.
constexpr uint8_t kLogin = 0x81;
const Bytes kPowerOn { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x08, 0x04 };

uint8_t CodeOf(const Bytes& frame)
{
    // Frames of 7 bytes or fewer give 0, which matches no code tested here.
    return frame.size() > 6 ? frame[6] : 0;
}

std::string KeyOf(const LinkOutcome& outcome)
{
    // With no message the key is empty, so "" in a case means the outcome carries no message.
    return outcome.message ? outcome.message->key.toStdString() : std::string();
}

// Every login reply the controller may give, and what a command makes of it.
struct LoginCase {
    const char* name;
    SimulatorFaults faults;
    bool ok;
    LinkError error;
    const char* key;
};

// The defaults, marker 51 and a 9-byte reply, form a well-formed reply, so each case changes one
// thing.
SimulatorFaults Login(uint8_t result, uint8_t marker = 0x51, size_t length = 9)
{
    SimulatorFaults faults;
    faults.loginResult = result;
    faults.loginMarker = marker;
    faults.loginReplyLength = length;
    return faults;
}

SimulatorFaults SilentLogin()
{
    SimulatorFaults faults;
    faults.silentLogin = true;
    return faults;
}

std::vector<LoginCase> LoginCases()
{
    // A 5-byte login reply is treated like silence, as a timeout with no answer, while an unknown
    // result or a wrong byte 6 counts as a command error.
    return {
        { "A1", Login(0xA1), true, LinkError::None, "" },
        { "A2", Login(0xA2), true, LinkError::None, "" },
        { "A0", Login(0xA0), false, LinkError::LoginRefused, "LoginCommandError" },
        { "A3", Login(0xA3), false, LinkError::WrongPassword, "ControllerPasswordWrong" },
        { "UnknownResult", Login(0xA7), false, LinkError::LoginRefused, "LoginCommandError" },
        { "WrongByte6", Login(0xA1, 0x50), false, LinkError::LoginRefused, "LoginCommandError" },
        { "ShortReply", Login(0xA1, 0x51, 5), false, LinkError::Timeout, keys::kNoAnswer },
        { "Silence", SilentLogin(), false, LinkError::Timeout, keys::kNoAnswer },
    };
}

class LoginReply : public ::testing::TestWithParam<LoginCase> { };

TEST_P(LoginReply, DecidesTheCommand)
{
    const auto& param = GetParam();
    auto simulator = ControllerSimulator::Tcp(param.faults);
    auto settings = TcpLinkTo(*simulator);
    // A non-empty password makes the link log in before the command.
    settings.password = QStringLiteral("s3cret");
    const auto outcome = RunDeviceCommand(settings, PowerOnCommand());
    EXPECT_EQ(outcome.ok, param.ok) << outcome.reason;
    EXPECT_EQ(outcome.error, param.error) << outcome.reason;
    EXPECT_EQ(KeyOf(outcome), param.key);

    const auto record = simulator->Record();
    ASSERT_FALSE(record.frames.empty());
    EXPECT_EQ(CodeOf(record.frames.front()), kLogin);
    if (param.ok) {
        // The command travels on the connection opened after the login.
        ASSERT_EQ(record.frames.size(), 2u);
        EXPECT_EQ(record.frames[1], kPowerOn);
        // frameConnections gives the connection each frame arrived on. The command must come on a
        // later connection than the login.
        EXPECT_GT(record.frameConnections[1], record.frameConnections[0]);
    } else {
        // On a refused or unanswered login, nothing follows the login frame.
        EXPECT_EQ(record.frames.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LoginReply, ::testing::ValuesIn(LoginCases()), [](const auto& info) { return info.param.name; });

TEST(TcpLink, EmptyPasswordSendsNoLogin)
{
    auto simulator = ControllerSimulator::Tcp();
    const auto outcome = RunDeviceCommand(TcpLinkTo(*simulator), PowerOnCommand());
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    // Without a password, the power-on frame is the only frame recorded.
    EXPECT_EQ(simulator->Record().frames, std::vector<Bytes> { kPowerOn });
}

TEST(TcpLink, CommandAnsweredOtherThan88Fails)
{
    SimulatorFaults faults;
    // The simulator answers commands with 03 instead of 88, which the link reports as a wrong
    // reply.
    faults.commandReply = 0x03;
    auto simulator = ControllerSimulator::Tcp(faults);
    const auto outcome = RunDeviceCommand(TcpLinkTo(*simulator), PowerOffCommand());
    EXPECT_EQ(outcome.error, LinkError::WrongReply) << outcome.reason;
}

TEST(TcpLink, AbsentControllerIsReportedAfterTheProbes)
{
    uint16_t port = 0;
    {
        // This simulator is destroyed at the end of the block, so nothing listens on its port any
        // longer.
        auto gone = ControllerSimulator::Tcp();
        port = gone->Port();
    }
    // The second simulator only fills in the settings. Its port is replaced by the dead one, so
    // the probes fail and the outcome is NotFound.
    auto settings = TcpLinkTo(*ControllerSimulator::Tcp());
    settings.endpoint.port = port;
    const auto outcome = RunDeviceCommand(settings, PowerOnCommand());
    EXPECT_EQ(outcome.error, LinkError::NotFound) << outcome.reason;
    EXPECT_EQ(KeyOf(outcome), "FailedToConnectControlleIP");
}

TEST(TcpUpload, WithPasswordUsesTheLongHeaderAndStoresTheData)
{
    auto simulator = ControllerSimulator::Tcp();
    auto settings = TcpLinkTo(*simulator);
    settings.password = QStringLiteral("s3cret");
    settings.flags = 0x35;
    settings.packetSize = 1024;
    const auto data = Pattern(5000);
    NullProgressSink progress;
    const auto outcome = Upload({ settings, data, TransferKind::Firmware }, progress);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(simulator->LastTransfer(), data);
    const auto frames = simulator->Record().frames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(CodeOf(frames[0]), kLogin);
    // With a password the header is nine length bytes followed by the 8-byte frame with code 70
    // and the flags byte 0x35 last.
    const Bytes header { 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xE1, 0xC3, 0x78, 0x78, // F0, then 5000 = 0x1388
        0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x70, 0x35 };
    EXPECT_EQ(frames[1], header);
}

TEST(TcpUpload, WithoutPasswordUsesTheShortHeader)
{
    auto simulator = ControllerSimulator::Tcp();
    // The short header below has no length bytes, so the simulator is told how much data to
    // expect.
    simulator->SetDataLength(3000);
    auto settings = TcpLinkTo(*simulator);
    settings.flags = 0x12;
    NullProgressSink progress;
    ASSERT_TRUE(Upload({ settings, Pattern(3000) }, progress).ok);
    // Without a password the code is 78 and the flags 0x12 come last.
    EXPECT_EQ(
        simulator->Record().frames, (std::vector<Bytes> { { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x78, 0x12 } }));
}

TEST(TcpUpload, FactoryPasswordClosesBeforeAnyHeader)
{
    auto simulator = ControllerSimulator::Tcp();
    auto settings = TcpLinkTo(*simulator);
    // Logging in with kDefaultFactoryPassword ends the upload with FactoryPassword after the login
    // frame, before any header or data.
    settings.password = QString::fromLatin1(kDefaultFactoryPassword);
    NullProgressSink progress;
    const auto outcome = Upload({ settings, Pattern(100) }, progress);
    EXPECT_EQ(outcome.error, LinkError::FactoryPassword) << outcome.reason;
    EXPECT_EQ(KeyOf(outcome), "FactoryPasswordMustBeChanged");
    const auto frames = simulator->Record().frames;
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(CodeOf(frames[0]), kLogin);
    EXPECT_TRUE(simulator->Record().transfers.empty());
}

TEST(TcpUpload, ControllerClosingMidTransferFails)
{
    SimulatorFaults faults;
    // The simulator closes after 2048 of 200000 data bytes. The test accepts Closed, Io or Timeout
    // as the reported error.
    faults.closeAfterDataBytes = 2048;
    auto simulator = ControllerSimulator::Tcp(faults);
    simulator->SetDataLength(200000);
    NullProgressSink progress;
    const auto outcome = Upload({ TcpLinkTo(*simulator), Pattern(200000) }, progress);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error == LinkError::Closed || outcome.error == LinkError::Io
        || outcome.error == LinkError::Timeout)
        << LinkErrorName(outcome.error) << ": " << outcome.reason;
}

// Answers password questions from a script; records the questions.
class ScriptedPrompter : public PasswordPrompter {
public:
    // Answers are handed out in order. Once they run out, each question returns nullopt. asked
    // counts every question, answered or not.
    explicit ScriptedPrompter(std::deque<std::optional<QString>> answers = {})
        : answers_(std::move(answers))
    {
    }
    std::optional<QString> AskPassword(const Message&) override
    {
        ++asked;
        if (answers_.empty()) {
            return std::nullopt;
        }
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    int asked = 0;

private:
    std::deque<std::optional<QString>> answers_;
};

// A section of `length` bytes as the controller stores it: 00 01, its
// length, then a pattern.
Bytes Section(uint32_t length)
{
    Bytes section = Pattern(length);
    section[0] = 0x00;
    section[1] = 0x01;
    for (int i = 0; i < 4; ++i) {
        section[2 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    return section;
}

std::vector<MemoryReadRequest> MemoryReads(const std::vector<Bytes>& frames)
{
    std::vector<MemoryReadRequest> reads;
    for (const Bytes& frame : frames) {
        // Memory reads have code AC, with the address at byte 8 and the length at byte 12, both
        // big-endian.
        if (CodeOf(frame) == 0xAC) {
            reads.push_back({ ReadBE32(frame, 8), ReadBE32(frame, 12) });
        }
    }
    return reads;
}

TEST(TcpReadBack, ReadsTheStoredSectionInChunksThenSwitchesOn)
{
    SimulatorFaults faults;
    // Replies arrive in pieces, so the link must gather each one before using it.
    faults.splitReplies = true;
    auto simulator = ControllerSimulator::Tcp(faults);
    const Bytes section = Section(20000);
    simulator->StoreSection(section);
    ScriptedPrompter prompter;
    Bytes data;
    const auto outcome = ReadBack(TcpLinkTo(*simulator), prompter, data);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(data, section);
    // Five memory reads followed by the power-on frame make six frames, and power-on must come
    // last.
    ASSERT_TRUE(simulator->WaitForFrames(6));
    const auto frames = simulator->Record().frames;
    constexpr uint32_t at = ControllerSimulator::kStoreAddress;
    // The address read, the header read, then 20000 bytes in chunks of 8169, 8169 and 3662.
    const std::vector<MemoryReadRequest> expected { { 0x21, 4 }, { at, 6 }, { at, 8169 }, { at + 8169, 8169 },
        { at + 16338, 20000 - 16338 } };
    EXPECT_EQ(MemoryReads(frames), expected);
    EXPECT_EQ(frames.back(), kPowerOn);
    EXPECT_EQ(prompter.asked, 0);
}

TEST(TcpReadBack, AsksForThePasswordTheControllerRefused)
{
    SimulatorFaults faults;
    faults.password = "right1";
    auto simulator = ControllerSimulator::Tcp(faults);
    simulator->StoreSection(Section(100));
    auto settings = TcpLinkTo(*simulator);
    settings.password = QStringLiteral("wrong");

    // An empty answer is a refusal: the outcome stays WrongPassword after one question and the
    // data stays empty. The same data is then reused with a prompter that gives the right
    // password.
    ScriptedPrompter declines({ QString() });
    Bytes data;
    EXPECT_EQ(ReadBack(settings, declines, data).error, LinkError::WrongPassword);
    EXPECT_EQ(declines.asked, 1);
    EXPECT_TRUE(data.empty());

    ScriptedPrompter answers({ QStringLiteral("right1") });
    const auto outcome = ReadBack(settings, answers, data);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(data, Section(100));
}

struct LengthCase {
    const char* name;
    uint32_t length;
    bool ok;
};

class StoredLengthLimit : public ::testing::TestWithParam<LengthCase> { };

TEST_P(StoredLengthLimit, EightMebibytesAreReadOneMoreIsRefused)
{
    auto simulator = ControllerSimulator::Tcp();
    // Only the header is stored; the simulator's memory is zero beyond it.
    Bytes header = Section(6);
    for (int i = 0; i < 4; ++i) {
        header[2 + i] = static_cast<uint8_t>(GetParam().length >> (24 - 8 * i));
    }
    simulator->StoreSection(header);
    ScriptedPrompter prompter;
    Bytes data;
    const auto outcome = ReadBack(TcpLinkTo(*simulator, 0.2), prompter, data);
    EXPECT_EQ(outcome.ok, GetParam().ok) << outcome.reason;
    if (GetParam().ok) {
        EXPECT_EQ(data.size(), GetParam().length);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), data.begin()));
    } else {
        EXPECT_EQ(KeyOf(outcome), "ReadBackLengthTooLarge");
        // A refused length stops after the address and header reads, before any data read.
        EXPECT_EQ(MemoryReads(simulator->Record().frames).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, StoredLengthLimit,
    ::testing::Values(LengthCase { "Exactly8MiB", 0x800000, true }, LengthCase { "OneMore", 0x800001, false },
        LengthCase { "ShorterThanItsHeader", 5, false }),
    [](const auto& info) { return info.param.name; });

struct HaltCase {
    const char* name;
    size_t answered; // memory reads answered before the controller falls silent
    const char* key;
};

class ReadBackHalt : public ::testing::TestWithParam<HaltCase> { };

TEST_P(ReadBackHalt, ControllerThatStopsEndsWithTheMessage)
{
    SimulatorFaults faults;
    // The simulator answers this many memory reads and then falls silent. With 30000 bytes the
    // data takes four chunks.
    faults.memoryReadsAnswered = GetParam().answered;
    auto simulator = ControllerSimulator::Tcp(faults);
    simulator->StoreSection(Section(30000));
    ScriptedPrompter prompter;
    Bytes data;
    const auto outcome = ReadBack(TcpLinkTo(*simulator), prompter, data);
    EXPECT_EQ(outcome.error, LinkError::Timeout) << outcome.reason;
    EXPECT_EQ(KeyOf(outcome), GetParam().key);
    EXPECT_TRUE(data.empty());
    for (const Bytes& frame : simulator->Record().frames) {
        EXPECT_NE(frame, kPowerOn);
    }
}

// Silence at the address or the header read reports no data, while silence after the first data
// chunk reports a failed connection. In every case the data stays empty and no power-on is sent.
INSTANTIATE_TEST_SUITE_P(Halts, ReadBackHalt,
    ::testing::Values(HaltCase { "AtTheAddress", 0, "ReadBackNoData" },
        HaltCase { "AtTheHeader", 1, "ReadBackNoData" },
        HaltCase { "Halfway", 3, "ReadBackConnectionFailed" }),
    [](const auto& info) { return info.param.name; });

TEST(Firmware, FileAboveTheCapIsRefusedFromItsSize)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.bin"));
    const QString huge = dir.filePath(QStringLiteral("huge.bin"));
    {
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'x'));
        QFile sparse(huge);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // 4 GiB without a byte on disk: reading it would take 4 GiB of memory.
        ASSERT_TRUE(sparse.resize(qint64(1) << 32));
    }
    Bytes data;
    EXPECT_TRUE(ReadFirmwareFile(small, 2000, data).ok);
    EXPECT_EQ(data.size(), 2000u);

    // 2000 bytes against a cap of 1999 are refused. The 4 GiB file is refused even under a 2^40
    // cap, so a limit below 4 GiB applies as well, and it is refused without filling data.
    for (const auto& [path, cap] : { std::pair { small, qint64(1999) }, { huge, qint64(1) << 40 } }) {
        data.clear();
        const auto outcome = ReadFirmwareFile(path, cap, data);
        EXPECT_EQ(KeyOf(outcome), "FirmwareFileTooLarge") << path.toStdString();
        EXPECT_TRUE(data.empty());
    }
}

} // namespace
} // namespace kavet::link
