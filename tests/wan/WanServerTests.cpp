/*
 * Runs WanServer end to end against simulated controllers over loopback TCP. Each test starts a
 * server on a system-chosen port with shortened timings and a device store, by default
 * MemoryStore. Its clock reads the atomic now, so tests drive offline detection by hand. Server
 * events are appended under eventsLock and awaited through eventsChanged. Helpers connect
 * WanControllerSimulator instances whose options choose what they answer, register them, wait for
 * the registration's clock calibration to end and send heartbeats.
 */
#include "peers/WanControllerSimulator.h"
#include "wan/DeviceTable.h"
#include "wan/WanServer.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

namespace kavet::wan {
namespace {

using peers::WanClientOptions;
using peers::WanControllerSimulator;
using Sim = WanControllerSimulator;
using link::Bytes;

// A device table in memory that can be told to refuse writes.
class MemoryStore : public DeviceStore {
public:
    // Appends every row in serial-number order and never fails; the failure pointer goes unused.
    bool LoadAll(std::vector<DeviceRow>* out, Message*) override
    {
        std::lock_guard lock(mutex);
        for (const auto& [sn, row] : rows) {
            out->push_back(row);
        }
        return true;
    }
    // emplace keeps an existing row with the same serial untouched, which gives insert-if-absent;
    // unlike Update and Remove it ignores refuseWrites.
    bool InsertIfAbsent(const DeviceRow& row, Message*) override
    {
        std::lock_guard lock(mutex);
        rows.emplace(row.sn, row);
        return true;
    }
    // Counts itself as waiting, then blocks while holdWrites is set, for at most 10 seconds, with
    // the mutex released during the wait so HoldWrites and WaitingWrites can run.
    bool Update(const DeviceRow& row, Message* failure) override
    {
        std::unique_lock lock(mutex);
        ++waitingWrites;
        released.wait_for(lock, std::chrono::seconds(10), [this] { return !holdWrites; });
        --waitingWrites;
        // An update of a serial that was never inserted fails as well, rather than creating the
        // row.
        if (refuseWrites || !rows.count(row.sn)) {
            *failure = MessageOf("FailedToWriteFile", { QStringLiteral("table") });
            return false;
        }
        rows[row.sn] = row;
        return true;
    }
    bool Remove(const link::Bytes& sn, Message* failure) override
    {
        std::lock_guard lock(mutex);
        if (refuseWrites) {
            *failure = MessageOf("FailedToWriteFile", { QStringLiteral("table") });
            return false;
        }
        rows.erase(sn);
        return true;
    }
    // Holds every row update until released (bounded by the wait above).
    void HoldWrites(bool hold)
    {
        std::lock_guard lock(mutex);
        holdWrites = hold;
        released.notify_all();
    }
    // Lets a test see that an update has reached the wait before it goes on.
    int WaitingWrites()
    {
        std::lock_guard lock(mutex);
        return waitingWrites;
    }
    std::optional<DeviceRow> Row(const Bytes& sn)
    {
        std::lock_guard lock(mutex);
        const auto found = rows.find(sn);
        return found == rows.end() ? std::nullopt : std::optional<DeviceRow>(found->second);
    }

