// Compiles a large generated reference project and sets the compile time
// beside the time its items alone take to draw and make their data, so the
// builder's own share shows, both for the first compile after loading and
// for one that finds every media file kept from the compile before; also
// prints the builder's peak memory against twice the output size plus the
// largest item bitmap. Both are measured in CPU time, one run at a time: a
// compile and the items alone run by turns, many times, and the fastest run
// of each counts. Load from other work on a shared machine only ever adds
// to a run (by tens of per cent at times), so the fastest runs are the ones
// it disturbed least, and taking them by turns lets both meet it alike.
#include "HeapCounter.h"
#include "compiler/ScreenDataBuilder.h"
#include "config/StreamMessageSink.h"
#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "render/CRenderInfo.h"
#include "sample/SampleProject.h"
#include "system/SystemSetup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>

namespace {

using namespace kavet;

struct Fixture {
    explicit Fixture(const QString& home)
        : files(AppPaths(home))
    {
    }
    SystemFiles files;
    SystemEnvironment environment { files.paths, files.config, files.texts };
    StreamMessageSink messages { std::cerr, files.texts, true };
    ProjectTree tree { environment, messages };
    NodeId screen = 0;
};
Fixture* g_fixture = nullptr;

std::vector<CInfo*> AllItems(ProjectTree& tree, NodeId screen)
{
    std::vector<CInfo*> items;
    for (NodeId program : tree.Children(screen)) {
        for (NodeId area : tree.Children(program)) {
            for (const auto& item : tree.AreaOf(area)->Items()) {
                items.push_back(item.get());
            }
        }
    }
    return items;
}

void DrawAll(const std::vector<CInfo*>& items)
{
    for (CInfo* item : items) {
        item->Draw();
    }
}

// Drawing every item, then building the screen: what a compile costs.
// False when the build fails.
bool CompileOnce(const std::vector<CInfo*>& items, size_t& bytes)
{
    DrawAll(items);
    ScreenDataBuilder builder(g_fixture->tree, g_fixture->files.config);
    builder.SetOutputPath(QString());
    std::vector<uint8_t> out;
    if (!builder.Build(out, g_fixture->screen)) {
        std::fprintf(stderr, "build failed: %s\n", BuiltInMessageText(builder.Error()).toUtf8().constData());
        return false;
    }
    bytes = out.size();
    return true;
}

// The items alone: each draws and makes its data.
void ItemsOnce(const std::vector<CInfo*>& items)
{
    for (CInfo* item : items) {
        item->Draw();
        std::vector<uint8_t> data;
        benchmark::DoNotOptimize(item->GenerateData(data));
    }
}

// As the first compile after loading, which finds kept only what loading
// read: the cache emptied and each item's loading step run again.
void ReloadItems(const std::vector<CInfo*>& items)
{
    g_fixture->tree.Environment().Media().Clear();
    for (CInfo* item : items) {
        item->AfterLoad();
    }
}

double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Runs {
    std::vector<double> compile, items; // seconds
};
std::map<std::string, Runs> g_runs;

// Each iteration is one compile and one run of the items alone, in turns
// first. `afterLoading`: each compile is the first after loading (its
// reloading untimed); else every media file is kept from the compile
// before, as when sending again.
void CompileBesideItems(benchmark::State& state, bool afterLoading)
{
    const auto items = AllItems(g_fixture->tree, g_fixture->screen);
    Runs& runs = g_runs[afterLoading ? "afterLoading" : "kept"];
    runs = {};
    size_t bytes = 0;
    bool compileFirst = true;
    for (auto _ : state) {
        const auto timeCompile = [&] {
            if (afterLoading) {
                ReloadItems(items);
            }
            const double start = ProcessCpuSeconds();
            const bool built = CompileOnce(items, bytes);
            runs.compile.push_back(ProcessCpuSeconds() - start);
            return built;
        };
        const auto timeItems = [&] {
            const double start = ProcessCpuSeconds();
            ItemsOnce(items);
            runs.items.push_back(ProcessCpuSeconds() - start);
        };
        if (!compileFirst) {
            timeItems();
        }
        if (!timeCompile()) {
            state.SkipWithError("the build failed");
            return;
        }
        if (compileFirst) {
            timeItems();
        }
        compileFirst = !compileFirst;
    }
    state.counters["output_MB"] = static_cast<double>(bytes) / 1048576.0;
}

void CompileKept(benchmark::State& state)
{
    CompileBesideItems(state, false);
}

void CompileAfterLoading(benchmark::State& state)
{
    CompileBesideItems(state, true);
}

// Heap memory the build adds at its peak, beside what the target allows.
void PrintPeakMemory()
{
    auto items = AllItems(g_fixture->tree, g_fixture->screen);
    DrawAll(items);
    size_t largestBitmap = 0;
    for (CInfo* item : items) {
        if (const auto* render = dynamic_cast<CRenderInfo*>(item)) {
            const Size size = render->contentBitmap.GetSize();
            largestBitmap = std::max(largestBitmap, static_cast<size_t>(size.width) * size.height * 4);
        }
    }
    g_fixture->tree.Environment().Media().Clear(); // the build reads every media file
    ScreenDataBuilder builder(g_fixture->tree, g_fixture->files.config);
    builder.SetOutputPath(QString());
    std::vector<uint8_t> out;
    const int64_t before = heap::InUse();
    heap::ResetPeak();
    if (!builder.Build(out, g_fixture->screen)) {
        std::printf("build failed: %s\n", BuiltInMessageText(builder.Error()).toUtf8().constData());
        return;
    }
    const double added = static_cast<double>(heap::Peak() - before) / 1048576.0;
    const double limit
        = (2.0 * static_cast<double>(out.size()) + static_cast<double>(largestBitmap)) / 1048576.0;
    std::printf(
        "peak heap memory of the build: %.1f MB (target < %.1f MB = 2 x output %.1f MB + largest item "
        "bitmap %.1f MB)\n",
        added, limit, static_cast<double>(out.size()) / 1048576.0,
        static_cast<double>(largestBitmap) / 1048576.0);
}

// A program folder with the shipped settings, language texts and the
// animated element the generator copies.
bool PrepareHome(const QTemporaryDir& home)
{
    const QDir data(QStringLiteral(KAVET_DATA_DIR));
    QDir().mkpath(home.filePath("Project/BKFILE/A"));
    QDir().mkpath(home.filePath("Language"));
    QStringList files = { "LedConfig.ini", "Project/BKFILE/A/1.gif" };
    for (const QString& name : QDir(data.filePath("Language")).entryList({ "*.xml" }, QDir::Files)) {
        files << "Language/" + name;
    }
    for (const QString& file : files) {
        if (!QFile::copy(data.filePath(file), home.filePath(file))) {
            return false;
        }
    }
    return true;
}

} // namespace

