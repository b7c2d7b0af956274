/*
 * A TCP server for LED controllers that runs on three threads. The loop thread owns the
 * connections, the device records and the jobs. The files thread reads and writes the queue
 * folder. The notifier thread calls the listeners. Public calls from other threads post work to
 * the loop and wait for its answer. A new connection stays unregistered until it sends its serial
 * number, which binds it to a `Device` record; a job then runs as a timed state machine on that
 * connection. A session counter, raised on each start, lets work posted before a stop recognise
 * that it is stale.
 */
#include "wan/WanServer.h"

#include "link/TimeCalibration.h"
#include "wan/ContentStamp.h"
#include "wan/Envelope.h"
#include "wan/EnvelopeStreamDecoder.h"
#include "wan/QueueFolder.h"

#include <array>
#include <asio/bind_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace kavet::wan {

// Whole seconds since the epoch. `lastHeard` is kept in these units and compared with the
// heartbeat seconds.
int64_t SystemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// `RegistrationTimedOut`, and any value outside the listed cases, leaves the switch and gets the
// final name.
const char* EventName(WanEvent::Kind kind)
{
    switch (kind) {
    case WanEvent::Kind::DeviceOnline:
        return "DeviceOnline";
    case WanEvent::Kind::DeviceOffline:
        return "DeviceOffline";
    case WanEvent::Kind::SendStatusChanged:
        return "SendStatusChanged";
    case WanEvent::Kind::TableReadFailed:
        return "TableReadFailed";
    case WanEvent::Kind::TableWriteFailed:
        return "TableWriteFailed";
    case WanEvent::Kind::QueueFileFailed:
        return "QueueFileFailed";
    case WanEvent::Kind::ConnectionRefused:
        return "ConnectionRefused";
    case WanEvent::Kind::RegistrationTimedOut:
        break;
    }
    return "RegistrationTimedOut";
}

namespace {

using asio::ip::tcp;
using WorkGuard = asio::executor_work_guard<asio::io_context::executor_type>;

// How long a caller waits for the event loop to answer a question.
constexpr std::chrono::seconds kCallerWait { 60 };

QString TextOfSerialNumber(const Bytes& sn)
{
    // Latin-1 maps each byte to one character, so any serial number has a printable name of the
    // same length.
    return QString::fromLatin1(reinterpret_cast<const char*>(sn.data()), qsizetype(sn.size()));
}

// An io_context run on a thread of its own until it is released.
struct LoopThread {
    asio::io_context io;
    std::optional<WorkGuard> guard;
    std::thread thread;

    void Begin()
    {
        // An io_context whose `run` returned stays stopped until `restart`, so this is needed for
        // a second `Begin` after `Finish`.
        io.restart();
        // The work guard keeps `run` from returning while nothing is queued.
        guard.emplace(io.get_executor());
        thread = std::thread([this] { io.run(); });
    }
    // Lets the loop finish what was posted to it, then waits for it.
    void Finish()
    {
        // With the guard gone, `run` returns once every posted handler has run, so the join waits
        // for queued work as well.
        guard.reset();
        if (thread.joinable()) {
            thread.join();
        }
    }
};

} // namespace

// The members under "Loop only" and every `Device`, `Connection` and `Job` are touched only on the
// loop thread. Other threads reach them only through `Ask` or `asio::post`.
class WanServer::Impl {
public:
    struct Device;
    struct Job;

    // One controller connection: its socket, its decoder and its writes.
    struct Connection {
        Connection(asio::io_context& io, tcp::socket s, size_t maxEnvelope)
            : socket(std::move(s))
            , decoder(maxEnvelope)
            , deadline(io)
        {
        }
        // `bytes` is shared, so a buffer handed to `async_write` lives on even after `writes` is
        // cleared by `Close`.
        struct Pending {
            std::shared_ptr<const Bytes> bytes;
            std::function<void(bool)> done; // called when written (true) or failed (false)
            uint64_t jobId = 0; // the job that sent it, 0 for acknowledgements
        };
        tcp::socket socket;
        EnvelopeStreamDecoder decoder;
        std::array<uint8_t, 4096> buffer {};
        std::deque<Pending> writes;
        // The bytes of acknowledgements (`jobId` 0) still queued, counting the one being written.
        // Job writes are not counted.
        size_t pendingReplyBytes = 0;
        // True while an `async_write` for `writes.front()` is outstanding. Only `WriteNext` sets
        // it, and only its completion clears it.
        bool writing = false;
        bool closed = false;
        asio::steady_timer deadline;
        // Stays null until registration. Together with `Device::connection` it forms a cycle that
        // `Close` breaks.
        std::shared_ptr<Device> device; // set at registration
    };

    // One record per serial number. It outlives its connections, so a controller that reconnects
    // finds its row, stamp and resend count again.
    struct Device {
        DeviceRow row;
        std::shared_ptr<Connection> connection;
        bool online = false;
        int64_t lastHeard = 0;
        // The stamp of the data last queued or sent. A heartbeat reporting the same stamp needs no
        // resend.
        std::string stamp;
        uint8_t resends = 0;
        // At most one running job per device. `StartJobOn` refuses while this is set.
        std::shared_ptr<Job> job;
        // While it is set, `QueueOrStart` refuses and heartbeats make no decision.
        bool fileBusy = false; // its queued file is being read or written
        // The stamp of a heartbeat that came while a command ran; decided on
        // when the command ends.
        std::optional<std::string> pendingStamp;
    };

