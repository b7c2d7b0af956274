// Many controllers on one WAN server: the built kavetled-cli runs
// `wan-server` as a child process on 127.0.0.1, and N simulated controllers
// (each with its own connection, served by a few client threads on epoll)
// register and then send heartbeats at a fixed interval. Printed per N: the
// connections held, the heartbeat acknowledgement latency (p50, p99, max)
// and the server's memory per connection (its VmRSS before the controllers
// connect and after they have all registered and sent their heartbeats).
//
//   bench_wan [--cli PATH] [--interval-ms MS] [--rounds R] [--threads T] [N...]
//
// Defaults: the kavetled-cli of this build, 10000 ms (six times the rate of
// the controllers' own default of 60 s), 3 rounds, 2 threads, N = 10000 and
// 50000. The heartbeats report no content stamp, so the server only
// acknowledges them: what is measured is the path every heartbeat takes.
// Target at N = 10000: p99 under 10 ms and no connection lost. An N the
// descriptor limit cannot hold (the server inherits the bench's) is
// reported as not run.

#include "wan/Envelope.h"
#include "wan/EnvelopeStreamDecoder.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using kavet::link::Bytes;

constexpr uint8_t kRegistration = 0x02;
constexpr uint8_t kHeartbeat = 0x18;
constexpr double kTargetP99Ms = 10.0;
constexpr int kTargetN = 10000;
// Controllers per source address: well inside the ephemeral port range.
constexpr int kPerSourceAddress = 20000;
// Connections that may be connecting or registering at once: the server
// closes unregistered connections above its own cap.
constexpr int kMaxInFlightPerThread = 400;
// Bounds of every phase.
constexpr auto kReadyTimeout = std::chrono::seconds(30);
constexpr auto kRegisterTimeout = std::chrono::seconds(240);
constexpr auto kDrainTimeout = std::chrono::seconds(5);
constexpr auto kStopTimeout = std::chrono::seconds(10);

struct Options {
    std::string cli = KAVETLED_CLI;
    int intervalMs = 10000;
    int rounds = 3;
    int threads = 2;
    std::vector<int> counts;
};

// ---- the server as a child process ---------------------------------------

class ServerProcess {
public:
    ~ServerProcess() { Stop(); }

    // Starts the server and reads its READY line; false with `error` set.
    bool Start(const std::string& cli, const QString& home, std::string& error)
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            error = std::strerror(errno);
            return false;
        }
        const std::string homeArg = home.toStdString();
        const std::string db = (home + QStringLiteral("/Network.sqlite")).toStdString();
        const std::string errLog = (home + QStringLiteral("/server.err")).toStdString();
        std::vector<std::string> args { cli, "--home", homeArg, "wan-server", "--listen", "127.0.0.1:0",
            "--db", db };
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(
            &actions, STDERR_FILENO, errLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned = ::posix_spawn(&pid_, cli.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            pid_ = -1;
            error = "cannot start " + cli + ": " + std::strerror(spawned);
            return false;
        }
        out_ = out[0];
        errLog_ = errLog;
        if (!ReadReady(error)) {
            return false;
        }
        // The server's log lines are read and dropped so that it never
        // blocks on a full pipe.
        drain_ = std::thread([fd = out_] {
            char buffer[65536];
            while (::read(fd, buffer, sizeof buffer) > 0) { }
        });
        return true;
    }

    int Port() const { return port_; }

    // VmRSS of the server in KiB; 0 when it cannot be read.
    long ResidentKiB() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) {
                return std::strtol(line.c_str() + 6, nullptr, 10);
            }
        }
        return 0;
    }

    // SIGTERM, then SIGKILL when it has not ended in time.
    void Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            const auto deadline = Clock::now() + kStopTimeout;
            int status = 0;
            while (::waitpid(pid_, &status, WNOHANG) == 0) {
                if (Clock::now() > deadline) {
                    std::fprintf(stderr, "the server did not stop within %lld s; killed\n",
                        static_cast<long long>(std::chrono::seconds(kStopTimeout).count()));
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            pid_ = -1;
        }
        if (drain_.joinable()) {
            drain_.join();
        }
        if (out_ >= 0) {
            ::close(out_);
            out_ = -1;
        }
    }

    // The end of the server's error output, for a failure report.
    std::string ErrorTail() const
    {
        std::ifstream in(errLog_);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
    }

