/*
 * Drives Upload and StartUpload against a ControllerSimulator over the serial and LAN links. The
 * tests check the bytes the controller keeps, the header frames it sees, the progress positions
 * reported, and the error and message key for each fault or refused setting. Simulator and LinkTo
 * pair a simulator with settings for the chosen link. After Upload returns, each test reads back
 * what the simulator captured through Record and LastTransfer. The serial-port tests also open
 * SerialTransport directly, on the simulator's device or on a pseudo-terminal, to check failures
 * at opening, writing and reading.
 */
#include "PeerLinks.h"
#include "link/SerialTransport.h"
#include "link/UdpTransport.h"
#include "link/Upload.h"

#include <gtest/gtest.h>
#include <mutex>
#include <pty.h>
#include <unistd.h>

namespace kavet::link {
namespace {

using peers::ControllerSimulator;
using peers::SimulatorFaults;
using test::LanLinkTo;
using test::Pattern;
using test::SerialLinkTo;

// Keeps every position handed to SetPosition, in call order, so a test can compare the whole
// sequence. Each append is taken under the lock; tests read positions only after Upload has
// returned.
class RecordingProgress : public ProgressSink {
public:
    void SetPosition(int position) override
    {
        std::lock_guard guard(lock);
        positions.push_back(position);
    }
    std::mutex lock;
    std::vector<int> positions;
};

// Picks the simulator factory for the link kind and forwards the faults, so a default call gives a
// well-behaved controller.
std::unique_ptr<ControllerSimulator> Simulator(LinkKind kind, SimulatorFaults faults = {})
{
    return kind == LinkKind::Serial ? ControllerSimulator::Serial(faults) : ControllerSimulator::Lan(faults);
}

// Aims settings at the simulator for either link kind and overrides only the packet size. The two
// branches are needed because the serial and LAN helpers return different settings types, and
// LinkSettings is a variant over them. The scale, 0.01 unless given, is passed straight to those
// helpers.
LinkSettings LinkTo(LinkKind kind, const ControllerSimulator& simulator, int packetSize, double scale = 0.01)
{
    if (kind == LinkKind::Serial) {
        auto settings = SerialLinkTo(simulator, scale);
        settings.packetSize = packetSize;
        return settings;
    }
    auto settings = LanLinkTo(simulator, scale);
    settings.packetSize = packetSize;
    return settings;
}

const char* Name(LinkKind kind)
{
    return kind == LinkKind::Serial ? "serial" : "lan";
}

class UploadOverLink : public ::testing::TestWithParam<LinkKind> { };

// 5000 bytes in packets of 512 must arrive unchanged, and progress must finish at 50.
TEST_P(UploadOverLink, ControllerStoresExactlyTheBytesSent)
{
    auto simulator = Simulator(GetParam());
    simulator->SetDataLength(5000);
    const auto data = Pattern(5000);
    RecordingProgress progress;
    const auto outcome = Upload({ LinkTo(GetParam(), *simulator, 512, 1.0), data }, progress);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(simulator->LastTransfer(), data);
    EXPECT_EQ(progress.positions.back(), 50);
}

TEST_P(UploadOverLink, ScreenDataStatesItsOwnLength)
{
    // Screen data holds its length less 15 in its first three bytes; the
    // controller knows the end from it.
    auto simulator = Simulator(GetParam());
    // 3000 - 15 = 2985 = 0x0BA9, so the first three bytes become 00 0B A9. Unlike the other
    // uploads, no SetDataLength call is made here.
    auto data = Pattern(3000);
    data[0] = 0x00;
    data[1] = (3000 - 15) >> 8;
    data[2] = (3000 - 15) & 0xFF;
    NullProgressSink progress;
    const auto outcome = Upload({ LinkTo(GetParam(), *simulator, 1024, 1.0), data }, progress);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(simulator->LastTransfer(), data);
}

TEST_P(UploadOverLink, StartHeaderFormOfTheLink)
{
    auto simulator = Simulator(GetParam());
    simulator->SetDataLength(10);
    auto settings = LinkTo(GetParam(), *simulator, 512, 1.0);
    // Only the serial settings carry flags. Setting 0x35 lets the test see that the flags become
    // the last byte of the serial start header, while the LAN header ends in 0x04.
    if (auto* serial = std::get_if<SerialLinkSettings>(&settings)) {
        serial->flags = 0x35;
    }
    NullProgressSink progress;
    ASSERT_TRUE(Upload({ settings, Pattern(10) }, progress).ok);
    const auto frames = simulator->Record().frames;
    const Bytes header = GetParam() == LinkKind::Serial ? Bytes { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x78, 0x35 }
                                                        : Bytes { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x78, 0x04 };
    // Before its start header (0x78), the serial link sends this probe frame (0x83). The LAN link
    // sends the header alone, so the expected frame list differs by link.
    const Bytes probe { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x83, 0x04 };
    const auto expected = GetParam() == LinkKind::Serial ? std::vector<Bytes> { probe, header }
                                                         : std::vector<Bytes> { header };
    EXPECT_EQ(frames, expected);
}

// Names each instance by its link, so results read as Links/UploadOverLink.../serial and .../lan.
INSTANTIATE_TEST_SUITE_P(Links, UploadOverLink, ::testing::Values(LinkKind::Serial, LinkKind::Lan),
    [](const auto& info) { return std::string(Name(info.param)); });

// Progress: 3 at ready, the raise plan after the packets, 50 at the end.
struct ProgressCase {
    const char* name;
    size_t packets;
    // Only the positions between the ready 3 and the final 50 are listed, since every case shares
    // those two ends.
    std::vector<int> afterReady; // positions after 3, before 50
};

// Returns count positions, each step above the last, starting one step above from. For example,
// Steps(3, 4, 10) gives 7, 11, …, 43 and Steps(3, 1, 23) gives 4 through 26.
std::vector<int> Steps(int from, int step, int count)
{
    std::vector<int> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(from + step * i);
    }
    return out;
}

class ProgressOverLan : public ::testing::TestWithParam<ProgressCase> { };

TEST_P(ProgressOverLan, FollowsTheRaisePlanAndLeavesTheLastPacketUnanswered)
{
    const auto& param = GetParam();
    constexpr int kPacket = 64;
    auto simulator = ControllerSimulator::Lan();
    // The size is an exact multiple of the 64-byte packet, so the packet count the simulator
    // records must equal param.packets.
    const size_t size = param.packets * kPacket;
    simulator->SetDataLength(size);
    RecordingProgress progress;
    auto settings = LanLinkTo(*simulator, 1.0);
    settings.packetSize = kPacket;
    const auto outcome = Upload({ settings, Pattern(size) }, progress);
    ASSERT_TRUE(outcome.ok) << outcome.reason;

    std::vector<int> expected { 3 };
    expected.insert(expected.end(), param.afterReady.begin(), param.afterReady.end());
    expected.push_back(50);
    EXPECT_EQ(progress.positions, expected);
    const auto record = simulator->Record();
    EXPECT_EQ(record.packets.size(), param.packets);
    // Every packet but the last is acknowledged; the final packet is answered by the done reply
    // instead, as the test name states.
    EXPECT_EQ(record.acknowledgements, param.packets - 1);
}

// One packet raises straight to 49. Ten packets raise by 4 from 7 to 43. Forty-seven packets raise
// by 1 from 4 to 26.
INSTANTIATE_TEST_SUITE_P(PacketCounts, ProgressOverLan,
    ::testing::Values(ProgressCase { "OnePacket", 1, { 49 } },
        ProgressCase { "TenPackets", 10, Steps(3, 4, 10) },
        ProgressCase { "FortySevenPackets", 47, Steps(3, 1, 23) }),
    [](const auto& info) { return std::string(info.param.name); });

// ProgressPlan(0) has no steps, and 46 packets end at 49. The last case is integer arithmetic: 3 +
// 1000 / 22 = 3 + 45 = 48.
TEST(ProgressPlan, RaisesAfterEveryPacketOrEveryFewPackets)
{
    EXPECT_TRUE(ProgressPlan(0).empty());
    EXPECT_EQ(ProgressPlan(46).back(), 49);
    const auto plan = ProgressPlan(47);
    EXPECT_EQ(plan[0], 3);
    EXPECT_EQ(plan[1], 4);
    EXPECT_EQ(plan.back(), 26);
    EXPECT_EQ(ProgressPlan(1000).back(), 3 + 1000 / 22);
}

// Each misbehaviour ends the upload with a failure, not a hang, and with a
// message that names the wait or the answer in the configured language.
struct FaultCase {
    const char* name;
    LinkKind link;
    SimulatorFaults faults;
    // Lists more than one error only where a fault can surface either way, such as a LAN peer
    // closing mid-transfer, which may show as a missing acknowledgement or as a closed connection.
    std::vector<LinkError> expected; // any of these
    std::vector<const char*> messageKeys; // any of these
    // When empty, the arguments are not checked. In the cases, a wrong answer lists the byte
    // received and then the one expected: ready expects 03 and done expects 88. A dropped second
    // acknowledgement gives {"2", "6"}, the 1-based packet number and the six packets of 3000
    // bytes at 512.
    QStringList args = {}; // the message's arguments, when given
};

// Each helper sets one field on a default SimulatorFaults, so a case injects exactly one
// misbehaviour.
SimulatorFaults Silent()
{
    SimulatorFaults f;
    f.silent = true;
    return f;
}
SimulatorFaults ReadyAnswer(uint8_t byte)
{
    SimulatorFaults f;
    f.readyReply = byte;
    return f;
}
SimulatorFaults DoneAnswer(uint8_t byte)
{
    SimulatorFaults f;
    f.doneReply = byte;
    return f;
}
SimulatorFaults DropAck(size_t packet)
{
    SimulatorFaults f;
    f.dropAckOfPacket = packet;
    return f;
}
SimulatorFaults CloseAfter(size_t bytes)
{
    SimulatorFaults f;
    f.closeAfterDataBytes = bytes;
    return f;
}
// Pairs a two-byte probe answer with split replies. SplitReplies alone still succeeds (see
// ProbeAnswerSplitOverTwoWritesIsAssembled), so the NotFound here comes from the short length.
SimulatorFaults ShortProbeAnswer()
{
    SimulatorFaults f;
    f.probeReplyLength = 2;
    f.splitReplies = true;
    return f;
}

class UploadFault : public ::testing::TestWithParam<FaultCase> { };

TEST_P(UploadFault, EndsInAClearFailure)
{
    const auto& param = GetParam();
    auto simulator = Simulator(param.link, param.faults);
    simulator->SetDataLength(3000);
    NullProgressSink progress;
    // Packets are 512 bytes and the default 0.01 scale is used, so waits that never end in the
    // faulty cases still finish quickly.
    const auto outcome = Upload({ LinkTo(param.link, *simulator, 512), Pattern(3000) }, progress);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.reason.empty());
    // The streamed text names the error and the reason, so a wrong error shows which one arrived.
    EXPECT_NE(std::find(param.expected.begin(), param.expected.end(), outcome.error), param.expected.end())
        << LinkErrorName(outcome.error) << ": " << outcome.reason;
    ASSERT_TRUE(outcome.message.has_value()) << outcome.reason;
    const auto& keys = param.messageKeys;
    EXPECT_NE(std::find(keys.begin(), keys.end(), outcome.message->key), keys.end())
        << outcome.message->key.toStdString() << ": " << outcome.reason;
    if (!param.args.isEmpty()) {
        EXPECT_EQ(outcome.message->args, param.args) << outcome.reason;
    }
}