    struct Job {
        Job(asio::io_context& io)
            : timer(io)
        {
        }
        // SendOnly goes from Sending to its end. SendAndConfirm goes from Sending through
        // AwaitConfirm. BulkTransfer goes from Sending through AwaitStart, Pieces and AwaitDone.
        enum class Phase { Sending, AwaitConfirm, AwaitStart, Pieces, AwaitDone };
        uint64_t id = 0;
        WanJobType type = WanJobType::TimeCalibration;
        bool showStatus = false;
        Phase phase = Phase::Sending;
        Bytes envelope;
        std::optional<uint8_t> heartbeat; // a heartbeat setting's interval
        size_t piecesLeft = 0;
        // Raised on each `ArmJobTimer`, so a wait that was replaced finds a newer generation and
        // does nothing.
        uint64_t timerGeneration = 0;
        // Set once by `FinishJob`. Every later completion, reply or timeout for the job checks it
        // and stops.
        bool finished = false;
        asio::steady_timer timer;
        std::shared_ptr<Connection> connection;
        std::shared_ptr<Device> device;
    };

    // An empty clock falls back to system seconds.
    Impl(WanServerSettings s, DeviceStore* store, WanClock clock)
        : settings(std::move(s))
        , store(store)
        , clock(clock ? std::move(clock) : WanClock(SystemSeconds))
        , queue(settings.queueFolder)
    {
    }

    ~Impl() { Stop(); }

    // --- lifecycle (caller's thread) ---

