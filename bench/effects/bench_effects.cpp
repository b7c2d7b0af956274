// Frames per second of every frame-drawn effect (25 to 59) on a 128 x 32 and
// a 512 x 128 area, each frame drawn and packed, beside a plain frame of the
// same area (copy the content, pack it). The summary prints each effect's
// cost as a multiple of the plain frame; the target is 10x at most.

#include "render/EffectRenderer.h"
#include "render/Surface.h"

#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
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
constexpr double kTargetMultiple = 10.0;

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

void EffectFrame(benchmark::State& state, Area a, int code)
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
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Best CPU time per iteration of every benchmark, beside the console output.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const std::string name = run.run_name.function_name;
                const double t = run.GetAdjustedCPUTime();
                auto it = times.find(name);
                times[name] = it == times.end() ? t : std::min(it->second, t);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    for (Area a : kAreas) {
        benchmark::RegisterBenchmark(("plain/" + AreaName(a)).c_str(), PlainFrame, a)->Repetitions(3);
        for (int code = kavet::kFirstFrameEffect; code <= kavet::kLastEffect; ++code) {
            benchmark::RegisterBenchmark(
                ("effect" + std::to_string(code) + "/" + AreaName(a)).c_str(), EffectFrame, a, code)
                ->Repetitions(3);
        }
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\nFrames per second (best of 3, CPU time) beside a plain copy-and-pack frame:\n");
    std::printf("  %-8s %-9s %12s %12s %8s\n", "effect", "area", "fps", "plain fps", "cost");
    int over = 0;
    for (Area a : kAreas) {
        const auto plain = collector.times.find("plain/" + AreaName(a));
        if (plain == collector.times.end()) {
            continue;
        }
        for (int code = kavet::kFirstFrameEffect; code <= kavet::kLastEffect; ++code) {
            const auto it = collector.times.find("effect" + std::to_string(code) + "/" + AreaName(a));
            if (it == collector.times.end()) {
                continue;
            }
            const double multiple = it->second / plain->second;
            over += multiple > kTargetMultiple ? 1 : 0;
            std::printf("  %-8d %-9s %12.0f %12.0f %7.1fx%s\n", code, AreaName(a).c_str(), 1e9 / it->second,
                1e9 / plain->second, multiple, multiple > kTargetMultiple ? "  over the 10x target" : "");
        }
    }
    std::printf("%d effect and area pairs over the %.0fx target\n", over, kTargetMultiple);
    return 0;
}
