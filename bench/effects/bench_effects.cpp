// Frames per second of every frame-drawn effect (25 to 59) on a 128 x 32 and
// a 512 x 128 area, each frame drawn and packed, beside a plain frame of the
// same area (copy the content, pack it). The summary prints each effect's
// cost as a multiple of the plain frame and lists the effects that miss the
// target of 5x at most. The target holds for a renderer drawing its steps
// over and over (the preview, and every page after the first); the cost of
// a single pass over the steps, as a compile draws them, is printed beside
// it.

#include "../common/BestCpuTimes.h"
#include "render/EffectRenderer.h"
#include "render/Surface.h"

#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using kavet::CSurface;

struct Area {
    int w;
    int h;
};
constexpr Area kAreas[] = { { 128, 32 }, { 512, 128 } };
constexpr double kTargetMultiple = 5.0;

std::string AreaName(Area a)
{
    return std::to_string(a.w) + "x" + std::to_string(a.h);
}

// Content like a line of text: runs of lit pixels in two colours.
CSurface Content(Area a)
{
    CSurface s(a.w, a.h);
    std::mt19937 random(3);
    for (int y = a.h / 4; y < 3 * a.h / 4; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (random() % 3 == 0) {
                s.SetPixel(x, y, random() % 2 ? kavet::kRed : kavet::kYellow);
            }
        }
    }
    return s;
}

kavet::PackFormat Format()
{
    kavet::PackFormat f;
    f.colors = 1;
    f.kind = 2;
    f.effect = 25;
    return f;
}

void PlainFrame(benchmark::State& state, Area a)
{
    const CSurface source = Content(a);
    CSurface target(a.w, a.h);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        target.Fill(kavet::kBlack);
        target.Copy(source, target.Bounds(), QPoint(0, 0));
        kavet::PackBitmap(target, Format(), out, 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// `firstDrawings`: a fresh renderer for every round of the steps.
void EffectFrame(benchmark::State& state, Area a, int code, bool firstDrawings)
{
    const CSurface source = Content(a);
    CSurface target(a.w, a.h);
    kavet::EffectRenderer renderer;
    renderer.Setup(source, target, code, 0);
    const kavet::StepRange r = renderer.Range();
    const int frames = kavet::EffectFrameCount(code, { a.w, a.h }, source.GetSize());
    std::vector<uint8_t> out;
    int frame = 0;
    for (auto _ : state) {
        renderer.RenderStep(0, r.start + frame * r.increment);
        kavet::PackBitmap(target, Format(), out, 1);
        benchmark::DoNotOptimize(out.data());
        frame = (frame + 1) % frames;
        if (frame == 0 && firstDrawings) {
            renderer.Setup(source, target, code, 0);
        }
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    for (Area a : kAreas) {
        benchmark::RegisterBenchmark(("plain/" + AreaName(a)).c_str(), PlainFrame, a)
            ->Repetitions(3)
            ->MinTime(0.05);
        for (int code = kavet::kFirstFrameEffect; code <= kavet::kLastEffect; ++code) {
            for (bool first : { false, true }) {
                benchmark::RegisterBenchmark(
                    ((first ? "first" : "effect") + std::to_string(code) + "/" + AreaName(a)).c_str(),
                    EffectFrame, a, code, first)
                    ->Repetitions(3)
                    ->MinTime(0.05);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    BestCpuTimes collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\nFrames per second (best of 3, CPU time) beside a plain copy-and-pack frame:\n");
    std::printf("  %-8s %-9s %12s %12s %8s %8s\n", "effect", "area", "fps", "plain fps", "cost", "first");
    std::vector<std::string> missed;
    for (Area a : kAreas) {
        const double plain = collector.Of("plain/" + AreaName(a));
        for (int code = kavet::kFirstFrameEffect; code <= kavet::kLastEffect && plain > 0; ++code) {
            const double frame = collector.Of("effect" + std::to_string(code) + "/" + AreaName(a));
            if (frame <= 0) {
                continue;
            }
            const double multiple = frame / plain;
            const double first = collector.Of("first" + std::to_string(code) + "/" + AreaName(a)) / plain;
            const bool over = multiple > kTargetMultiple;
            std::printf("  %-8d %-9s %12.0f %12.0f %7.1fx %7.1fx%s\n", code, AreaName(a).c_str(), 1e9 / frame,
                1e9 / plain, multiple, first, over ? "  MISSES the target" : "");
            if (over) {
                char line[96];
                std::snprintf(
                    line, sizeof line, "effect %d on %s: %.1fx", code, AreaName(a).c_str(), multiple);
                missed.emplace_back(line);
            }
        }
    }
    if (missed.empty()) {
        std::printf("Target of %.0fx a plain frame: met by every effect and area\n", kTargetMultiple);
    } else {
        std::printf("Target of %.0fx a plain frame: NOT met by %zu effect and area pairs:\n", kTargetMultiple,
            missed.size());
        for (const std::string& m : missed) {
            std::printf("  %s\n", m.c_str());
        }
    }
    return 0;
}