    std::mutex mutex;
    std::map<Bytes, DeviceRow> rows;
    // Tests set this directly without the mutex while server threads call Update and Remove.
    std::atomic<bool> refuseWrites { false };
    std::condition_variable released;
    // holdWrites and waitingWrites are read and written only under mutex.
    bool holdWrites = false;
    int waitingWrites = 0;
};

Bytes SerialOf(const char* text)
{
    // The serial is the text's bytes without the terminating zero.
    return Bytes(text, text + std::strlen(text));
}

// Screen data whose stamp bytes (12..6 before the end) are `mark`.
Bytes ScreenData(uint8_t mark, size_t size = 3000)
{
    // The other bytes hold i * 7 kept to its low byte. The stamp region is the 7 bytes ending 5
    // before the end: for 3000 bytes, indices 2988 to 2994.
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>(i * 7);
    }
    std::fill(data.end() - 12, data.end() - 5, mark);
    return data;
}

// Upper bound for every wait on events, rows, closes and received envelopes.
constexpr std::chrono::seconds kWait { 10 };
// Sunday 13 December 2026, 12:00 UTC.
constexpr int64_t kSundayNoon = 1797163200;

class WanServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port, which Controller reads back through Port().
        ASSERT_TRUE(home.isValid());
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.queueFolder = home.filePath(QStringLiteral("Project/WAN"));
        // Short enough for the cases that wait in vain, long enough for a
        // busy machine to answer in time.
        settings.timings = WanTimings {}.Scaled(0.02);
        // Confirm and piece-write timeouts stay longer than the scaled ones, so slow answers are
        // not taken for silence.
        settings.timings.confirm = std::chrono::milliseconds(500);
        settings.timings.pieceWritable = std::chrono::milliseconds(1000);
        settings.timings.detectionInterval = std::chrono::hours(1); // passes run on request
    }
    void TearDown() override
    {
        // server is null when a test never started it or has reset it after stopping.
        if (server) {
            server->Stop();
        }
    }

    void StartServer()
    {
        // The clock lambda reads now, so a test moves server time by changing now; table points at
        // the memory store unless a test swaps it before this call.
        server = std::make_unique<WanServer>(settings, table, [this] { return now.load(); });
        // The listener is called from server threads, so events are stored under eventsLock and
        // every waiter is woken.
        server->AddListener([this](const WanEvent& event) {
            std::lock_guard lock(eventsLock);
            events.push_back(event);
            eventsChanged.notify_all();
        });
        Message failure;
        ASSERT_TRUE(server->Start(&failure)) << failure.key.toStdString();
    }

    std::unique_ptr<Sim> Controller(WanClientOptions options = {})
    {
        // The simulator connects to the port the server bound; a failed connection is recorded as
        // a test failure, but the simulator is still returned.
        auto sim = std::make_unique<Sim>(server->Port(), std::move(options));
        EXPECT_TRUE(sim->Connected());
        return sim;
    }

    // Waits for an event of `kind` about `sn` that satisfies `check`.
    bool WaitForEvent(
        WanEvent::Kind kind, const Bytes& sn,
        const std::function<bool(const WanEvent&)>& check = [](const WanEvent&) { return true; })
    {
        std::unique_lock lock(eventsLock);
        // Every collected event is scanned, including those from before the call, so tests clear
        // events first when an earlier match would pass too soon; returns false after kWait.
        return eventsChanged.wait_for(lock, kWait, [&] {
            for (const auto& event : events) {
                if (event.kind == kind && event.device.row.sn == sn && check(event)) {
                    return true;
                }
            }
            return false;
        });
    }
    bool WaitForStatus(const Bytes& sn, SendStatus status)
    {
        return WaitForEvent(WanEvent::Kind::SendStatusChanged, sn, [status](const WanEvent& e) {
            // A status counts only once the job has ended, so a status event sent while the job
            // still runs does not end the wait.
            return e.device.row.sendStatus == status && !e.device.jobRunning;
        });
    }
    void ClearEvents()
    {
        std::lock_guard lock(eventsLock);
        events.clear();
    }
    size_t CountEvents(WanEvent::Kind kind)
    {
        std::lock_guard lock(eventsLock);
        return std::count_if(
            events.begin(), events.end(), [kind](const WanEvent& e) { return e.kind == kind; });
    }

    // Registers and waits until the server has taken it.
    void Online(Sim& sim, const Bytes& sn)
    {
        sim.Register();
        ASSERT_TRUE(WaitForEvent(WanEvent::Kind::DeviceOnline, sn));
    }

    // Registers and waits until the registration's clock calibration ended.
    void Idle(Sim& sim, const Bytes& sn)
    {
        Online(sim, sn);
        // Polls up to 1000 times, 5 ms apart, until the calibration job has ended, because the
        // server starts no other job for a device whose job is running.
        for (int i = 0; i < 1000; ++i) {
            const auto device = server->FindDevice(sn);
            if (device && !device->jobRunning) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "the clock calibration did not end";
    }

    // A registered controller that never answers the start of a data
    // transfer, with a data job for it waiting on that answer.
    std::unique_ptr<Sim> ControllerWithWaitingDataJob(const Bytes& sn)
    {
        // With answerStart off, the data job stays waiting after sending the 0x27 start. The wait
        // for that envelope makes sure the job has reached this state before the caller acts.
        auto sim = Controller({ .serialNumber = sn, .answerStart = false });
        Idle(*sim, sn);
        EXPECT_TRUE(server->QueueOrStart(sn, QStringLiteral("Screen 1"), ScreenData(5)));
        EXPECT_TRUE(sim->WaitFor([&](const auto&) { return sim->CountOf(0x27) == 1; }, kWait));
        return sim;
    }

    // Waits until the table holds a row for `sn` (rows are written off the
    // event loop).
    std::optional<DeviceRow> WaitForRow(const Bytes& sn)
    {
        // Up to 2000 polls, 5 ms apart, roughly 10 seconds.
        for (int i = 0; i < 2000; ++i) {
            if (auto row = store.Row(sn)) {
                return row;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    // Sends one heartbeat and waits for its acknowledgement.
    void Beat(Sim& sim)
    {
        // Compares against the count before sending, because CountOf counts every acknowledgement
        // received so far.
        const size_t before = sim.CountOf(kHeartbeatCommand);
        sim.Heartbeat();
        ASSERT_TRUE(sim.WaitFor([&](const auto&) { return sim.CountOf(kHeartbeatCommand) > before; }, kWait));
    }

    QTemporaryDir home;
    WanServerSettings settings;
    MemoryStore store;
    DeviceStore* table = &store;
    // Atomic because the server reads it from its own threads while tests advance it.
    std::atomic<int64_t> now { kSundayNoon };
    std::unique_ptr<WanServer> server;
    std::mutex eventsLock;
    std::condition_variable eventsChanged;
    std::vector<WanEvent> events;
};

TEST_F(WanServerTest, RegistrationCreatesTheRowAndCalibratesTheClockWithMondayAsOne)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = Controller({ .serialNumber = sn });
    Online(*sim, sn);

    // The first envelope the controller receives is the 0x10 clock calibration addressed to its
    // serial number.
    ASSERT_TRUE(sim->WaitFor([](const auto& got) { return !got.empty() && got[0].command == 0x10; }, kWait));
    const peers::WanEnvelope calibration = sim->Received()[0];
    EXPECT_EQ(calibration.target, sn);
    ASSERT_EQ(calibration.payload.size(), 15u);
    // The byte at index 12 of the 15-byte payload holds the weekday; for kSundayNoon it must be 7.
    EXPECT_EQ(calibration.payload[7 + 5], 7) << "Sunday is 7 for a WAN controller";

    const auto row = WaitForRow(sn);
    ASSERT_TRUE(row.has_value());
    // A newly created row is named after the serial number's text and gets a 60-second heartbeat.
    EXPECT_EQ(row->name, QStringLiteral("SN1"));
    EXPECT_EQ(row->heartbeatSeconds, 60);
    const auto device = server->FindDevice(sn);
    ASSERT_TRUE(device.has_value());
    EXPECT_TRUE(device->online);
    EXPECT_EQ(device->row.sendStatus, SendStatus::None) << "the registration's calibration shows no status";
}

TEST_F(WanServerTest, ASecondConnectionWithTheSameSerialNumberTakesOverTheRecord)
{
    const Bytes sn = SerialOf("SN1");
    // The row exists before the server starts, so the server loads it and both connections find
    // it.
    store.rows[sn] = DeviceRow { sn, QStringLiteral("Gate"), QStringLiteral("Screen 2"),
        SendStatus::SentSuccessfully, 30 };
    StartServer();
    auto first = Controller({ .serialNumber = sn });
    Online(*first, sn);
    // Events are cleared so the check below sees only what the takeover produced: the first
    // connection is closed without any DeviceOffline event.
    ClearEvents();
    auto second = Controller({ .serialNumber = sn });
    Online(*second, sn);

    EXPECT_TRUE(first->WaitForClose(kWait)) << "the old connection is closed";
    const auto devices = server->Devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].online);
    EXPECT_EQ(devices[0].row.name, QStringLiteral("Gate"));
    EXPECT_EQ(devices[0].row.sendContent, QStringLiteral("Screen 2"));
    EXPECT_EQ(devices[0].row.heartbeatSeconds, 30);
    EXPECT_EQ(CountEvents(WanEvent::Kind::DeviceOffline), 0u);
    // The new connection is the live one: its heartbeat is acknowledged.
    Beat(*second);
}