private:
    bool ReadReady(std::string& error)
    {
        std::string line;
        const auto deadline = Clock::now() + kReadyTimeout;
        while (line.size() < 4096) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p { out_, POLLIN, 0 };
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) {
                error = "no READY line from the server in time";
                return false;
            }
            char c = 0;
            if (::read(out_, &c, 1) != 1) {
                error = "the server ended before it was ready: " + ErrorTail();
                return false;
            }
            if (c != '\n') {
                line += c;
                continue;
            }
            const std::string prefix = "READY {\"port\": ";
            if (line.rfind(prefix, 0) == 0) {
                port_ = std::atoi(line.c_str() + prefix.size());
                return port_ > 0;
            }
            line.clear();
        }
        error = "the server's first line is too long";
        return false;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string errLog_;
    std::thread drain_;
};

// ---- simulated controllers ------------------------------------------------

Bytes EnvelopeOf(const Bytes& sn, const Bytes& payload, uint8_t command)
{
    auto built = kavet::wan::BuildEnvelopeFromBytes(sn, {}, payload, command);
    return built ? *built : Bytes {};
}

struct Controller {
    int fd = -1;
    Bytes sn;
    bool connected = false;
    bool registered = false;
    bool lost = false;
    bool awaitingAck = false;
    Clock::time_point sentAt;
    std::unique_ptr<kavet::wan::EnvelopeStreamDecoder> decoder;
};

struct Tally {
    int held = 0;
    int connectFailed = 0;
    int notRegistered = 0;
    int lost = 0;
    uint64_t heartbeats = 0;
    uint64_t acknowledged = 0;
    uint64_t writeFailures = 0;
    std::vector<uint32_t> latencyUs;
};

// One client thread: its own epoll instance and its share of the
// controllers, index `first` + k * `step`.
class ClientThread {
public:
    ClientThread(int port, int first, int step, int total)
        : port_(port)
    {
        for (int i = first; i < total; i += step) {
            Controller c;
            char sn[32];
            std::snprintf(sn, sizeof sn, "BENCH%07d", i);
            c.sn.assign(sn, sn + std::strlen(sn));
            c.decoder = std::make_unique<kavet::wan::EnvelopeStreamDecoder>(4096);
            controllers_.push_back(std::move(c));
            indexes_.push_back(i);
        }
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    }

    ~ClientThread()
    {
        for (Controller& c : controllers_) {
            if (c.fd >= 0) {
                ::close(c.fd);
            }
        }
        ::close(epoll_);
    }

    // Connects and registers every controller, at most a few at a time.
    void Register(Clock::time_point deadline)
    {
        size_t next = 0;
        int inFlight = 0;
        int done = 0;
        const int total = int(controllers_.size());
        while (done < total && Clock::now() < deadline) {
            while (inFlight < kMaxInFlightPerThread && next < controllers_.size()) {
                if (Connect(next)) {
                    ++inFlight;
                } else {
                    ++done;
                }
                ++next;
            }
            const int settled = Poll(10);
            inFlight -= settled;
            done += settled;
        }
    }

    // Heartbeats at a fixed interval, spread evenly over it, for `rounds`
    // rounds; then waits for the outstanding acknowledgements.
    void Heartbeats(std::chrono::milliseconds interval, int rounds)
    {
        const size_t n = controllers_.size();
        const auto start = Clock::now();
        const auto spacing = n ? interval / double(n) : interval / 1.0;
        const Bytes payload { 0x00 };
        for (int round = 0; round < rounds; ++round) {
            for (size_t k = 0; k < n; ++k) {
                const auto due
                    = start + round * interval + std::chrono::duration_cast<Clock::duration>(spacing * k);
                // Waits (rounded up to whole milliseconds, never spinning)
                // while handling acknowledgements; heartbeats that fell due
                // meanwhile go out together.
                while (Clock::now() < due) {
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
                    Poll(int(std::clamp<long long>(left.count(), 1, 5)));
                }
                Controller& c = controllers_[k];
                if (!c.registered || c.lost || c.awaitingAck) {
                    continue;
                }
                const Bytes heartbeat = EnvelopeOf(c.sn, payload, kHeartbeat);
                c.sentAt = Clock::now();
                if (::send(c.fd, heartbeat.data(), heartbeat.size(), MSG_NOSIGNAL)
                    != ssize_t(heartbeat.size())) {
                    ++tally_.writeFailures;
                    continue;
                }
                c.awaitingAck = true;
                ++tally_.heartbeats;
            }
        }
        const auto deadline = Clock::now() + kDrainTimeout;
        while (Clock::now() < deadline
            && std::any_of(controllers_.begin(), controllers_.end(),
                [](const Controller& c) { return c.awaitingAck && !c.lost; })) {
            Poll(10);
        }
    }

