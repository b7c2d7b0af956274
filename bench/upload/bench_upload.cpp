// An 8 MiB screen file over the LAN link to an in-process controller
// simulator that acknowledges at once, against a bare loop of blocking
// socket calls that sends the same datagrams and waits for the same
// one-byte acknowledgements. The summary prints the engine's time as a
// multiple of the bare loop's and the target it should stay within.

#include "common/RatioReporter.h"
#include "link/Upload.h"
#include "peers/ControllerSimulator.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using kavet::peers::ControllerSimulator;

constexpr size_t kDataSize = 8 * 1024 * 1024;
constexpr int kPacketSize = 1024;
// The engine's time may be at most 1.2 times the bare loop's to count as met; for example, a bare
// loop of 50 ms and an engine of 58 ms give 1.16, which is met.
constexpr double kTarget = 1.2;

const std::vector<uint8_t>& Data()
{
    // Built once on first use and shared by both benchmarks, so each sends the same deterministic
    // 8 MiB.
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(kDataSize);
        for (size_t i = 0; i < d.size(); ++i) {
            d[i] = static_cast<uint8_t>(i * 7 + i / 1024);
        }
        return d;
    }();
    return data;
}

std::unique_ptr<ControllerSimulator> Simulator()
{
    // Each benchmark gets its own simulator, set to the length of the data it will receive.
    auto simulator = ControllerSimulator::Lan();
    simulator->SetDataLength(kDataSize);
    return simulator;
}

void Engine(benchmark::State& state)
{
    auto simulator = Simulator();
    kavet::link::LanLinkSettings settings;
    settings.endpoint.broadcastAddress = "127.0.0.1";
    settings.endpoint.controllerPort = simulator->Port();
    settings.endpoint.localPort = 0;
    settings.packetSize = kPacketSize;
    const kavet::link::UploadRequest request { settings, Data() };
    kavet::link::NullProgressSink progress;
    // A failed upload marks the benchmark as failed and stops it; clearing the simulator's record
    // between iterations is kept out of the timing.
    for (auto _ : state) {
        const auto outcome = kavet::link::Upload(request, progress);
        if (!outcome.ok) {
            state.SkipWithError(outcome.reason.c_str());
            break;
        }
        state.PauseTiming();
        simulator->ClearRecord();
        state.ResumeTiming();
    }
    // Throughput counts 8 MiB per iteration: 5 iterations give 40 MiB.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDataSize));
}

// One blocking receive of a one-byte answer; false on anything else.
bool Answer(int fd, uint8_t expected)
{
    uint8_t reply[4];
    // The 4-byte buffer lets a longer datagram show up as a length above 1 and fail the check.
    return ::recv(fd, reply, sizeof reply, 0) == 1 && reply[0] == expected;
}

void BareLoop(benchmark::State& state)
{
    auto simulator = Simulator();
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in peer = local;
    peer.sin_port = htons(simulator->Port());
    ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    const uint8_t header[] = { 0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00, 0x78, 0x04 };
    const auto& data = Data();
    for (auto _ : state) {
        // The header must be answered with 0x03 before any data is sent.
        bool ok = ::send(fd, header, sizeof header, 0) == sizeof header && Answer(fd, 0x03);
        // Sends 1024-byte datagrams, 8192 for 8 MiB. Every datagram but the last waits for 0x80;
        // the last is answered by the 0x88 checked below.
        for (size_t offset = 0; ok && offset < data.size(); offset += kPacketSize) {
            const size_t size = std::min<size_t>(kPacketSize, data.size() - offset);
            const bool last = offset + size == data.size();
            ok = ::send(fd, data.data() + offset, size, 0) == static_cast<ssize_t>(size)
                && (last || Answer(fd, 0x80));
        }
        if (!ok || !Answer(fd, 0x88)) {
            state.SkipWithError("the bare loop failed");
            break;
        }
        state.PauseTiming();
        simulator->ClearRecord();
        state.ResumeTiming();
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDataSize));
}

// Five iterations each, in wall time; the names, with these options, form the keys main reads from
// the reporter.
BENCHMARK(BareLoop)->Name("bare_loop_8MiB")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Engine)->Name("engine_lan_8MiB")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kavet::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double bare = reporter.Seconds("bare_loop_8MiB/iterations:5/real_time");
    const double engine = reporter.Seconds("engine_lan_8MiB/iterations:5/real_time");
    // When either time is not positive, as after a skipped benchmark, no ratio is printed and the
    // exit code stays 0.
    if (bare <= 0 || engine <= 0) {
        return 0;
    }
    // For example, a bare loop of 40 ms and an engine of 50 ms give 1.25x, which is not met.
    const double ratio = engine / bare;
    std::printf("\nUpload of 8 MiB over the LAN link to the simulator (same run, real time):\n"
                "  engine / bare loop  %5.2fx  (target %.1fx or less: %s)\n",
        ratio, kTarget, ratio <= kTarget ? "met" : "NOT met");
    return 0;
}