TEST_F(WanServerTest, SilentControllerIsOnlineAtTwiceItsHeartbeatAndOfflineAfter)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = Controller({ .serialNumber = sn });
    Online(*sim, sn);
    ASSERT_TRUE(sim->WaitFor([](const auto& got) { return !got.empty(); }, kWait)); // calibration done
    ASSERT_TRUE(server->FindDevice(sn).has_value());

    // With a 60-second heartbeat, 120 seconds of silence, twice the interval, still counts as
    // online; one second more and the pass marks it offline and closes the connection.
    now += 120;
    server->DetectOfflineNow();
    EXPECT_TRUE(server->FindDevice(sn)->online);
    now += 1;
    server->DetectOfflineNow();
    EXPECT_FALSE(server->FindDevice(sn)->online);
    EXPECT_TRUE(WaitForEvent(WanEvent::Kind::DeviceOffline, sn));
    EXPECT_TRUE(sim->WaitForClose(kWait));
}

TEST_F(WanServerTest, EnvelopesSplitOverWritesOrSharingOneWriteAreAllHandled)
{
    StartServer();
    const Bytes sn = SerialOf("SPLIT");
    auto sim = Controller({ .serialNumber = sn });
    // The registration arrives in writes of 5 bytes, so the server must join envelopes across
    // reads; below, three heartbeats in one write must get three acknowledgements.
    sim->WriteSplit(sim->RegistrationEnvelope(), 5);
    ASSERT_TRUE(WaitForEvent(WanEvent::Kind::DeviceOnline, sn));

    Bytes three;
    for (int i = 0; i < 3; ++i) {
        const Bytes beat = sim->HeartbeatEnvelope();
        three.insert(three.end(), beat.begin(), beat.end());
    }
    sim->Write(three);
    EXPECT_TRUE(sim->WaitFor([&](const auto&) { return sim->CountOf(kHeartbeatCommand) == 3; }, kWait));
}