    bool Start(Message* failure)
    {
        if (listening) {
            return true;
        }
        std::vector<std::shared_ptr<Device>> loaded;
        // Loaded on the caller's thread before binding. A load failure does not stop the start; it
        // is reported as an event once the loop runs.
        std::optional<Message> loadFailure = LoadDevices(loaded);

        loop.io.restart();
        acceptor.emplace(loop.io);
        asio::error_code ec;
        const auto fail = [&](const char* key) {
            acceptor->close(ec);
            acceptor.reset();
            if (failure) {
                *failure = MessageOf(key);
            }
            return false;
        };
        // An address that is not one cannot be bound; it never widens to
        // every address.
        const auto address = asio::ip::make_address(settings.host, ec);
        // A host string that is not an address fails here instead of binding to all addresses.
        if (ec) {
            return fail("FailedToBlind");
        }
        const tcp::endpoint endpoint(address, settings.port);
        acceptor->open(endpoint.protocol(), ec);
        if (ec) {
            return fail("FailedToCreateListeningSocket");
        }
        acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
        acceptor->bind(endpoint, ec);
        if (ec) {
            return fail("FailedToBlind");
        }
        acceptor->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            return fail("ListeningError");
        }
        // The port actually bound, which differs from the setting when that is 0.
        port = acceptor->local_endpoint(ec).port();
        // Work posted in an earlier session compares its saved `session` with this one and drops
        // itself.
        ++session;
        running = true;
        // Filled before `loop.Begin`, so the loop thread sees the records without a lock.
        for (auto& device : loaded) {
            devices[device->row.sn] = device;
        }
        detectTimer.emplace(loop.io);
        // The notifier and files threads start before the loop, so anything the loop posts to them
        // has a thread to run on.
        notifier.Begin();
        files.Begin();
        loop.Begin();
        listening = true;
        // Accepting and offline detection begin on the loop thread, as do all later changes to
        // loop state.
        asio::post(loop.io, [this, loadFailure] {
            if (loadFailure) {
                Notify(WanEvent::Kind::TableReadFailed, nullptr, loadFailure);
            }
            Accept();
            ArmDetection();
        });
        return true;
    }

    bool Stop()
    {
        if (!listening) {
            return true;
        }
        // `Shutdown` runs on the loop. `Finish` then waits for it and for everything queued behind
        // it, and only after that are the files and notifier threads drained, in that order.
        asio::post(loop.io, [this] { Shutdown(); });
        loop.Finish();
        files.Finish();
        // Data read or written after the shutdown is dropped: its handlers
        // find another session.
        notifier.Finish();
        // The acceptor and timer are destroyed only after the loop thread has joined, so no
        // handler can still use them.
        detectTimer.reset();
        acceptor.reset();
        listening = false;
        return true;
    }

    // --- calls from other threads ---

    // Runs `task` on the loop and returns its result; `fallback` when the
    // server does not run or does not answer in time.
    template<typename T> T Ask(std::function<void(std::function<void(T)>)> task, T fallback)
    {
        if (!listening) {
            return fallback;
        }
        auto promise = std::make_shared<std::promise<T>>();
        // Guards against `answer` being called twice, because a second `set_value` on the promise
        // would throw.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        std::future<T> future = promise->get_future();
        asio::post(loop.io, [task = std::move(task), promise, answered] {
            task([promise, answered](T value) {
                if (!answered->exchange(true)) {
                    promise->set_value(std::move(value));
                }
            });
        });
        // After a timeout the task may still run later. The shared promise and flag keep its late
        // answer harmless.
        if (future.wait_for(kCallerWait) != std::future_status::ready) {
            return fallback;
        }
        return future.get();
    }

    // --- the loop ---

    std::optional<Message> LoadDevices(std::vector<std::shared_ptr<Device>>& loaded)
    {
        if (!store) {
            return std::nullopt;
        }
        std::vector<DeviceRow> rows;
        Message failure;
        const bool complete = store->LoadAll(&rows, &failure);
        for (DeviceRow& row : rows) {
            auto device = std::make_shared<Device>();
            // The stamp of the data waiting in the queue folder, so that a
            // controller already holding it is not sent it again.
            Message ignored;
            // Read failures are ignored here. The device then has an empty stamp, so its first
            // heartbeat is compared against that.
            if (auto data = queue.Read(row.sn, &ignored)) {
                device->stamp = ScreenDataStamp(*data);
            }
            device->row = std::move(row);
            loaded.push_back(std::move(device));
        }
        // Rows read before the failure are still kept, and only the message is returned.
        if (!complete) {
            return failure;
        }
        return std::nullopt;
    }

    void Shutdown()
    {
        // Cleared first. `Close` then reports no `DeviceOffline`, accept and timer handlers stop,
        // and `FinishJob` posts no deferred heartbeat decision.
        running = false;
        asio::error_code ignored;
        acceptor->close(ignored);
        detectTimer->cancel();
        for (auto& [sn, device] : devices) {
            // Jobs end as failures before their connections close, so their failure status is
            // written to the table.
            if (device->job) {
                FinishJob(device->job, false);
            }
        }
        // Collected first, because `Close` erases from `unregistered` and resets
        // `device->connection`, which would disturb the loops over them.
        std::vector<std::shared_ptr<Connection>> open;
        for (auto& [sn, device] : devices) {
            if (device->connection) {
                open.push_back(device->connection);
            }
        }
        open.insert(open.end(), unregistered.begin(), unregistered.end());
        for (auto& connection : open) {
            Close(connection);
        }
        devices.clear();
        unregistered.clear();
    }

    void Accept()
    {
        acceptor->async_accept([this](asio::error_code ec, tcp::socket socket) {
            if (!running) {
                return;
            }
            // An accept error could repeat at once. The 100 ms timer keeps the loop from spinning,
            // and the shared pointer keeps the timer alive until it fires.
            if (ec) {
                // Out of descriptors or a connection reset before it was
                // taken: go on after a pause rather than spin.
                auto pause = std::make_shared<asio::steady_timer>(loop.io, std::chrono::milliseconds(100));
                pause->async_wait([this, pause](asio::error_code) {
                    if (running) {
                        Accept();
                    }
                });
                return;
            }
            // At the limit the socket is closed at once. With the default of 4096, the 4097th
            // unregistered connection is refused.
            if (unregistered.size() >= settings.limits.maxUnregistered) {
                socket.close(ec);
                Notify(WanEvent::Kind::ConnectionRefused, nullptr);
            } else {
                socket.set_option(tcp::no_delay(true), ec);
                auto connection = std::make_shared<Connection>(
                    loop.io, std::move(socket), settings.limits.maxInboundEnvelope);
                unregistered.insert(connection);
                connection->deadline.expires_after(settings.timings.registrationDeadline);
                // Cancelled by registration or `Close`, which gives an error and skips the close.
                // The `device` check covers a registration that raced with expiry.
                connection->deadline.async_wait([this, connection](asio::error_code error) {
                    if (!error && !connection->closed && !connection->device) {
                        Notify(WanEvent::Kind::RegistrationTimedOut, nullptr);
                        Close(connection);
                    }
                });
                Read(connection);
            }
            // Re-armed after every accepted or refused connection, so the acceptor keeps
            // listening.
            Accept();
        });
    }

    void Read(const std::shared_ptr<Connection>& connection)
    {
        // The next read is armed only after every envelope from this one was handled, so `buffer`
        // is never overwritten while in use.
        connection->socket.async_read_some(
            asio::buffer(connection->buffer), [this, connection](asio::error_code ec, size_t size) {
                if (connection->closed) {
                    return;
                }
                if (ec) {
                    Close(connection);
                    return;
                }
                for (const Bytes& envelope :
                    connection->decoder.Feed(ByteView(connection->buffer.data(), size))) {
                    OnEnvelope(connection, envelope);
                    // Handling an envelope can close this connection, for instance when
                    // acknowledgements go over their bound. The rest of the batch is then dropped
                    // and no read is re-armed.
                    if (connection->closed) {
                        return;
                    }
                }
                Read(connection);
            });
    }

    // Queues `bytes` behind the connection's pending writes. Acknowledgements
    // (no job) are bounded: a peer that does not read is closed.
    void Send(const std::shared_ptr<Connection>& connection, Bytes bytes, std::function<void(bool)> done = {},
        uint64_t jobId = 0)
    {
        if (connection->closed) {
            return;
        }
        if (jobId == 0) {
            // For example, with a bound of 65536 and 65530 bytes pending, a 10-byte
            // acknowledgement closes the connection instead of being queued.
            if (connection->pendingReplyBytes + bytes.size() > settings.limits.maxPendingReplies) {
                Close(connection);
                return;
            }
            connection->pendingReplyBytes += bytes.size();
        }
        connection->writes.push_back(
            { std::make_shared<const Bytes>(std::move(bytes)), std::move(done), jobId });
        // Only one write is in flight at a time. Later writes wait in order and start from the
        // completion handler.
        if (!connection->writing) {
            WriteNext(connection);
        }
    }

    void WriteNext(const std::shared_ptr<Connection>& connection)
    {
        connection->writing = true;
        // A copy of the shared pointer, so the buffer passed to `async_write` stays valid even if
        // `writes` is cleared meanwhile.
        const auto bytes = connection->writes.front().bytes;
        asio::async_write(
            connection->socket, asio::buffer(*bytes), [this, connection, bytes](asio::error_code ec, size_t) {
                // `Close` already cleared `writes` and reset the counter's meaning, so the front
                // must not be touched.
                if (connection->closed) {
                    return;
                }
                Connection::Pending written = std::move(connection->writes.front());
                connection->writes.pop_front();
                if (written.jobId == 0) {
                    // Only acknowledgements were counted in `Send`, so only they are taken off
                    // again.
                    connection->pendingReplyBytes -= written.bytes->size();
                }
                if (ec) {
                    Close(connection);
                    return;
                }
                if (written.done) {
                    // `done` can queue more writes, finish the job and drop its writes, or close
                    // the connection, so the state is checked again below.
                    written.done(true);
                }
                if (connection->closed) {
                    return;
                }
                if (connection->writes.empty()) {
                    connection->writing = false;
                } else {
                    WriteNext(connection);
                }
            });
    }

    // Drops the writes of a job that ended, except one already on its way.
    void DropJobWrites(const std::shared_ptr<Connection>& connection, uint64_t jobId)
    {
        auto& writes = connection->writes;
        // While `writing` is set the front entry is the one `async_write` is using, so it is kept
        // even if it belongs to the job.
        const auto first = writes.begin() + (connection->writing && !writes.empty() ? 1 : 0);
        writes.erase(std::remove_if(first, writes.end(), [jobId](const auto& w) { return w.jobId == jobId; }),
            writes.end());
    }

    void Close(const std::shared_ptr<Connection>& connection)
    {
        if (connection->closed) {
            return;
        }
        // Marked before anything else, so handlers that complete later and the calls made below
        // see a closed connection and return.
        connection->closed = true;
        asio::error_code ignored;
        connection->socket.close(ignored);
        connection->deadline.cancel();
        connection->writes.clear();
        unregistered.erase(connection);
        const auto device = connection->device;
        if (!device) {
            return;
        }
        // A job bound to this connection fails. A job that a takeover left on another connection
        // is not touched.
        if (device->job && device->job->connection == connection) {
            FinishJob(device->job, false);
        }
        // After a takeover, the device already points at the new connection, so closing the old
        // one leaves it online.
        if (device->connection == connection) {
            device->connection.reset();
            device->online = false;
            if (running) {
                Notify(WanEvent::Kind::DeviceOffline, device);
            }
        }
        // Breaks the cycle between connection and device, so neither keeps the other alive.
        connection->device.reset();
    }

    void OnEnvelope(const std::shared_ptr<Connection>& connection, const Bytes& envelope)
    {
        Inbound inbound = ClassifyEnvelope(envelope);
        switch (inbound.kind) {
        case Inbound::Kind::Registration:
            OnRegistration(connection, inbound.serialNumber);
            break;
        case Inbound::Kind::Heartbeat:
            OnHeartbeat(connection, inbound.stamp);
            break;
        case Inbound::Kind::Reply:
            // A reply counts only for a job on the same connection. A late reply on a replaced
            // connection is dropped.
            if (const auto& device = connection->device;
                device && device->job && device->job->connection == connection) {
                OnJobReply(device->job, inbound.command, inbound.payload);
            }
            break;
        case Inbound::Kind::Ignored:
            break;
        }
    }

    void OnRegistration(const std::shared_ptr<Connection>& connection, const Bytes& sn)
    {
        if (connection->device) {
            return; // a connection registers once
        }
        unregistered.erase(connection);
        connection->deadline.cancel();
        // `operator[]` creates an empty slot for an unknown serial number, which is then filled
        // with a new record using the default heartbeat.
        auto& slot = devices[sn];
        if (!slot) {
            slot = std::make_shared<Device>();
            slot->row.sn = sn;
            slot->row.heartbeatSeconds = settings.defaultHeartbeat;
        }
        const std::shared_ptr<Device> device = slot;
        const std::shared_ptr<Connection> previous = device->connection;
        device->connection = connection;
        connection->device = device;
        // The old connection is closed after the device was moved to the new one, so `Close` sees
        // a device that is not its own and does not report it offline.
        if (previous && previous != connection) {
            // Takeover: the controller came back on a new connection; the old
            // one (and a job on it) ends, the record stays.
            Close(previous);
        }
        device->online = true;
        if (device->row.name.isEmpty()) {
            device->row.name = TextOfSerialNumber(sn);
        }
        device->lastHeard = clock();
        Notify(WanEvent::Kind::DeviceOnline, device);
        // Each registration starts a clock calibration with the current time, with no status
        // shown, so the device's row status is left alone.
        StartJobOn(device, WanJobType::TimeCalibration,
            link::BuildTimeCalibrationFrame(link::LocalCalendarTime(static_cast<std::time_t>(clock())),
                link::WeekdayNumbering::MondayOne),
            false);
        if (store) {
            Message failure;
            // The row is written only if the table has none yet, so the name and status of a known
            // controller are not overwritten.
            if (!store->InsertIfAbsent(device->row, &failure)) {
                Notify(WanEvent::Kind::TableWriteFailed, device, failure);
            }
        }
    }

    void OnHeartbeat(const std::shared_ptr<Connection>& connection, const std::string& stamp)
    {
        const std::shared_ptr<Device> device = connection->device;
        if (!device) {
            return; // not registered
        }
        device->lastHeard = clock();
        // Every heartbeat from a registered controller is acknowledged, and the acknowledgement
        // counts toward `maxPendingReplies`.
        Send(connection, HeartbeatAcknowledgement(device->row.sn));
        if (device->job || device->fileBusy) {
            // A transfer decides what the controller holds; after a command
            // (the registration's clock calibration) the heartbeat counts.
            if (device->job && ProcedureOf(device->job->type) != JobProcedure::BulkTransfer) {
                device->pendingStamp = stamp;
            }
            return;
        }
        DecideOnHeartbeatOf(device, stamp);
    }

    void DecideOnHeartbeatOf(const std::shared_ptr<Device>& device, const std::string& stamp)
    {
        const HeartbeatAction action
            = DecideOnHeartbeat(device->row.sendStatus, stamp, device->stamp, device->resends);
        if (action == HeartbeatAction::Nothing) {
            return;
        }
        if (action == HeartbeatAction::Resend) {
            // Counted before the send, so a controller that keeps reporting another stamp gets at
            // most `kMaxResends` resends.
            ++device->resends;
        }
        SendQueuedData(device);
    }

    // Reads the controller's queued file off the loop, then starts the data
    // job with it.
    void SendQueuedData(const std::shared_ptr<Device>& device)
    {
        device->fileBusy = true;
        const uint64_t current = session;
        // The read runs on the files thread and then posts back to the loop. The device is
        // captured by shared pointer, so it stays valid even if `Shutdown` cleared the map.
        asio::post(files.io, [this, device, current] {
            Message failure;
            std::optional<Bytes> data = queue.Read(device->row.sn, &failure);
            asio::post(loop.io, [this, device, current, data = std::move(data)]() mutable {
                // A stop or restart happened meanwhile, and the result belongs to an earlier
                // session.
                if (current != session || !running) {
                    return;
                }
                device->fileBusy = false;
                if (!data) {
                    // A queued file that cannot be read turns the status into a failed send, which
                    // is written to the table.
                    CommitStatus(device, SendStatus::SendFailed);
                    return;
                }
                // The controller went offline or another job started while the file was read, so
                // nothing is sent now. The next heartbeat decides again.
                if (!device->online || device->job) {
                    return;
                }
                device->stamp = ScreenDataStamp(*data);
                CommitStatus(device, SendStatus::DataJobStarted);
                StartJobOn(device, WanJobType::ScreenData, std::move(*data), true);
            });
        });
    }

    void QueueOrStart(
        const Bytes& sn, const QString& screenName, Bytes data, std::function<void(bool)> answer)
    {
        // The same 1..40-byte bound as registration, so no record is made for a serial number no
        // controller could register with.
        if (sn.empty() || sn.size() > kMaxSerialNumber) {
            answer(false);
            return;
        }
        auto& slot = devices[sn];
        if (!slot) {
            auto device = std::make_shared<Device>();
            device->row.sn = sn;
            device->row.name = TextOfSerialNumber(sn);
            device->row.heartbeatSeconds = settings.defaultHeartbeat;
            Message failure;
            // When the table refuses a new row, the slot created by `operator[]` is removed again,
            // so no record exists without a row.
            if (store && !store->InsertIfAbsent(device->row, &failure)) {
                devices.erase(sn);
                Notify(WanEvent::Kind::TableWriteFailed, device, failure);
                answer(false);
                return;
            }
            slot = device;
        }
        const std::shared_ptr<Device> device = slot;
        // A running job or a file operation in progress refuses the call instead of queueing
        // behind it.
        if (device->job || device->fileBusy) {
            answer(false);
            return;
        }
        device->fileBusy = true;
        const uint64_t current = session;
        asio::post(files.io, [this, device, current, screenName, data = std::move(data), answer]() mutable {
            Message failure;
            const bool written = queue.Write(device->row.sn, data, &failure);
            asio::post(loop.io,
                [this, device, current, screenName, data = std::move(data), answer, written,
                    failure]() mutable {
                    // Every path calls `answer` exactly once, even a stale session, so `Ask` does
                    // not wait for its timeout.
                    if (current != session || !running) {
                        answer(false);
                        return;
                    }
                    device->fileBusy = false;
                    if (!written) {
                        Notify(WanEvent::Kind::QueueFileFailed, device, failure);
                        answer(false);
                        return;
                    }
                    answer(Queued(device, screenName, std::move(data)));
                });
        });
    }

    bool Queued(const std::shared_ptr<Device>& device, const QString& screenName, Bytes data)
    {
        DeviceRow row = device->row;
        row.sendContent = screenName;
        // An idle online controller gets the data at once. The status goes to `DataJobStarted`
        // without a table write, and the job's outcome is written when it ends.
        if (device->online && device->connection && !device->job) {
            device->row.sendContent = screenName;
            device->stamp = ScreenDataStamp(data);
            device->resends = 0;
            CommitStatus(device, SendStatus::DataJobStarted);
            return StartJobOn(device, WanJobType::ScreenData, std::move(data), true);
        }
        row.sendStatus = SendStatus::Queued;
        // Offline or busy: the row becomes Queued. The stamp and resend count change only once the
        // table has taken it, so a refused write leaves the device as before.
        if (!CommitRow(device, row, true)) {
            return false;
        }
        device->stamp = ScreenDataStamp(data);
        device->resends = 0;
        return true;
    }

    // Makes `row` the device's after the table took it; a refused write
    // leaves the device as it was and is reported.
    bool CommitRow(const std::shared_ptr<Device>& device, const DeviceRow& row, bool write)
    {
        Message failure;
        // With `write` false, or with no store, the row is taken without touching the table.
        // Listeners are told in both cases.
        if (write && store && !store->Update(row, &failure)) {
            Notify(WanEvent::Kind::TableWriteFailed, device, failure);
            return false;
        }
        device->row = row;
        Notify(WanEvent::Kind::SendStatusChanged, device);
        return true;
    }

    // A status change is kept in the table, except the short-lived start of
    // a data job (the job's outcome follows at once).
    bool CommitStatus(const std::shared_ptr<Device>& device, SendStatus status)
    {
        DeviceRow row = device->row;
        row.sendStatus = status;
        return CommitRow(device, row, status != SendStatus::DataJobStarted);
    }

    bool StartJobOn(const std::shared_ptr<Device>& device, WanJobType type, Bytes payload, bool showStatus)
    {
        // The serial number must be non-empty because it addresses the envelope. A device whose
        // connection dropped has `online` false.
        if (!running || !device->online || !device->connection || device->job || device->row.sn.empty()) {
            return false;
        }
        // The envelope value is the job type's low byte; for example, Brightness 0x0210 is sent as
        // 0x10.
        auto envelope = BuildEnvelopeFromBytes(
            device->row.sn, {}, payload, static_cast<uint8_t>(static_cast<uint16_t>(type) & 0xFF));
        if (!envelope) {
            return false;
        }
        auto job = std::make_shared<Job>(loop.io);
        job->id = ++lastJobId;
        job->type = type;
        job->showStatus = showStatus;
        job->envelope = std::move(envelope).value();
        job->connection = device->connection;
        job->device = device;
        if (type == WanJobType::HeartbeatSetting) {
            // Kept so that the table's heartbeat is updated only when the setting is confirmed.
            job->heartbeat = HeartbeatOfSettingPayload(payload);
        }
        device->job = job;
        const bool bulk = ProcedureOf(type) == JobProcedure::BulkTransfer;
        if (showStatus || bulk) {
            // Shown while the job runs and kept when it fails.
            device->row.sendStatus = FailureStatusOf(type);
        }
        if (!bulk) {
            // A command envelope must be written within `pieceWritable`. `OnCommandWritten` then
            // moves to the confirm wait or ends the job.
            ArmJobTimer(job, settings.timings.pieceWritable);
            Send(
                job->connection, job->envelope, [this, job](bool) { OnCommandWritten(job); }, job->id);
            return true;
        }
        auto start = BuildEnvelopeFromBytes(
            device->row.sn, {}, TransferStartPayload(type), TransferStartCommand(type));
        ArmJobTimer(job, settings.timings.pieceWritable);
        Send(
            job->connection, std::move(start).value(),
            [this, job](bool) {
                // The phase check keeps a reply that arrived before this completion from being
                // undone. `OnJobReply` may already have moved on to the pieces.
                if (!job->finished && job->phase == Job::Phase::Sending) {
                    job->phase = Job::Phase::AwaitStart;
                    ArmJobTimer(job, settings.timings.start);
                }
            },
            job->id);
        return true;
    }

    void OnCommandWritten(const std::shared_ptr<Job>& job)
    {
        // A reply handled before this write completion may have ended the job or changed its
        // phase.
        if (job->finished || job->phase != Job::Phase::Sending) {
            return;
        }
        if (ProcedureOf(job->type) == JobProcedure::SendOnly) {
            FinishJob(job, true);
            return;
        }
        job->phase = Job::Phase::AwaitConfirm;
        ArmJobTimer(job, settings.timings.confirm);
    }

    // A reply may be read before the completion of the write it answers
    // was handled: a reply while sending counts as the answer to what was
    // sent.
    void OnJobReply(std::shared_ptr<Job> job, uint8_t command, const Bytes& payload)
    {
        const JobProcedure procedure = ProcedureOf(job->type);
        // A bulk job waits for the start value until its pieces begin, and for its own value after
        // that.
        const bool awaitsStart = procedure == JobProcedure::BulkTransfer
            && (job->phase == Job::Phase::Sending || job->phase == Job::Phase::AwaitStart);
        const auto ownValue = static_cast<uint8_t>(static_cast<uint16_t>(job->type) & 0xFF);
        if (!AnswersJob(command, awaitsStart ? TransferStartCommand(job->type) : ownValue)) {
            return;
        }
        // A one-byte payload confirms; any other length ends the wait as a failure.
        const bool confirmed = payload.size() == 1;
        switch (job->phase) {
        case Job::Phase::Sending:
            // A SendOnly job awaits no reply; it ends when its write completes.
            if (procedure == JobProcedure::SendOnly) {
                break; // nothing awaited
            }
            [[fallthrough]];
        case Job::Phase::AwaitConfirm:
        case Job::Phase::AwaitStart:
            // A confirmed start reply begins the pieces. Any other reply in these phases ends the
            // job, successfully only when confirmed.
            if (procedure == JobProcedure::BulkTransfer && confirmed) {
                SendPieces(job);
            } else {
                FinishJob(job, confirmed);
            }
            break;
        case Job::Phase::Pieces:
        case Job::Phase::AwaitDone:
            FinishJob(job, confirmed);
            break;
        }
    }

    // The job's envelope in pieces of the packet size; each must be taken
    // within the piece wait.
    void SendPieces(const std::shared_ptr<Job>& job)
    {
        job->phase = Job::Phase::Pieces;
        const ByteView envelope(job->envelope);
        const std::vector<size_t> sizes
            = PieceSizes(envelope.size(), static_cast<size_t>(std::max(1, settings.packetSize)));
        job->piecesLeft = sizes.size();
        ArmJobTimer(job, settings.timings.pieceWritable);
        size_t at = 0;
        // All pieces are queued at once. Each write completion re-arms the timer, so the limit
        // applies to each piece and not to the whole transfer.
        for (const size_t size : sizes) {
            const ByteView piece = envelope.subspan(at, size);
            at += size;
            Send(
                job->connection, Bytes(piece.begin(), piece.end()),
                [this, job](bool) {
                    if (job->finished) {
                        return;
                    }
                    if (--job->piecesLeft > 0) {
                        ArmJobTimer(job, settings.timings.pieceWritable);
                    } else {
                        job->phase = Job::Phase::AwaitDone;
                        ArmJobTimer(job, settings.timings.done);
                    }
                },
                job->id);
        }
    }

    void ArmJobTimer(const std::shared_ptr<Job>& job, link::Millis wait)
    {
        const uint64_t generation = ++job->timerGeneration;
        job->timer.expires_after(wait);
        job->timer.async_wait([this, job, generation](asio::error_code ec) {
            // Cancelling or re-arming gives an error or a newer generation, so only the latest
            // wait, expiring normally, fails the job.
            if (!ec && !job->finished && job->timerGeneration == generation) {
                FinishJob(job, false);
            }
        });
    }

    void FinishJob(std::shared_ptr<Job> job, bool success)
    {
        if (job->finished) {
            return;
        }
        job->finished = true;
        job->timer.cancel();
        if (!job->connection->closed) {
            // Pieces not yet written are dropped, so a failed transfer stops sending at once. On a
            // closed connection, `Close` already cleared the writes.
            DropJobWrites(job->connection, job->id);
        }
        const std::shared_ptr<Device> device = job->device;
        if (device->job == job) {
            device->job.reset();
        }
        const bool bulk = ProcedureOf(job->type) == JobProcedure::BulkTransfer;
        if (bulk) {
            // A long transfer may have kept heartbeats from being handled, so the clock restarts
            // here and offline detection does not close the controller at once.
            device->lastHeard = clock();
        }
        if (job->showStatus || bulk) {
            DeviceRow row = device->row;
            row.sendStatus = success ? SuccessStatusOf(job->type) : FailureStatusOf(job->type);
            if (success && job->heartbeat) {
                row.heartbeatSeconds = *job->heartbeat;
            }
            // The outcome goes to the table. A refused write is reported by `CommitRow` and does
            // not change the job's result.
            CommitRow(device, row, true);
        }
        // Break the cycle device -> job -> device.
        job->device.reset();
        std::optional<std::string> pending = std::exchange(device->pendingStamp, std::nullopt);
        // A heartbeat kept during a command is decided later on the loop, after this job's state
        // is fully cleared. It is re-checked then, because another job or file read may have
        // started.
        if (pending && !bulk && running) {
            const uint64_t current = session;
            asio::post(loop.io, [this, device, current, stamp = std::move(*pending)] {
                if (current == session && running && device->online && !device->job && !device->fileBusy) {
                    DecideOnHeartbeatOf(device, stamp);
                }
            });
        }
    }

    void ArmDetection()
    {
        detectTimer->expires_after(settings.timings.detectionInterval);
        // Re-arms itself after each check until the timer is cancelled or the server stops.
        detectTimer->async_wait([this](asio::error_code ec) {
            if (ec || !running) {
                return;
            }
            DetectOffline();
            ArmDetection();
        });
    }

    // A controller without a running job that was silent for more than
    // twice its heartbeat is offline; its connection is closed.
    void DetectOffline()
    {
        const int64_t now = clock();
        std::vector<std::shared_ptr<Connection>> silent;
        for (auto& [sn, device] : devices) {
            // For example, with a heartbeat of 30 s and `lastHeard` at 100, the controller is
            // closed at 161 but not at 160. A device with a running job is never closed here.
            if (device->online && !device->job && device->connection
                && now - device->lastHeard > 2 * int64_t { device->row.heartbeatSeconds }) {
                silent.push_back(device->connection);
            }
        }
        // Closed after the scan, so the map is not being walked while `Close` changes device
        // records.
        for (auto& connection : silent) {
            Close(connection);
        }
    }

    WanDeviceState Snapshot(const Device& device) const
    {
        return { device.row, device.online, device.job != nullptr, device.stamp, device.resends,
            device.lastHeard };
    }

    void Notify(
        WanEvent::Kind kind, const std::shared_ptr<Device>& device, std::optional<Message> failure = {})
    {
        // The event carries a copy of the device state taken on the loop, so listeners never touch
        // loop-owned records.
        WanEvent event { kind, device ? Snapshot(*device) : WanDeviceState {}, std::move(failure) };
        asio::post(notifier.io, [this, event = std::move(event)] {
            std::vector<std::function<void(const WanEvent&)>> targets;
            {
                std::lock_guard lock(listenersLock);
                // The list is copied under the lock and called outside it, so a listener may call
                // `AddListener` without deadlocking.
                targets = listeners;
            }
            for (const auto& listener : targets) {
                listener(event);
            }
        });
    }

    WanServerSettings settings;
    DeviceStore* store;
    WanClock clock;
    QueueFolder queue;

    std::mutex listenersLock;
    std::vector<std::function<void(const WanEvent&)>> listeners;

    LoopThread loop; // the connections, the device records and the jobs
    LoopThread files; // reads and writes of the queue folder
    LoopThread notifier; // calls the listeners
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> detectTimer;
    // Atomic because other threads read it through `IsListening`, `Ask` and `Port`.
    std::atomic<bool> listening { false };
    std::atomic<uint16_t> port { 0 };

    // Loop only.
    bool running = false;
    // Raised by each `Start`. Work posted to the files thread compares its saved copy with this
    // value before touching devices.
    uint64_t session = 0;
    uint64_t lastJobId = 0;
    std::map<Bytes, std::shared_ptr<Device>> devices;
    // Holds each accepted connection until it registers or closes, which keeps it alive and lets
    // `maxUnregistered` be enforced.
    std::set<std::shared_ptr<Connection>> unregistered;
};