    void Count()
    {
        for (const Controller& c : controllers_) {
            if (!c.connected) {
                ++tally_.connectFailed;
            } else if (c.lost) {
                ++tally_.lost;
            } else if (!c.registered) {
                ++tally_.notRegistered;
            } else {
                ++tally_.held;
            }
        }
    }

    Tally& Result() { return tally_; }

private:
    bool Connect(size_t k)
    {
        Controller& c = controllers_[k];
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c.fd < 0) {
            return false;
        }
        const int one = 1;
        ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Several loopback source addresses when one address's ephemeral
        // ports would run out; the port is chosen at connect.
        ::setsockopt(c.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK + uint32_t(indexes_[k] / kPerSourceAddress));
        sockaddr_in server {};
        server.sin_family = AF_INET;
        server.sin_port = htons(uint16_t(port_));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(c.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
            || (::connect(c.fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0
                && errno != EINPROGRESS)) {
            ::close(c.fd);
            c.fd = -1;
            return false;
        }
        epoll_event event {};
        event.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP;
        event.data.u64 = k;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &event);
        return true;
    }

    // Handles what is ready within `timeoutMs`; returns how many
    // controllers finished registering (or failed on the way).
    int Poll(int timeoutMs)
    {
        epoll_event events[256];
        const int ready = ::epoll_wait(epoll_, events, 256, timeoutMs);
        int settled = 0;
        const auto now = Clock::now();
        for (int e = 0; e < ready; ++e) {
            const size_t k = events[e].data.u64;
            Controller& c = controllers_[k];
            if (c.lost) {
                continue;
            }
            if (!c.connected && (events[e].events & EPOLLOUT)) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error != 0) {
                    Lose(c);
                    ++settled;
                    continue;
                }
                c.connected = true;
                epoll_event event {};
                event.events = EPOLLIN | EPOLLRDHUP;
                event.data.u64 = k;
                ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event);
                const Bytes registration = EnvelopeOf(c.sn, c.sn, kRegistration);
                if (::send(c.fd, registration.data(), registration.size(), MSG_NOSIGNAL)
                    != ssize_t(registration.size())) {
                    Lose(c);
                    ++settled;
                    continue;
                }
            }
            if (events[e].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                const bool wasRegistered = c.registered;
                if (!Receive(c, now)) {
                    Lose(c);
                    settled += wasRegistered ? 0 : 1;
                    continue;
                }
                settled += !wasRegistered && c.registered ? 1 : 0;
            }
        }
        return settled;
    }

    // Reads what arrived: the first envelope after the registration (the
    // server's time calibration) shows it registered; a heartbeat
    // acknowledgement ends the wait of the heartbeat. False when the server
    // closed the connection.
    bool Receive(Controller& c, Clock::time_point now)
    {
        uint8_t buffer[4096];
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n == 0) {
                return false;
            }
            if (n < 0) {
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            for (const Bytes& envelope : c.decoder->Feed(kavet::link::ByteView(buffer, size_t(n)))) {
                auto opened = kavet::wan::OpenEnvelope(envelope);
                if (!opened) {
                    continue;
                }
                c.registered = true;
                if (opened->command == kHeartbeat && c.awaitingAck) {
                    c.awaitingAck = false;
                    ++tally_.acknowledged;
                    tally_.latencyUs.push_back(uint32_t(
                        std::chrono::duration_cast<std::chrono::microseconds>(now - c.sentAt).count()));
                }
            }
        }
        return true;
    }

    void Lose(Controller& c)
    {
        c.lost = true;
        c.awaitingAck = false;
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    }

    int port_;
    int epoll_;
    std::vector<Controller> controllers_;
    std::vector<int> indexes_;
    Tally tally_;
};

// Room for one descriptor per connection, in the bench and in the server
// (which inherits the limit), and a few more.
bool RaiseDescriptorLimit(int controllers)
{
    const rlim_t wanted = rlim_t(controllers) + 256;
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= wanted) {
        return true;
    }
    if (limit.rlim_max < wanted) {
        limit.rlim_max = wanted; // only with the privilege to raise it
    }
    limit.rlim_cur = wanted;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) {
        return true;
    }
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::printf(
        "not run: the descriptor limit cannot be raised to %llu (hard limit %llu; raising it needs the "
        "privilege to, or a higher `ulimit -Hn` before the bench starts)\n",
        static_cast<unsigned long long>(wanted), static_cast<unsigned long long>(limit.rlim_max));
    return false;
}