TEST_F(WanServerTest, GarbageIsSkippedAndConnectionsThatNeverRegisterAreClosed)
{
    // A short deadline so the connection that never registers is closed quickly.
    settings.timings.registrationDeadline = std::chrono::milliseconds(200);
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = Controller({ .serialNumber = sn });
    // Thousands of bytes of noise precede a valid registration in the same write; the server must
    // skip them and still register the controller.
    Bytes noise { 0x02, 0xAA, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0xAA };
    for (int i = 0; i < 5000; ++i) {
        noise.push_back(static_cast<uint8_t>(i * 31));
    }
    const Bytes registration = sim->RegistrationEnvelope();
    noise.insert(noise.end(), registration.begin(), registration.end());
    sim->Write(noise);
    ASSERT_TRUE(WaitForEvent(WanEvent::Kind::DeviceOnline, sn));
    Beat(*sim);

    // A 41-byte serial number is Ignored, so this connection stays unregistered. Its extra 3000
    // bytes are not a registration, and it is closed at the deadline while the registered
    // connection stays open.
    const Bytes tooLong(41, 'L');
    auto unregistered = Controller({ .serialNumber = tooLong });
    unregistered->Register();
    unregistered->Write(Bytes(3000, 0x55));
    EXPECT_TRUE(unregistered->WaitForClose(kWait)) << "closed at the registration deadline";
    EXPECT_EQ(server->Devices().size(), 1u) << "a 41-byte serial number is not registered";
    EXPECT_FALSE(store.Row(tooLong).has_value());
    EXPECT_TRUE(sim->Connected());
}

TEST_F(WanServerTest, ConnectionsBeyondTheUnregisteredCapAreClosedAtOnce)
{
    // With a cap of 2, the third unregistered connection is closed at once. Registering a, with
    // the simulator's default serial SN1, frees a place, so a fourth connection can register.
    settings.limits.maxUnregistered = 2;
    StartServer();
    auto a = Controller();
    auto b = Controller();
    auto c = Controller();
    EXPECT_TRUE(c->WaitForClose(kWait));
    a->Register();
    ASSERT_TRUE(WaitForEvent(WanEvent::Kind::DeviceOnline, SerialOf("SN1")));
    auto d = Controller({ .serialNumber = SerialOf("SN4") });
    Online(*d, SerialOf("SN4")); // a place became free
}

TEST_F(WanServerTest, QueuedScreenReachesTheControllerOnItsFirstHeartbeatAndIsNotSentAgain)
{
    StartServer();
    const Bytes sn = SerialOf("SN7");
    const Bytes data = ScreenData(9);
    // Queueing for a serial that has never connected creates its row at once, with Queued status
    // and the content name.
    ASSERT_TRUE(server->QueueOrStart(sn, QStringLiteral("Screen 1"), data));
    ASSERT_EQ(store.Row(sn)->sendStatus, SendStatus::Queued);
    EXPECT_EQ(store.Row(sn)->sendContent, QStringLiteral("Screen 1"));

    // The controller holds the data of the very same stamp already: a queued
    // screen goes out all the same.
    auto sim = Controller({ .serialNumber = sn, .stamp = Bytes(7, 9) });
    Online(*sim, sn);
    Beat(*sim);
    ASSERT_TRUE(WaitForStatus(sn, SendStatus::SentSuccessfully));
    ASSERT_EQ(sim->Transfers().size(), 1u);
    EXPECT_EQ(sim->Transfers()[0], data);
    EXPECT_EQ(store.Row(sn)->sendStatus, SendStatus::SentSuccessfully);

    // After a restart the row loads as offline. Reconnecting with the same stamp and beating twice
    // sends nothing, since the status is now SentSuccessfully and the stamps match.
    Beat(*sim);
    server->Stop();
    server.reset();
    ClearEvents();
    StartServer();
    const auto loaded = server->FindDevice(sn);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->online);
    auto again = Controller({ .serialNumber = sn, .stamp = Bytes(7, 9) });
    Online(*again, sn);
    Beat(*again);
    Beat(*again);
    EXPECT_EQ(sim->Transfers().size() + again->Transfers().size(), 1u) << "nothing is sent again";
    EXPECT_EQ(again->CountOf(0x27), 0u);
}

TEST_F(WanServerTest, HeartbeatDuringTheRegistrationsClockCalibrationStillSendsTheQueuedScreen)
{
    StartServer();
    const Bytes sn = SerialOf("SN7");
    const Bytes data = ScreenData(9);
    ASSERT_TRUE(server->QueueOrStart(sn, QStringLiteral("Screen 1"), data));
    auto sim = Controller({ .serialNumber = sn });
    // One write: the heartbeat is read while the calibration is being sent.
    Bytes both = sim->RegistrationEnvelope();
    const Bytes beat = sim->HeartbeatEnvelope();
    both.insert(both.end(), beat.begin(), beat.end());
    sim->Write(both);
    // The queued screen goes out although its heartbeat arrived while the calibration job was
    // still running.
    ASSERT_TRUE(WaitForStatus(sn, SendStatus::SentSuccessfully));
    ASSERT_EQ(sim->Transfers().size(), 1u);
    EXPECT_EQ(sim->Transfers()[0], data);
}

