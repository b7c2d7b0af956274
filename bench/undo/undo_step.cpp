// One step of the tree's history on a large project: the bytes a step keeps
// for one screen, and the time of an add, a deletion (of an area's program
// and of a whole screen) and a recorded change of an area, each with its
// undo and redo; a move for comparison.
//   bench_undo_step [--mb=N]
#include "app/shell/TreeEditor.h"
#include "common/LargeProject.h"
#include "model/ItemKind.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using namespace kavet;

double TimeMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

void Report(const char* name, double stepMs, double undoMs, double redoMs)
{
    std::printf("%-8s step %8.1f ms   undo %8.1f ms   redo %8.1f ms\n", name, stepMs, undoMs, redoMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QGuiApplication app(argc, argv);
    int megabytes = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mb=", 5) == 0) {
            megabytes = std::clamp(std::atoi(argv[i] + 5), 1, 200);
        }
    }
    const QByteArray project = bench::GenerateLargeProject(qsizetype(megabytes) << 20);
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree(env, sink);
    double loadMs = TimeMs([&] { ProjectLoader(tree).LoadBytes(project, QString()); });
    std::printf("project  %.1f MB, %zu screens, loaded in %.1f ms\n", project.size() / 1048576.0,
        tree.ScreenNodes().size(), loadMs);

    app::TreeEditor editor(tree);
    QString text;
    const double textMs = TimeMs([&] { text = ProjectSaver(tree).NodeText(tree.ScreenNodes().front()); });
    QByteArray compressed;
    const double compressMs = TimeMs([&] { compressed = qCompress(text.toUtf8()); });
    std::printf("one screen  %.1f KB of text, %.1f KB compressed; a step keeps at most two\n",
        text.toUtf8().size() / 1024.0, compressed.size() / 1024.0);
    std::printf("of a screen: text %.2f ms, compression %.2f ms\n", textMs, compressMs);

    tree.Select(tree.Children(tree.ScreenNodes().front()).front());
    const double add = TimeMs([&] { editor.Add(kKindSubtitle); });
    const double addUndo = TimeMs([&] { editor.Stack().undo(); });
    const double addRedo = TimeMs([&] { editor.Stack().redo(); });
    Report("add", add, addUndo, addRedo);

    tree.Select(tree.Children(tree.ScreenNodes().front()).front());
    const double del = TimeMs([&] { editor.DeleteSelected(); });
    const double delUndo = TimeMs([&] { editor.Stack().undo(); });
    const double delRedo = TimeMs([&] { editor.Stack().redo(); });
    Report("delete", del, delUndo, delRedo);

    const NodeId area = tree.Children(tree.Children(tree.ScreenNodes().front()).front()).front();
    const auto frame = [&] {
        CAreaInfo* changed = tree.AreaOf(area);
        changed->Border = changed->Border == 0 ? 1 : 0;
        return true;
    };
    const double record = TimeMs([&] { editor.Record(QStringLiteral("frame"), area, frame); });
    const double recordUndo = TimeMs([&] { editor.Stack().undo(); });
    const double recordRedo = TimeMs([&] { editor.Stack().redo(); });
    Report("record", record, recordUndo, recordRedo);

    tree.Select(tree.ScreenNodes()[tree.ScreenNodes().size() / 2]);
    const double delScreen = TimeMs([&] { editor.DeleteSelected(); });
    const double delScreenUndo = TimeMs([&] { editor.Stack().undo(); });
    const double delScreenRedo = TimeMs([&] { editor.Stack().redo(); });
    Report("screen", delScreen, delScreenUndo, delScreenRedo);

    const NodeId screen = tree.ScreenNodes().front();
    const double move = TimeMs([&] { editor.Move(screen, 1); });
    const double moveUndo = TimeMs([&] { editor.Stack().undo(); });
    const double moveRedo = TimeMs([&] { editor.Stack().redo(); });
    Report("move", move, moveUndo, moveRedo);
    return 0;
}
