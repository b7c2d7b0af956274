// The XML engine against pugixml on the same 20 MB project file: load
// (read, decode, index) plus a full forward walk reading every text, the
// memory the loaded document keeps, and the cost of adding elements in a row.
//
// The load + walk comparison runs both engines in turns, one run of each per
// round with the order swapped every round, and takes each engine's best
// round: whatever else the machine is doing then slows both alike, and the
// best run is the one least disturbed. The target is judged on CPU time
// (the thread's own, so time spent waiting for a core on a shared machine
// does not count); the wall-clock times are shown beside it.
//
// Options, before the benchmark ones: --rounds=N (default 25) and --mb=N,
// the size of the generated project (default 20; smaller for profiling
// under a simulator).
#include "common/LargeProject.h"
#include "common/RatioReporter.h"
#include "model/CInfo.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectSaver.h"
#include "model/ProjectTree.h"
#include "model/XmlDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <pugixml.hpp>
#include <string_view>

namespace {

constexpr double kTargetRatio = 1.5;

qsizetype g_targetBytes = 20 * 1024 * 1024;
int g_rounds = 25;
QString g_path;
qsizetype g_fileSize = 0;

QByteArray GenerateProject()
{
    return kavet::bench::GenerateLargeProject(g_targetBytes);
}

int WalkOurs(kavet::XmlDocument& doc)
{
    int texts = 0;
    while (doc.FindElement()) {
        if (doc.FindChildElement()) {
            doc.EnterElement();
            texts += WalkOurs(doc);
            doc.LeaveElement();
        } else {
            texts += static_cast<int>(doc.GetText().size());
        }
    }
    return texts;
}

int WalkPugi(const pugi::xml_node& node)
{
    int texts = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (child.first_child().type() == pugi::node_element) {
            texts += WalkPugi(child);
        } else {
            texts += static_cast<int>(std::strlen(child.child_value()));
        }
    }
    return texts;
}

int OurLoadAndWalk()
{
    kavet::XmlDocument doc;
    doc.Load(g_path);
    return WalkOurs(doc);
}

int PugiLoadAndWalk()
{
    pugi::xml_document doc;
    doc.load_file(g_path.toStdString().c_str());
    return WalkPugi(doc);
}

// Wall-clock and CPU time of one run, in seconds.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template<typename Run> Timing TimeOnce(Run run)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    benchmark::DoNotOptimize(run());
    return { std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
        ThreadCpuSeconds() - cpu };
}

struct Best {
    Timing best { 1e30, 1e30 };
    void Add(Timing t)
    {
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
    }
};

void PrintRatios(const Timing& ours, const Timing& pugi)
{
    const double ratio = ours.cpu / pugi.cpu;
    std::printf("load + walk, best CPU time of %d interleaved rounds: %.1f ms, pugixml %.1f ms, "
                "ratio %.2f (target <= %.2f) %s\n",
        g_rounds, ours.cpu * 1e3, pugi.cpu * 1e3, ratio, kTargetRatio,
        ratio <= kTargetRatio ? "met" : "MISSED");
    std::printf("  best wall-clock times: %.1f ms, pugixml %.1f ms, ratio %.2f (above the CPU ratio when "
                "the machine was busy)\n",
        ours.wall * 1e3, pugi.wall * 1e3, ours.wall / pugi.wall);
}

// Both engines in turns after one warm-up run each; each one's best round.
void CompareLoadAndWalk()
{
    OurLoadAndWalk();
    PugiLoadAndWalk();
    Best ours;
    Best pugi;
    for (int round = 0; round < g_rounds; ++round) {
        if (round % 2 == 0) {
            ours.Add(TimeOnce(OurLoadAndWalk));
            pugi.Add(TimeOnce(PugiLoadAndWalk));
        } else {
            pugi.Add(TimeOnce(PugiLoadAndWalk));
            ours.Add(TimeOnce(OurLoadAndWalk));
        }
    }
    PrintRatios(ours.best, pugi.best);
}

void AddElementsInARow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        kavet::XmlDocument doc;
        doc.SetContent(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        doc.AddElement(u"Main");
        for (int i = 0; i < count; ++i) {
            doc.AddChildElement(u"Item", u"value");
        }
        benchmark::DoNotOptimize(doc.ElementCount());
    }
    state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and mmapped large ones
}

double RetainedMemoryRatio()
{
    const size_t before = HeapInUse();
    auto* doc = new kavet::XmlDocument;
    doc->Load(g_path);
    const size_t after = HeapInUse();
    delete doc;
    return static_cast<double>(after - before) / static_cast<double>(g_fileSize);
}

} // namespace

// Takes this program's own options out of argv, leaving the benchmark ones.
void TakeOwnOptions(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--rounds=")) {
            g_rounds = std::clamp(std::atoi(argv[i] + 9), 1, 1000);
        } else if (arg.starts_with("--mb=")) {
            g_targetBytes = std::clamp(std::atoi(argv[i] + 5), 1, 200) * qsizetype { 1024 * 1024 };
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}
BENCHMARK(AddElementsInARow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Both engines get heap memory that is recycled between iterations.
    // Without this, glibc hands blocks above 32 MB (our UTF-16 text) out as
    // fresh mappings every time while smaller ones (pugixml's) are reused,
    // and the comparison would measure page faults rather than the engines.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    TakeOwnOptions(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath("large.kvled");
    {
        const QByteArray bytes = GenerateProject();
        QFile file(g_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the generated project\n");
            return 1;
        }
        g_fileSize = bytes.size();
    }
    std::printf("generated project file: %.1f MB\n", g_fileSize / 1048576.0);

    benchmark::Initialize(&argc, argv);
    CompareLoadAndWalk();
    kavet::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "memory kept by the loaded document: %.2f x the file size (target < 3.00)\n", RetainedMemoryRatio());
    const double at10k = reporter.Seconds("AddElementsInARow/10000") / 10000;
    const double at100k = reporter.Seconds("AddElementsInARow/100000") / 100000;
    if (at10k > 0 && at100k > 0) {
        std::printf("adding elements: %.0f ns each at 10k, %.0f ns each at 100k (ratio %.2f, linear = 1)\n",
            at10k * 1e9, at100k * 1e9, at100k / at10k);
    }
    benchmark::Shutdown();
    return 0;
}