TEST_F(WanServerTest, ControllerWithOtherDataIsSentItThreeTimesThenLeftAlone)
{
    StartServer();
    const Bytes sn = SerialOf("SN8");
    // adoptReceivedStamp off keeps the controller reporting its old stamp after each transfer, so
    // every heartbeat sees a mismatch.
    auto sim = Controller({ .serialNumber = sn, .adoptReceivedStamp = false });
    Idle(*sim, sn);
    ASSERT_TRUE(server->QueueOrStart(sn, QStringLiteral("Screen 1"), ScreenData(4)));
    ASSERT_TRUE(WaitForStatus(sn, SendStatus::SentSuccessfully));
    // The first three beats each start a resend; beats four and five find kMaxResends reached and
    // start nothing, so four transfers happen in all.
    for (int beat = 0; beat < 5; ++beat) {
        ClearEvents();
        Beat(*sim);
        if (beat < 3) {
            ASSERT_TRUE(WaitForStatus(sn, SendStatus::SentSuccessfully)) << beat;
        }
    }
    server->DetectOfflineNow(); // the loop has handled every heartbeat
    EXPECT_EQ(sim->Transfers().size(), 4u) << "the user's send and three resends";
    EXPECT_EQ(server->FindDevice(sn)->resends, kMaxResends);
}

TEST_F(WanServerTest, NeverSentControllerWithDataGetsFailedStatusWhenNoFileWaits)
{
    StartServer();
    const Bytes sn = SerialOf("SN9");
    // The controller reports a stamp for which the server holds no content or queued file. The
    // status becomes SendFailed and no transfer start (0x27) is sent.
    auto sim = Controller({ .serialNumber = sn, .stamp = Bytes(7, 1) });
    Online(*sim, sn);
    Beat(*sim);
    EXPECT_TRUE(WaitForStatus(sn, SendStatus::SendFailed));
    EXPECT_EQ(sim->CountOf(0x27), 0u);
}

TEST_F(WanServerTest, HeartbeatArrivingWhileAJobWaitsIsAcknowledgedAndTheJobGetsItsReply)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    // heartbeatBeforeAnswer makes the controller send a heartbeat before answering the command;
    // the server must acknowledge it and still end the job with the command's answer.
    auto sim = Controller({ .serialNumber = sn, .heartbeatBeforeAnswer = true });
    Idle(*sim, sn);
    ASSERT_TRUE(
        server->StartJob(sn, WanJobType::Brightness, Bytes { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x0A, 5, 4 }));
    EXPECT_TRUE(WaitForStatus(sn, SendStatus::BrightnessAdjusted));
    EXPECT_TRUE(sim->WaitFor([&](const auto&) { return sim->CountOf(kHeartbeatCommand) >= 1; }, kWait));
}

// One job case: behaviour holds the simulator's options, whose serialNumber is also the device the
// job is started for.
struct JobCase {
    const char* name;
    WanJobType type;
    WanClientOptions behaviour;
    SendStatus expected;

    // Makes gtest print the case name instead of the struct's raw bytes.
    friend void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }
};

class WanJobTest : public WanServerTest, public testing::WithParamInterface<JobCase> { };

TEST_P(WanJobTest, EndsWithItsStatus)
{
    const JobCase& c = GetParam();
    StartServer();
    WanClientOptions options = c.behaviour;
    const Bytes sn = options.serialNumber;
    auto sim = Controller(options);
    Idle(*sim, sn);
    // The heartbeat job sends the setting text for 30 seconds; every other type sends 2500 bytes
    // of screen data, which becomes three pieces at 1024 bytes.
    const Bytes payload
        = c.type == WanJobType::HeartbeatSetting ? HeartbeatSettingPayload(30) : ScreenData(3, 2500);
    ASSERT_TRUE(server->StartJob(sn, c.type, payload));
    ASSERT_TRUE(WaitForStatus(sn, c.expected));
    EXPECT_EQ(store.Row(sn)->sendStatus, c.expected);
    // Only a confirmed heartbeat setting writes the new interval into the row.
    if (c.expected == SendStatus::HeartbeatSet) {
        EXPECT_EQ(store.Row(sn)->heartbeatSeconds, 30);
    }
}

