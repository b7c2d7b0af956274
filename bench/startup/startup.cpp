// Time from process start to the editor's main window shown: with the demo
// project (target: under 1 s) and with a 20 MB project (target: within 1.5
// times the bare load time of the same file, measured in this run).
//   bench_startup [--mb=N] [--rounds=N]
#include "common/LargeProject.h"
#include "model/AppPaths.h"
#include "model/ProjectLoader.h"
#include "system/SystemSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr double kDemoTargetMs = 1000.0;
constexpr double kLargeTargetRatio = 1.5;
constexpr int kShowTimeoutMs = 600000;

void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// CPU milliseconds of the finished child processes so far.
double ChildrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// CPU milliseconds of this process so far.
double OwnCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// CPU milliseconds the editor spends from its start to its window shown
// (CPU time, so that a busy machine does not skew the ratio); negative when
// it did not show.
double TimeEditor(const QString& home, const QString& project)
{
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    editor.setProcessEnvironment(env);
    const double before = ChildrenCpuMs();
    editor.start(QStringLiteral(KAVET_EDITOR),
        { QStringLiteral("--home"), home, QStringLiteral("--no-splash"), QStringLiteral("--quit-when-shown"),
            project });
    if (!editor.waitForFinished(kShowTimeoutMs)) {
        editor.kill();
        editor.waitForFinished(10000);
        return -1.0;
    }
    const double ms = ChildrenCpuMs() - before;
    return editor.readAllStandardOutput().contains("shown") ? ms : -1.0;
}

double TimeBareLoad(const QString& home, const QString& project)
{
    const kavet::AppPaths paths(home);
    kavet::LedConfig config(paths);
    kavet::LanguageDocument texts;
    kavet::SystemEnvironment env(paths, config, texts);
    kavet::AcceptingMessageSink sink;
    kavet::ProjectTree tree(env, sink);
    const double before = OwnCpuMs();
    const bool loaded = kavet::ProjectLoader(tree).Load(project);
    const double ms = OwnCpuMs() - before;
    return loaded ? ms : -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    // Items measure their texts with fonts while they load.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QGuiApplication app(argc, argv);
    int megabytes = 20;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mb=", 5) == 0) {
            megabytes = std::clamp(std::atoi(argv[i] + 5), 1, 200);
        } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::clamp(std::atoi(argv[i] + 9), 1, 20);
        }
    }
    QTemporaryDir home;
    CopyFolder(QStringLiteral(KAVET_DATA_DIR), home.path());

    const QString demo = QDir(home.path()).filePath(QStringLiteral("demo/LEDProject.kvled"));
    const QString large = QDir(home.path()).filePath(QStringLiteral("large.kvled"));
    QFile out(large);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(kavet::bench::GenerateLargeProject(qsizetype { megabytes } * 1024 * 1024)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(large));
        return 1;
    }
    out.close();

    std::vector<double> demoMs, largeMs, loadMs;
    for (int r = 0; r < rounds; ++r) {
        demoMs.push_back(TimeEditor(home.path(), demo));
        largeMs.push_back(TimeEditor(home.path(), large));
        loadMs.push_back(TimeBareLoad(home.path(), large));
    }
    const double demoShown = Median(demoMs);
    const double largeShown = Median(largeMs);
    const double bareLoad = Median(loadMs);
    if (demoShown < 0 || largeShown < 0 || bareLoad <= 0) {
        std::fprintf(stderr,
            "the editor did not show a project (demo %.0f ms, large %.0f ms, load %.0f ms)\n", demoShown,
            largeShown, bareLoad);
        return 1;
    }
    const double ratio = largeShown / bareLoad;
    std::printf("CPU time from process start to the main window shown:\n");
    std::printf("demo project shown:    %8.0f ms  (target < %.0f ms)  %s\n", demoShown, kDemoTargetMs,
        demoShown < kDemoTargetMs ? "met" : "MISSED");
    std::printf("%d MB project shown:   %8.0f ms  bare load %.0f ms  ratio %.2f  (target <= %.1f)  %s\n",
        megabytes, largeShown, bareLoad, ratio, kLargeTargetRatio,
        ratio <= kLargeTargetRatio ? "met" : "MISSED");
    return 0;
}