constexpr int kRuns = 21;

void RegisterRuns()
{
    using Function = void (*)(benchmark::State&);
    for (auto [name, function] : { std::pair<const char*, Function> { "CompileKept", CompileKept },
             std::pair<const char*, Function> { "CompileAfterLoading", CompileAfterLoading } }) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->Iterations(kRuns);
    }
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid() || !PrepareHome(home)) {
        std::fprintf(stderr, "cannot prepare a program folder\n");
        return 1;
    }
    Fixture fixture(home.path());
    g_fixture = &fixture;
    sample::SampleProjectBuilder generator(fixture.tree, QStringLiteral("reference-"));
    const sample::ReferenceShape shape;
    fixture.screen = generator.AddReferenceScreen(shape);
    if (fixture.screen == 0) {
        std::fprintf(stderr, "cannot generate the reference project: %s\n",
            kavet::BuiltInMessageText(generator.Error()).toUtf8().constData());
        return 1;
    }
    std::printf("reference project: %dx%d, %d colours, %d programs of %d areas, up to %d items per area\n",
        shape.width, shape.height, shape.colors + 1, shape.programs, shape.areasPerProgram,
        shape.itemsPerArea);

    RegisterRuns();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto printShare = [&](const char* name, const char* what) {
        const auto found = g_runs.find(name);
        if (found == g_runs.end() || found->second.compile.empty() || found->second.items.empty()) {
            return;
        }
        const Runs& runs = found->second;
        const double compile = *std::min_element(runs.compile.begin(), runs.compile.end());
        const double items = *std::min_element(runs.items.begin(), runs.items.end());
        const double share = (compile - items) / compile;
        std::printf(
            "%s: compile %.1f ms, items alone %.1f ms (CPU time, the fastest of %zu runs each, taken by "
            "turns): the builder's own work is %.1f %% of the total (target < 10 %%: %s)\n",
            what, 1e3 * compile, 1e3 * items, runs.compile.size(), 100.0 * share,
            share < 0.10 ? "met" : "NOT met");
    };
    printShare("kept", "media files kept from the compile before (sending again)");
    printShare("afterLoading", "the first compile after loading the project");
    PrintPeakMemory();
    benchmark::Shutdown();
    return 0;
}