// A send-only job such as PowerOn succeeds without any answer, while confirmed jobs fail when
// unanswered. The heartbeat setting fails with its own status. FirmwareDataUnconfirmed fails when
// only the data goes unanswered.
INSTANTIATE_TEST_SUITE_P(Table, WanJobTest,
    testing::Values(
        JobCase { "PowerOnSentOnly", WanJobType::PowerOn, { .answerCommands = false }, SendStatus::TurnedOn },
        JobCase { "PowerOffConfirmed", WanJobType::PowerOff, {}, SendStatus::TurnedOff },
        JobCase {
            "PowerOffUnanswered", WanJobType::PowerOff, { .answerCommands = false }, SendStatus::SendFailed },
        JobCase { "TimedSwitchConfirmed", WanJobType::TimedSwitch, {}, SendStatus::SetupSaved },
        JobCase { "DotFrequencySent", WanJobType::DotFrequency, {}, SendStatus::FrequencySet },
        JobCase { "HeartbeatSet", WanJobType::HeartbeatSetting, {}, SendStatus::HeartbeatSet },
        JobCase { "HeartbeatUnanswered", WanJobType::HeartbeatSetting, { .answerCommands = false },
            SendStatus::HeartbeatSetFailed },
        JobCase { "FirmwareConfirmed", WanJobType::Firmware, {}, SendStatus::UpgradeSucceeded },
        JobCase { "FirmwareDataUnconfirmed", WanJobType::Firmware, { .answerData = false },
            SendStatus::SendFailed },
        JobCase { "ScreenDataStartUnanswered", WanJobType::ScreenData, { .answerStart = false },
            SendStatus::SendFailed }),
    [](const testing::TestParamInfo<JobCase>& info) { return info.param.name; });

TEST_F(WanServerTest, UnsafeSerialNumbersStayInsideTheQueueFolderAndTheTable)
{
    QTemporaryDir tableDir;
    Message failure;
    // This case uses an SQLite DeviceTable instead of the memory store.
    const auto sqlite = DeviceTable::Open(tableDir.filePath(QStringLiteral("Network.sqlite")), &failure);
    ASSERT_TRUE(sqlite) << failure.key.toStdString();
    table = sqlite.get();
    StartServer();
    // Serial numbers with path separators, dots and a quote must be handled as plain data: each
    // gets its own queued file inside the queue folder and its own row.
    const std::vector<const char*> unsafe { "../x", "x'--", "/etc/passwd", ".." };
    for (const char* text : unsafe) {
        SCOPED_TRACE(text);
        const Bytes sn = SerialOf(text);
        const Bytes data = ScreenData(static_cast<uint8_t>(text[0]));
        ASSERT_TRUE(server->QueueOrStart(sn, QStringLiteral("Screen 1"), data));
        auto sim = Controller({ .serialNumber = sn });
        Online(*sim, sn);
        Beat(*sim);
        ASSERT_TRUE(WaitForStatus(sn, SendStatus::SentSuccessfully));
        ASSERT_EQ(sim->Transfers().size(), 1u);
        EXPECT_EQ(sim->Transfers()[0], data);
    }
    server->Stop();
    std::vector<DeviceRow> rows;
    ASSERT_TRUE(sqlite->LoadAll(&rows, &failure));
    ASSERT_EQ(rows.size(), unsafe.size());
    for (const DeviceRow& row : rows) {
        // Each row created on queueing is named after the serial's bytes read as Latin-1.
        EXPECT_EQ(row.name,
            QString::fromLatin1(reinterpret_cast<const char*>(row.sn.data()), qsizetype(row.sn.size())));
        EXPECT_EQ(row.sendStatus, SendStatus::SentSuccessfully);
    }
    // All files under home are walked, hidden and system ones included, with at most 100 counted.
    // Each must lie inside the queue folder, and there must be one per serial.
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    size_t count = 0;
    while (files.hasNext() && count < 100) {
        const QString path = files.next();
        ++count;
        EXPECT_TRUE(path.startsWith(settings.queueFolder + u'/')) << path.toStdString();
    }
    EXPECT_EQ(count, unsafe.size());
}

TEST_F(WanServerTest, RefusedTableWriteLeavesTheRecordAsItWas)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    ASSERT_TRUE(server->QueueOrStart(sn, QStringLiteral("Screen 1"), ScreenData(1)));
    // After the first queueing succeeds the table refuses writes, so the second queueing fails and
    // reports TableWriteFailed.
    store.refuseWrites = true;
    EXPECT_FALSE(server->QueueOrStart(sn, QStringLiteral("Screen 2"), ScreenData(2)));
    EXPECT_TRUE(WaitForEvent(WanEvent::Kind::TableWriteFailed, sn));
    const auto device = server->FindDevice(sn);
    EXPECT_EQ(device->row.sendContent, QStringLiteral("Screen 1"));
    // The record keeps the first screen's stamp: ScreenData(1) puts seven bytes of 1 in the stamp
    // region, giving five fields of 1 and 0x0101 = 257.
    EXPECT_EQ(device->contentStamp, "1.1.1.1.1.257");
}

TEST_F(WanServerTest, HeartbeatsAreAcknowledgedWhileATableWriteWaits)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = Controller({ .serialNumber = sn });
    Idle(*sim, sn);
    store.HoldWrites(true);
    WanOutcome outcome;
    // RenameDevice blocks in the held Update, so it runs on its own thread while the test goes on.
    std::thread renaming([&] { outcome = server->RenameDevice(sn, QStringLiteral("Gate")); });
    // Polls for up to about 10 seconds until the update has reached the held wait.
    for (int i = 0; i < 2000 && store.WaitingWrites() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(store.WaitingWrites(), 1) << "the new name is being written";

    // Heartbeats are still acknowledged while the write waits, and the record keeps the old name
    // until the table has taken the new one.
    Beat(*sim);
    Beat(*sim);
    EXPECT_EQ(server->FindDevice(sn)->row.name, QStringLiteral("SN1")) << "the record follows the table";

    store.HoldWrites(false);
    renaming.join();
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(store.Row(sn)->name, QStringLiteral("Gate"));
    EXPECT_EQ(server->FindDevice(sn)->row.name, QStringLiteral("Gate"));
}

