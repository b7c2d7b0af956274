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

// Times a step, its undo and its redo, and checks (untimed) that undo and
// redo give back the project's text before and after the step.
void MeasureStep(const char* name, ProjectTree& tree, QUndoStack& stack, const std::function<void()>& step)
{
    const QString before = ProjectSaver(tree).ToText();
    const double stepMs = TimeMs(step);
    const QString after = ProjectSaver(tree).ToText();
    const double undoMs = TimeMs([&] { stack.undo(); });
    const bool undone = ProjectSaver(tree).ToText() == before;
    const double redoMs = TimeMs([&] { stack.redo(); });
    const bool redone = ProjectSaver(tree).ToText() == after;
    std::printf("%-8s step %8.1f ms   undo %8.1f ms   redo %8.1f ms%s\n", name, stepMs, undoMs, redoMs,
        undone && redone ? "" : "   NOT RESTORED");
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

    QUndoStack& stack = editor.Stack();
    tree.Select(tree.Children(tree.ScreenNodes().front()).front());
    MeasureStep("add", tree, stack, [&] { editor.Add(kKindSubtitle); });

    tree.Select(tree.Children(tree.ScreenNodes().front()).front());
    MeasureStep("delete", tree, stack, [&] { editor.DeleteSelected(); });

    const NodeId area = tree.Children(tree.Children(tree.ScreenNodes().front()).front()).front();
    MeasureStep("record", tree, stack, [&] {
        editor.Record(QStringLiteral("frame"), area, [&] {
            CAreaInfo* changed = tree.AreaOf(area);
            changed->Border = changed->Border == 0 ? 1 : 0;
            return true;
        });
    });

    tree.Select(tree.ScreenNodes()[tree.ScreenNodes().size() / 2]);
    MeasureStep("screen", tree, stack, [&] { editor.DeleteSelected(); });

    MeasureStep("move", tree, stack, [&] { editor.Move(tree.ScreenNodes().front(), 1); });
    return 0;
}
