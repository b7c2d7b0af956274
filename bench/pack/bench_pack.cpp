// Packing a 512 x 256 bitmap for each packing kind, against memcpy of the
// same 512 KiB in the same run. The summary prints each packer's speed as a
// share of memcpy's (higher is better) and the target it should reach.

#include "../common/BestCpuTimes.h"
#include "render/PackBitmap.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 256;

// Text-like content: mostly black with lit strokes in several colours.
const std::vector<uint32_t>& Bitmap()
{
    static const std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> p(kWidth * kHeight, 0xFF000000u);
        std::mt19937 random(42);
        const uint32_t colours[] = { 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u, 0xFF808080u, 0xFF123456u };
        for (uint32_t& px : p) {
            if (random() % 4 == 0) {
                px = colours[random() % 5];
            }
        }
        return p;
    }();
    return pixels;
}

void Memcpy(benchmark::State& state)
{
    const auto& in = Bitmap();
    std::vector<uint32_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()) * 4);
}

void Pack(benchmark::State& state, int scanMode)
{
    kavet::PackFormat format;
    format.colors = 2;
    format.scanMode = scanMode;
    format.kind = 2;
    format.effect = 1;
    format.pageHeight = 64;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        kavet::PackPixels(Bitmap().data(), kWidth, kHeight, format, out, 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Bitmap().size()) * 4);
}

// Seven rounds, each running every benchmark once in turn, so that load from
// other work on the machine falls on all of them alike; the summary takes
// each one's best round, the least disturbed.
constexpr int kRounds = 7;

void RegisterRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("memcpy_512x256", Memcpy)->MinTime(0.05);
        benchmark::RegisterBenchmark("pack_plane_512x256", Pack, 1)->MinTime(0.05);
        benchmark::RegisterBenchmark("pack_subpixel_512x256", Pack, 15)->MinTime(0.05);
        benchmark::RegisterBenchmark("pack_greylevel_512x256", Pack, 16)->MinTime(0.05);
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterRounds();
    benchmark::Initialize(&argc, argv);
    BestCpuTimes collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const double base = collector.Of("memcpy_512x256");
    if (base <= 0) {
        return 0;
    }
    struct Target {
        const char* name;
        double share; // of memcpy's speed, 0 = none set
    };
    std::printf("\nPacking speed as a share of memcpy (same buffer, same run, best of %d interleaved rounds, "
                "CPU time):\n",
        kRounds);
    for (Target t : { Target { "pack_plane_512x256", 0.80 }, Target { "pack_subpixel_512x256", 0.0 },
             Target { "pack_greylevel_512x256", 0.15 } }) {
        const double time = collector.Of(t.name);
        if (time <= 0) {
            continue;
        }
        const double share = base / time;
        if (t.share > 0) {
            std::printf("  %-26s %7.1f%%  (target %4.0f%% or better: %s)\n", t.name, 100 * share,
                100 * t.share, share >= t.share ? "met" : "NOT met");
        } else {
            std::printf("  %-26s %7.1f%%  (no target)\n", t.name, 100 * share);
        }
    }
    return 0;
}