TEST_F(WanServerTest, RenameTakesNamesUpTo255CharactersAndKeepsTheOldNameWhenRefused)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = Controller({ .serialNumber = sn });
    Idle(*sim, sn);
    // 255 copies of one non-Latin character, counted as 255 characters.
    const QString longest(255, QChar(0x540D));
    struct Case {
        const char* what;
        QString name;
        bool tableRefuses;
        const char* refusedKey; // nullptr: renamed
        QString expected;
    };
    // The cases run in order on one device, so each refused rename must leave the name that the
    // case before it set.
    const Case cases[] = {
        { "Longest", longest, false, nullptr, longest },
        { "OneTooMany", QString(256, u'x'), false, "TheLengthOfTheNameCannotExceed255Characters", longest },
        { "TableRefuses", QStringLiteral("Gate"), true, "FailedToWriteFile", longest },
        { "Short", QStringLiteral("Gate"), false, nullptr, QStringLiteral("Gate") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.refuseWrites = c.tableRefuses;
        const WanOutcome outcome = server->RenameDevice(sn, c.name);
        EXPECT_EQ(outcome.ok, c.refusedKey == nullptr);
        if (c.refusedKey) {
            EXPECT_EQ(outcome.failure.key, QLatin1String(c.refusedKey));
        }
        EXPECT_EQ(server->FindDevice(sn)->row.name, c.expected);
        EXPECT_EQ(store.Row(sn)->name, c.expected);
    }
    // Renaming a serial the server does not know fails.
    EXPECT_FALSE(server->RenameDevice(SerialOf("NOBODY"), QStringLiteral("x")).ok);
}

TEST_F(WanServerTest, DeleteCancelsTheJobThenRemovesRowRecordAndConnection)
{
    settings.timings.start = std::chrono::hours(1); // only the deletion ends the job
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = ControllerWithWaitingDataJob(sn);
    // The helper's checks do not stop the test, so a failure there ends it here.
    ASSERT_FALSE(HasFailure());

    const WanOutcome outcome = server->DeleteDevice(sn);
    ASSERT_TRUE(outcome.ok) << outcome.failure.key.toStdString();
    EXPECT_FALSE(server->FindDevice(sn).has_value());
    EXPECT_FALSE(store.Row(sn).has_value());
    EXPECT_TRUE(sim->WaitForClose(kWait));
    EXPECT_TRUE(WaitForEvent(WanEvent::Kind::DeviceRemoved, sn));
    server->DetectOfflineNow(); // the loop has handled what followed
    // Neither the cancelled job nor the closed connection may produce a table write failure or an
    // offline event.
    EXPECT_EQ(CountEvents(WanEvent::Kind::TableWriteFailed), 0u);
    EXPECT_EQ(CountEvents(WanEvent::Kind::DeviceOffline), 0u);
    // Deleting again fails because the device is gone.
    EXPECT_FALSE(server->DeleteDevice(sn).ok);

    // Connecting again registers it anew.
    auto again = Controller({ .serialNumber = sn });
    Online(*again, sn);
    EXPECT_TRUE(WaitForRow(sn).has_value());
}

TEST_F(WanServerTest, DeleteRefusedByTheTableKeepsRecordAndConnection)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = Controller({ .serialNumber = sn });
    Idle(*sim, sn);
    store.refuseWrites = true;
    const WanOutcome outcome = server->DeleteDevice(sn);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure.key, QStringLiteral("FailedToWriteFile"));
    EXPECT_TRUE(WaitForEvent(WanEvent::Kind::TableWriteFailed, sn));
    ASSERT_TRUE(server->FindDevice(sn).has_value());
    EXPECT_TRUE(server->FindDevice(sn)->online);
    EXPECT_TRUE(store.Row(sn).has_value());
    // The refused deletion kept the connection working, and below it left no job running, so a new
    // job starts.
    Beat(*sim);
    store.refuseWrites = false;
    EXPECT_TRUE(server->StartJob(sn, WanJobType::PowerOn, Bytes { 1 })) << "jobs start again";
}