// 3000 bytes in packets of 512: six packets.
INSTANTIATE_TEST_SUITE_P(Faults, UploadFault,
    ::testing::Values(
        FaultCase { "LanSilent", LinkKind::Lan, Silent(), { LinkError::Timeout }, { keys::kNoReady } },
        FaultCase { "SerialSilent", LinkKind::Serial, Silent(), { LinkError::NotFound },
            { keys::kControllerNotFound } },
        FaultCase { "LanReadyIs88", LinkKind::Lan, ReadyAnswer(0x88), { LinkError::WrongReply },
            { keys::kWrongAnswer }, { "88", "03" } },
        FaultCase { "SerialReadyIs88", LinkKind::Serial, ReadyAnswer(0x88), { LinkError::WrongReply },
            { keys::kWrongAnswer }, { "88", "03" } },
        FaultCase { "LanDoneIs03", LinkKind::Lan, DoneAnswer(0x03), { LinkError::WrongReply },
            { keys::kWrongAnswer }, { "03", "88" } },
        FaultCase { "SerialDoneIs03", LinkKind::Serial, DoneAnswer(0x03), { LinkError::WrongReply },
            { keys::kWrongAnswer }, { "03", "88" } },
        FaultCase { "LanDropsSecondAck", LinkKind::Lan, DropAck(1), { LinkError::Timeout },
            { keys::kNoAcknowledgement }, { "2", "6" } },
        FaultCase { "LanClosesMidTransfer", LinkKind::Lan, CloseAfter(1024),
            { LinkError::Timeout, LinkError::Closed },
            { keys::kNoAcknowledgement, keys::kConnectionClosed } },
        FaultCase { "LanClosesInsteadOfDone", LinkKind::Lan, CloseAfter(3000), { LinkError::Timeout },
            { keys::kNoDone } },
        FaultCase { "SerialClosesMidTransfer", LinkKind::Serial, CloseAfter(1024), { LinkError::Closed },
            { keys::kConnectionClosed } },
        FaultCase { "SerialProbeAnswerTooShort", LinkKind::Serial, ShortProbeAnswer(),
            { LinkError::NotFound }, { keys::kControllerNotFound } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialUpload, ProbeAnswerSplitOverTwoWritesIsAssembled)
{
    SimulatorFaults faults;
    faults.splitReplies = true;
    auto simulator = ControllerSimulator::Serial(faults);
    simulator->SetDataLength(700);
    NullProgressSink progress;
    // The serial settings keep SerialLinkTo's packet size. Split answers must be gathered into one
    // reply, and the 700 bytes must arrive whole.
    const auto outcome = Upload({ SerialLinkTo(*simulator, 1.0), Pattern(700) }, progress);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(simulator->LastTransfer(), Pattern(700));
}

TEST(SerialUpload, NotFoundCarriesTheMessageKey)
{
    auto simulator = ControllerSimulator::Serial(Silent());
    NullProgressSink progress;
    const auto outcome = Upload({ SerialLinkTo(*simulator), Pattern(10) }, progress);
    ASSERT_TRUE(outcome.message.has_value());
    // Compares against the literal key text rather than a constant, so the key string the message
    // carries is fixed by this test.
    EXPECT_EQ(outcome.message->key, "CanNotFindController");
}

// A port held by one SerialTransport must refuse a second open with an Open error that says "in
// use", and must leave the second pointer null.
TEST(SerialPort, SecondOpenOfAHeldPortFailsAtOpening)
{
    auto simulator = ControllerSimulator::Serial();
    const QString device = QString::fromStdString(simulator->DevicePath());
    std::unique_ptr<SerialTransport> first;
    ASSERT_TRUE(SerialTransport::Open(device, 9600, {}, first).ok);
    std::unique_ptr<SerialTransport> second;
    const auto outcome = SerialTransport::Open(device, 9600, {}, second);
    EXPECT_EQ(outcome.error, LinkError::Open);
    EXPECT_NE(outcome.reason.find("in use"), std::string::npos) << outcome.reason;
    ASSERT_TRUE(outcome.message.has_value());
    EXPECT_EQ(outcome.message->key, keys::kSerialPortInUse);
    EXPECT_EQ(outcome.message->args, QStringList { device });
    EXPECT_EQ(second, nullptr);

    // Releasing the first transport frees the port, so the same open now succeeds.
    first.reset();
    EXPECT_TRUE(SerialTransport::Open(device, 9600, {}, second).ok);
}

TEST(SerialPort, ALineWhoseOtherEndWentAwayReportsItClosed)
{
    // A pseudo-terminal whose controlling side is closed answers writes and
    // reads with EIO, as a pulled USB adapter does.
    int master = -1;
    int slave = -1;
    char name[128] = {};
    // Opens a pseudo-terminal pair; the transport opens the slave by name, and then both ends are
    // closed under it.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    std::unique_ptr<SerialTransport> port;
    ASSERT_TRUE(SerialTransport::Open(QString::fromLatin1(name), 9600, {}, port).ok);
    ::close(slave);
    ::close(master);
    const Bytes bytes(64, 0x55);
    // Both a write and a read must map the I/O error to Closed instead of waiting out the 1000 ms.
    EXPECT_EQ(port->Write(bytes, Millis(1000)).error, LinkError::Closed);
    Bytes reply;
    EXPECT_EQ(port->Read(1, Millis(1000), reply).error, LinkError::Closed);
}

TEST(SerialPort, RateTheDriverCannotExpressIsRefused)
{
    auto simulator = ControllerSimulator::Serial();
    // Covers zero, a non-standard rate, a rate absent from the driver's list, and a negative rate.
    // Each must be refused as a Setting error that names the device and the rate.
    for (const int baud : { 0, 12345, 14400, -9600 }) {
        std::unique_ptr<SerialTransport> port;
        const auto outcome
            = SerialTransport::Open(QString::fromStdString(simulator->DevicePath()), baud, {}, port);
        EXPECT_EQ(outcome.error, LinkError::Setting) << baud;
        EXPECT_NE(outcome.reason.find(std::to_string(baud)), std::string::npos) << outcome.reason;
        ASSERT_TRUE(outcome.message.has_value());
        EXPECT_EQ(outcome.message->key, keys::kBaudRateNotSupported);
        EXPECT_EQ(outcome.message->args,
            QStringList({ QString::fromStdString(simulator->DevicePath()), QString::number(baud) }));
    }
    // Refused opens must not reach the line, so the simulator records no frames.
    EXPECT_TRUE(simulator->Record().frames.empty());
}

// A port that cannot be opened is named as the screen or the caller names
// it: "COM n", or the device path.
TEST(SerialPort, PortThatCannotBeOpenedIsNamed)
{
    // An empty path with number 200 is named "COM200", while a path given with number 0 is named
    // by the path itself.
    const struct {
        SerialEndpoint endpoint;
        QString name;
    } cases[] = {
        { { QString(), 200, 9600 }, QStringLiteral("COM200") },
        { { QStringLiteral("/nonexistent/ttyKavet0"), 0, 9600 }, QStringLiteral("/nonexistent/ttyKavet0") },
    };
    for (const auto& c : cases) {
        // All other settings keep their defaults; only the endpoint decides the outcome.
        SerialLinkSettings settings;
        settings.endpoint = c.endpoint;
        NullProgressSink progress;
        const auto outcome = Upload({ settings, Pattern(10) }, progress);
        EXPECT_FALSE(outcome.ok);
        ASSERT_TRUE(outcome.message.has_value()) << outcome.reason;
        EXPECT_EQ(outcome.message->key, keys::kSerialPortNotOpened) << outcome.reason;
        EXPECT_EQ(outcome.message->args, QStringList { c.name });
    }
}

// An address that is none and a local port another operation holds are
// refused naming them.
TEST(LanLink, SocketRefusalsNameTheAddressOrPort)
{
    // Binds local port 0 so the system picks a free port. The holder keeps it bound for the
    // held-port case.
    auto simulator = ControllerSimulator::Lan();
    std::unique_ptr<UdpTransport> holder;
    LanEndpoint any;
    any.broadcastAddress = "127.0.0.1";
    any.localPort = 0;
    ASSERT_TRUE(UdpTransport::Open(any, {}, holder).ok);
    const QString held = QString::number(holder->LocalPort());

    auto badAddress = LanLinkTo(*simulator);
    // 300 exceeds the 255 limit of an IPv4 octet, so this target is not an address.
    badAddress.endpoint.target = "300.1.1.1";
    auto heldPort = LanLinkTo(*simulator);
    heldPort.endpoint.localPort = holder->LocalPort();
    const struct {
        LanLinkSettings link;
        const char* messageKey;
        QString firstArg;
    } cases[] = {
        { badAddress, keys::kNotAnIpv4Address, QStringLiteral("300.1.1.1") },
        { heldPort, keys::kLocalPortNotBound, held },
    };
    for (const auto& c : cases) {
        NullProgressSink progress;
        const auto outcome = Upload({ c.link, Pattern(10) }, progress);
        EXPECT_FALSE(outcome.ok);
        ASSERT_TRUE(outcome.message.has_value()) << outcome.reason;
        EXPECT_EQ(outcome.message->key, c.messageKey) << outcome.reason;
        EXPECT_EQ(outcome.message->args.value(0), c.firstArg);
    }
    // Neither refusal may send anything, so the simulator sees no frames.
    EXPECT_TRUE(simulator->Record().frames.empty());
}

struct PacketSizeCase {
    const char* name;
    LinkKind link;
    int packetSize;
    const char* messageKey;
};

class UploadPacketSize : public ::testing::TestWithParam<PacketSizeCase> { };

// A bad packet size must be refused as a Setting error whose second message argument is the size,
// and nothing may reach the simulator.
TEST_P(UploadPacketSize, UnusableSizeIsRefusedBeforeAnythingIsSent)
{
    const auto& param = GetParam();
    auto simulator = Simulator(param.link);
    NullProgressSink progress;
    const auto outcome = Upload({ LinkTo(param.link, *simulator, param.packetSize), Pattern(100) }, progress);
    EXPECT_EQ(outcome.error, LinkError::Setting);
    EXPECT_NE(outcome.reason.find("packet size"), std::string::npos) << outcome.reason;
    ASSERT_TRUE(outcome.message.has_value());
    EXPECT_EQ(outcome.message->key, param.messageKey);
    EXPECT_EQ(outcome.message->args.value(1), QString::number(param.packetSize));
    EXPECT_TRUE(simulator->Record().frames.empty());
}

// Serial sizes are checked only for zero and negative values, while LAN also has an upper bound
// one past kMaxDatagramPayload.
INSTANTIATE_TEST_SUITE_P(Sizes, UploadPacketSize,
    ::testing::Values(PacketSizeCase { "SerialZero", LinkKind::Serial, 0, keys::kPacketSizeNotPositive },
        PacketSizeCase { "SerialNegative", LinkKind::Serial, -512, keys::kPacketSizeNotPositive },
        PacketSizeCase { "LanZero", LinkKind::Lan, 0, keys::kPacketSizeNotPositive },
        PacketSizeCase {
            "LanAboveDatagram", LinkKind::Lan, kMaxDatagramPayload + 1, keys::kPacketSizeTooLarge }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UploadTask, CancelEndsAWaitAtOnce)
{
    // Unscaled waits: only the cancellation can end this upload soon.
    auto simulator = ControllerSimulator::Lan(Silent());
    NullProgressSink progress;
    std::optional<LinkOutcome> reported;
    auto task = StartUpload(
        { LanLinkTo(*simulator, 1.0), Pattern(10) }, progress, [&](const LinkOutcome& o) { reported = o; });
    // Polls for up to 2000 × 5 ms = 10 s until the first frame arrives, so the cancel lands while
    // the upload waits for a reply rather than before it starts.
    for (int i = 0; i < 2000 && simulator->Record().frames.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Both the outcome from Wait and the one handed to the completion callback must report
    // Cancelled.
    task->Cancel();
    const auto outcome = task->Wait();
    EXPECT_EQ(outcome.error, LinkError::Cancelled);
    ASSERT_TRUE(outcome.message.has_value());
    EXPECT_EQ(outcome.message->key, keys::kCancelled);
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->error, LinkError::Cancelled);
}

} // namespace
} // namespace kavet::link