double Percentile(std::vector<uint32_t>& sorted, double fraction)
{
    if (sorted.empty()) {
        return 0;
    }
    const size_t at = std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())));
    return sorted[at] / 1000.0;
}

// One run with `n` controllers; false when the run could not be made.
bool Run(const Options& options, int n)
{
    std::printf("\nN = %d controllers, heartbeat every %d ms, %d rounds, %d client threads\n", n,
        options.intervalMs, options.rounds, options.threads);
    if (!RaiseDescriptorLimit(n)) {
        return false;
    }
    QTemporaryDir home;
    ServerProcess server;
    std::string error;
    if (!home.isValid() || !server.Start(options.cli, home.path(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    const long before = server.ResidentKiB();

    std::vector<std::unique_ptr<ClientThread>> clients;
    for (int t = 0; t < options.threads; ++t) {
        clients.push_back(std::make_unique<ClientThread>(server.Port(), t, options.threads, n));
    }
    const auto registerStart = Clock::now();
    const auto deadline = registerStart + kRegisterTimeout;
    {
        std::vector<std::thread> threads;
        for (auto& client : clients) {
            threads.emplace_back([&client, deadline] { client->Register(deadline); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    const double registerSeconds = std::chrono::duration<double>(Clock::now() - registerStart).count();
    {
        std::vector<std::thread> threads;
        for (auto& client : clients) {
            threads.emplace_back([&client, &options] {
                client->Heartbeats(std::chrono::milliseconds(options.intervalMs), options.rounds);
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    const long after = server.ResidentKiB();

    Tally all;
    for (auto& client : clients) {
        client->Count();
        Tally& t = client->Result();
        all.held += t.held;
        all.connectFailed += t.connectFailed;
        all.notRegistered += t.notRegistered;
        all.lost += t.lost;
        all.heartbeats += t.heartbeats;
        all.acknowledged += t.acknowledged;
        all.writeFailures += t.writeFailures;
        all.latencyUs.insert(all.latencyUs.end(), t.latencyUs.begin(), t.latencyUs.end());
    }
    clients.clear();
    server.Stop();

    std::sort(all.latencyUs.begin(), all.latencyUs.end());
    const double p50 = Percentile(all.latencyUs, 0.50);
    const double p99 = Percentile(all.latencyUs, 0.99);
    const double max = all.latencyUs.empty() ? 0 : all.latencyUs.back() / 1000.0;
    std::printf(
        "connections held:  %d of %d (registered in %.1f s; lost %d, not connected %d, not registered %d)\n",
        all.held, n, registerSeconds, all.lost, all.connectFailed, all.notRegistered);
    std::printf("heartbeats:        %" PRIu64 " sent, %" PRIu64 " acknowledged, %" PRIu64 " not written\n",
        all.heartbeats, all.acknowledged, all.writeFailures);
    std::printf("ack latency:       p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", p50, p99, max);
    std::printf("server memory:     VmRSS %.1f MiB before, %.1f MiB after: %.1f KiB per connection\n",
        before / 1024.0, after / 1024.0, all.held ? double(after - before) / all.held : 0.0);
    const bool whole = all.held == n && all.acknowledged == all.heartbeats && all.heartbeats > 0;
    if (n == kTargetN) {
        std::printf("target (p99 < %.0f ms, no connection lost): %s\n", kTargetP99Ms,
            whole && p99 < kTargetP99Ms ? "met" : "NOT met");
    }
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--cli" && hasValue) {
            options.cli = argv[++i];
        } else if (arg == "--interval-ms" && hasValue) {
            options.intervalMs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--rounds" && hasValue) {
            options.rounds = std::clamp(std::atoi(argv[++i]), 1, 1000);
        } else if (arg == "--threads" && hasValue) {
            options.threads = std::clamp(std::atoi(argv[++i]), 1, 64);
        } else if (const int n = std::atoi(arg.c_str()); n > 0 && n <= 200000) {
            options.counts.push_back(n);
        } else {
            std::fprintf(stderr,
                "usage: bench_wan [--cli PATH] [--interval-ms MS] [--rounds R] [--threads T] [N...]\n");
            return false;
        }
    }
    if (options.counts.empty()) {
        options.counts = { kTargetN, 50000 };
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    int failed = 0;
    for (int n : options.counts) {
        failed += Run(options, n) ? 0 : 1;
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