TEST_F(WanServerTest, DeviceCommandStartsOnlyForOnlineControllersWithoutARunningJob)
{
    settings.timings.start = std::chrono::hours(1); // the busy controller's job keeps running
    const Bytes offline = SerialOf("OFF");
    // A stored row that never connects, so it stays offline.
    store.rows[offline] = DeviceRow { offline, QStringLiteral("Yard"), QString(), SendStatus::TurnedOn, 60 };
    StartServer();
    const Bytes idle = SerialOf("IDLE"), idle2 = SerialOf("IDLE2"), busy = SerialOf("BUSY");
    auto idleSim = Controller({ .serialNumber = idle });
    auto idle2Sim = Controller({ .serialNumber = idle2 });
    auto busySim = Controller({ .serialNumber = busy, .answerStart = false });
    Idle(*idleSim, idle);
    Idle(*idle2Sim, idle2);
    Idle(*busySim, busy);
    ASSERT_TRUE(server->QueueOrStart(busy, QStringLiteral("Screen 1"), ScreenData(5)));

    const Bytes brightness { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x0A, 5, 4 };
    // Unknown, offline and busy serials are skipped, and the repeated idle serial is started once;
    // the result lists the started ones in the order asked.
    const std::vector<Bytes> started = server->StartJobs(
        { idle, busy, offline, SerialOf("NOBODY"), idle2, idle }, WanJobType::Brightness, brightness);
    EXPECT_EQ(started, (std::vector<Bytes> { idle, idle2 }));
    EXPECT_TRUE(WaitForStatus(idle, SendStatus::BrightnessAdjusted));
    EXPECT_TRUE(WaitForStatus(idle2, SendStatus::BrightnessAdjusted));
    EXPECT_EQ(store.Row(offline)->sendStatus, SendStatus::TurnedOn);
    server->DetectOfflineNow(); // the loop has handled the command
    // The busy controller received no brightness command, only the registration's calibration.
    EXPECT_EQ(busySim->CountOf(0x10), 1u) << "only the registration's clock calibration";
}

TEST_F(WanServerTest, SetHeartbeatRefusesIntervalsOutside10To254AndStoresTheNewOne)
{
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = Controller({ .serialNumber = sn });
    Idle(*sim, sn);
    // Intervals outside 10 to 254 are refused with HeartBeatNumError and start no job, as the
    // check after the loop shows.
    for (const int refused : { 9, 255, 0, -1 }) {
        SCOPED_TRACE(refused);
        Message failure;
        EXPECT_FALSE(server->SetHeartbeat({ sn }, refused, &failure).has_value());
        EXPECT_EQ(failure.key, QStringLiteral("HeartBeatNumError"));
    }
    EXPECT_FALSE(server->FindDevice(sn)->jobRunning);
    for (const int seconds : { 10, 254 }) {
        SCOPED_TRACE(seconds);
        ClearEvents();
        // Both bounds are accepted, and the result lists the devices where the job began.
        const auto started = server->SetHeartbeat({ sn }, seconds);
        ASSERT_TRUE(started.has_value());
        EXPECT_EQ(*started, std::vector<Bytes> { sn });
        ASSERT_TRUE(WaitForStatus(sn, SendStatus::HeartbeatSet));
        EXPECT_EQ(store.Row(sn)->heartbeatSeconds, seconds);
        EXPECT_EQ(server->FindDevice(sn)->row.heartbeatSeconds, seconds);
    }
}

TEST_F(WanServerTest, StopCancelsRunningJobsAndLeavesTheirStatusInTheTable)
{
    settings.timings.start = std::chrono::hours(1); // only the stop ends the job
    StartServer();
    const Bytes sn = SerialOf("SN1");
    auto sim = ControllerWithWaitingDataJob(sn);
    ASSERT_FALSE(HasFailure());
    // While the data job waits, another job or queued screen for the same device is refused.
    EXPECT_FALSE(server->StartJob(sn, WanJobType::PowerOn, Bytes { 1 })) << "one job at a time";
    EXPECT_FALSE(server->QueueOrStart(sn, QStringLiteral("Screen 2"), ScreenData(6)));
    EXPECT_TRUE(server->Stop());
    EXPECT_FALSE(server->IsListening());
    EXPECT_TRUE(sim->WaitForClose(kWait));
    // Stop cancels the waiting job, closes its connection and writes SendFailed to the row.
    EXPECT_EQ(store.Row(sn)->sendStatus, SendStatus::SendFailed);
}

TEST_F(WanServerTest, AddressThatCannotBeBoundFailsToStartWithTheBindMessage)
{
    asio::io_context io;
    asio::ip::tcp::acceptor taken(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    struct Case {
        std::string host;
        uint16_t port;
    };
    for (const Case& c :
        { Case { "127.0.0.1", taken.local_endpoint().port() }, Case { "not-an-address", 0 } }) {
        SCOPED_TRACE(c.host);
        settings.host = c.host;
        settings.port = c.port;
        // Built without a clock; both failures give the same key and leave the server not
        // listening.
        WanServer busy(settings, &store);
        Message failure;
        EXPECT_FALSE(busy.Start(&failure));
        EXPECT_EQ(failure.key, QStringLiteral("FailedToBlind"));
        EXPECT_FALSE(busy.IsListening());
    }
}

} // namespace
} // namespace kavet::wan