WanServer::WanServer(WanServerSettings settings, DeviceStore* store, WanClock clock)
    : impl_(std::make_unique<Impl>(std::move(settings), store, std::move(clock)))
{
}

WanServer::~WanServer() = default;

void WanServer::AddListener(std::function<void(const WanEvent&)> listener)
{
    // Callable from any thread, before or after `Start`. The new listener receives only events
    // posted afterwards.
    std::lock_guard lock(impl_->listenersLock);
    impl_->listeners.push_back(std::move(listener));
}

bool WanServer::Start(Message* failure)
{
    return impl_->Start(failure);
}

bool WanServer::Stop()
{
    return impl_->Stop();
}

bool WanServer::IsListening() const
{
    return impl_->listening;
}

uint16_t WanServer::Port() const
{
    return impl_->port;
}

std::vector<WanDeviceState> WanServer::Devices()
{
    Impl& impl = *impl_;
    // Gives an empty list when the server does not run or the loop does not answer within 60 s.
    return impl.Ask<std::vector<WanDeviceState>>(
        [&impl](std::function<void(std::vector<WanDeviceState>)> answer) {
            std::vector<WanDeviceState> states;
            for (const auto& [sn, device] : impl.devices) {
                states.push_back(impl.Snapshot(*device));
            }
            answer(std::move(states));
        },
        {});
}

