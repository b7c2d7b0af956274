// One preview tick of a 512 x 256 screen with eight areas of moving text at
// zoom 3: every area's timer fires once and the picture is made, in the
// plain view and in the LED view. Beside it, the effects alone: the same
// eight effect steps without the preview around them. The summary prints
// the time per tick against the targets of 4 ms (plain) and 8 ms (LED view).

#include "../common/BestCpuTimes.h"
#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "preview/PreviewEngine.h"
#include "render/CRenderInfo.h"
#include "system/SystemSetup.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace kavet;

constexpr int kWidth = 512;
constexpr int kHeight = 256;
constexpr int kZoom = 3;
constexpr double kPlainTargetMs = 4.0;
constexpr double kLedTargetMs = 8.0;
// Effects that keep drawing: scrolls, wipes and shifts.
constexpr int kEffects[] = { 19, 17, 5, 13, 20, 3, 15, 9 };

// A two-colour screen of eight 128 x 128 areas (stored at zoom 3), each
// with a subtitle in its own effect, speed 1 and no hold; every area but
// the first has a frame, and the program a border.
struct Project {
    ModelEnvironment env;
    CScreenInfo screen { env };
    CProgramInfo program;
    std::vector<std::unique_ptr<CAreaInfo>> areas;

    Project()
    {
        RegisterItemKinds(env.Items());
        screen.Width = kWidth * kZoom;
        screen.Height = kHeight * kZoom;
        screen.Colors = 1;
        program.Show = 1;
        program.Border = 31;
        program.Height = 1;
        program.patternLength = 8;
        for (int i = 0; i < 8; ++i) {
            auto area = std::make_unique<CAreaInfo>(kKindSubtitle, &screen, env, kZoom);
            const int x = (i % 4) * 128;
            const int y = (i / 4) * 128;
            area->SetRect(Rect { x * kZoom, y * kZoom, (x + 128) * kZoom, (y + 128) * kZoom }, kZoom);
            area->Border = i == 0 ? 0 : 1;
            area->Color = static_cast<uint8_t>(i % 7);
            CInfo& item = *area->CreateItem(kKindSubtitle);
            item.content = QStringLiteral("Preview %1 预览 ABCDEFGHIJ").arg(i);
            item.font.height = 32;
            item.color = i % 3;
            item.effect = static_cast<uint8_t>(kEffects[i]);
            item.speed = 1;
            item.holdTime = 0;
            item.Draw();
            areas.push_back(std::move(area));
        }
    }

    PreviewProgram Play()
    {
        PreviewProgram play { &screen, &program, {}, kZoom };
        for (auto& area : areas) {
            play.areas.push_back(area.get());
        }
        return play;
    }
};

void Tick(benchmark::State& state, bool ledView)
{
    Project project;
    SimulatedTicks ticks;
    PreviewEngine engine(ticks);
    ticks.SetTarget(engine);
    if (!engine.Start(project.Play())) {
        state.SkipWithError("the preview did not start");
        return;
    }
    for (auto _ : state) {
        for (int area = 0; area < engine.AreaCount(); ++area) {
            engine.Fire(engine.AreaTimer(area));
        }
        engine.Fire(PreviewEngine::kBorderTimer);
        engine.Fire(PreviewEngine::kFrameTimer);
        const QImage picture = engine.Picture(kZoom, ledView);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// The eight effect steps alone, as the areas' renderers draw them.
void EffectsAlone(benchmark::State& state)
{
    Project project;
    std::vector<EffectRenderer> renderers(project.areas.size());
    for (size_t i = 0; i < renderers.size(); ++i) {
        auto& item = dynamic_cast<CRenderInfo&>(*project.areas[i]->Item(0));
        renderers[i].Setup(item.contentBitmap, item.frameBitmap, item.effect, item.color);
    }
    for (auto _ : state) {
        for (EffectRenderer& renderer : renderers) {
            renderer.RenderStep(-1, -1);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::RegisterBenchmark("effects", EffectsAlone)->Repetitions(3)->MinTime(0.2);
    benchmark::RegisterBenchmark("tick/plain", Tick, false)->Repetitions(3)->MinTime(0.2);
    benchmark::RegisterBenchmark("tick/led", Tick, true)->Repetitions(3)->MinTime(0.2);
    benchmark::Initialize(&argc, argv);
    BestCpuTimes collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double effects = collector.Of("effects") / 1e6;
    const double plain = collector.Of("tick/plain") / 1e6;
    const double led = collector.Of("tick/led") / 1e6;
    std::printf("\nOne preview tick, %d x %d screen, 8 areas, zoom %d (best of 3, CPU time):\n", kWidth,
        kHeight, kZoom);
    std::printf("  %-10s %9s %9s %8s\n", "view", "ms/tick", "effects", "target");
    bool met = true;
    for (const auto& [name, ms, target] :
        { std::tuple { "plain", plain, kPlainTargetMs }, std::tuple { "LED view", led, kLedTargetMs } }) {
        const bool over = ms > target;
        met = met && !over;
        std::printf(
            "  %-10s %9.3f %9.3f %8.1f%s\n", name, ms, effects, target, over ? "  MISSES the target" : "");
    }
    std::printf("Targets: %s\n", met ? "met" : "NOT met");
    return 0;
}