std::optional<WanDeviceState> WanServer::FindDevice(const link::Bytes& serialNumber)
{
    Impl& impl = *impl_;
    return impl.Ask<std::optional<WanDeviceState>>(
        [&impl, serialNumber](std::function<void(std::optional<WanDeviceState>)> answer) {
            const auto found = impl.devices.find(serialNumber);
            // A serial number without a record gives nothing; so does a stopped or unanswering
            // server.
            answer(found == impl.devices.end()
                    ? std::nullopt
                    : std::optional<WanDeviceState>(impl.Snapshot(*found->second)));
        },
        std::nullopt);
}

bool WanServer::QueueOrStart(const link::Bytes& serialNumber, const QString& screenName, link::Bytes data)
{
    Impl& impl = *impl_;
    return impl.Ask<bool>(
        [&impl, serialNumber, screenName, data = std::move(data)](std::function<void(bool)> answer) mutable {
            // The answer comes only after the files thread wrote the queue file and the loop
            // queued or started the data.
            impl.QueueOrStart(serialNumber, screenName, std::move(data), std::move(answer));
        },
        false);
}

bool WanServer::StartJob(
    const link::Bytes& serialNumber, WanJobType type, link::Bytes payload, bool showStatus)
{
    Impl& impl = *impl_;
    return impl.Ask<bool>(
        [&impl, serialNumber, type, payload = std::move(payload), showStatus](
            std::function<void(bool)> answer) mutable {
            const auto found = impl.devices.find(serialNumber);
            // An unknown serial number gives false without creating a record, unlike
            // `QueueOrStart`.
            answer(found != impl.devices.end()
                && impl.StartJobOn(found->second, type, std::move(payload), showStatus));
        },
        false);
}

void WanServer::DetectOfflineNow()
{
    Impl& impl = *impl_;
    impl.Ask<bool>(
        [&impl](std::function<void(bool)> answer) {
            // Runs the same check as the timer at once, on the loop thread, and waits for it to
            // complete.
            impl.DetectOffline();
            answer(true);
        },
        false);
}

} // namespace kavet::wan
