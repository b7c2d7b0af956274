/*
 * Tests the main window end to end through the Shell fixture, which builds the window, project
 * tree, message sink, paths and config, in a chosen LCID where one is given. Each test drives the
 * window by triggering tool-bar actions by position, command actions or key presses. It then
 * checks the ProjectTree model, the ProjectTreeView items, the TreeEditor's undo stack and the
 * message keys the sink recorded. Message boxes are answered by queueing MessageAnswer values in
 * shell.sink.answers before the action that asks. Project state is compared through ProjectSaver
 * text and node paths, and media files in the fixture's Project folder show when a deletion's
 * files are removed.
 */
#include "ShellFixture.h"
#include "app/canvas/CanvasWidget.h"
#include "app/canvas/ControlBar.h"
#include "app/shell/Panes.h"
#include "app/shell/ProjectTreeView.h"
#include "app/shell/TreeEditor.h"
#include "model/ItemKind.h"
#include "model/ProjectSaver.h"

#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

namespace kavet::app::test {
namespace {

// One start-up case: the name becomes the test name's suffix, lcid is the language the shell
// starts in, and captions lists the expected tool-bar texts in order.
struct LanguageCase {
    const char* name;
    int lcid;
    QStringList captions; // the tool bar's 17 buttons; "" for separators
};

// Parameterised so the same layout, caption and version checks run once for each language case.
class StartUpTest : public testing::TestWithParam<LanguageCase> { };

TEST_P(StartUpTest, ShowsPanesToolBarAndVersionInTheLanguage)
{
    // The shell is built in the case's language, so every text is loaded before any check reads
    // it.
    Shell shell(GetParam().lcid);
    MainWindow& window = *shell.window;

    // Four panes: tree and canvas over the control bar, property pane below.
    auto* outer = qobject_cast<QSplitter*>(window.centralWidget());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->widget(1), window.Properties());
    auto* top = qobject_cast<QSplitter*>(outer->widget(0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->widget(0), window.TreeView());
    auto* right = qobject_cast<QSplitter*>(top->widget(1));
    ASSERT_NE(right, nullptr);
    // isAncestorOf lets the canvas sit nested inside the widget at that position instead of being
    // that widget itself.
    EXPECT_TRUE(right->widget(0)->isAncestorOf(window.Canvas()));
    EXPECT_EQ(right->widget(1), window.Controls());

    const QList<QAction*> buttons = window.ToolBar()->actions();
    ASSERT_EQ(buttons.size(), 17);
    QStringList captions;
    for (QAction* action : buttons) {
        // Separators add an empty string, so positions line up with the "" entries of the case
        // lists.
        captions << (action->isSeparator() ? QString() : action->text());
    }
    EXPECT_EQ(captions, GetParam().captions);
    // Slots 10 and 13 are separators, so the indexes used elsewhere (12 for preview, 16 for send)
    // count them.
    EXPECT_TRUE(buttons[10]->isSeparator());
    EXPECT_TRUE(buttons[13]->isSeparator());

    const QStringList version = ProgramVersionText().split(QLatin1Char('.'));
    EXPECT_EQ(window.PaneText(0), QStringLiteral("V") + version.mid(0, 3).join(QLatin1Char('.')));
    // The demo project: its screen selected and shown in the property pane.
    EXPECT_EQ(shell.tree->ScreenNodes().size(), 1u);
    EXPECT_EQ(shell.tree->Selected(), shell.tree->ScreenNodes().front());
    EXPECT_EQ(window.TreeView()->topLevelItemCount(), 1);
    EXPECT_TRUE(window.Properties()->toPlainText().contains(shell.tree->Text(shell.tree->Selected())));
    // Start-up must show no message at all.
    EXPECT_TRUE(shell.sink.shown.empty());
}

// Each case's name labels its instance, for example
// Languages/StartUpTest.ShowsPanesToolBarAndVersionInTheLanguage/English.
INSTANTIATE_TEST_SUITE_P(Languages, StartUpTest,
    testing::Values(LanguageCase { "Simplified", 2052,
                        { "节目", "字幕", "文本", "表格", "图片", "动画", "表盘", "时间", "计时", "农历", "",
                            "删除", "预览", "", "USB", "WiFi", "发送" } },
        LanguageCase { "Traditional", 1028,
            { "節目", "字幕", "文字", "表格", "圖片", "動畫", "錶盤", "時間", "計時", "農曆", "", "刪除",
                "預覽", "", "USB", "WiFi", "傳送" } },
        LanguageCase { "English", 2057,
            { "Program", "Subtitle", "Text", "Table", "Picture", "Animation", "Dial", "Clock", "Timing",
                "Lunar", "", "Delete", "Preview", "", "USB", "WiFi", "Send" } }),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The tool-bar action at a position, with separators counted as slots.
QAction* Slot(MainWindow& window, int slot)
{
    return window.ToolBar()->actions().at(slot);
}

// The texts of a node's children.
QStringList ChildTexts(const ProjectTree& tree, NodeId node)
{
    QStringList texts;
    for (NodeId child : tree.Children(node)) {
        texts << tree.Text(child);
    }
    return texts;
}

TEST(MainWindowTest, AddsProgramAndSubtitleFromTheToolBarWithUndoAndRedo)
{
    Shell shell;
    // Stops early if the fixture's active flag is unset, since the steps below send key sequences
    // to the window.
    ASSERT_TRUE(shell.active);
    ProjectTree& tree = *shell.tree;
    const NodeId screen = tree.ScreenNodes().front();
    const QStringList programsBefore = ChildTexts(tree, screen);

    Slot(*shell.window, 0)->trigger(); // program
    const NodeId program = tree.Selected();
    ASSERT_EQ(tree.Kind(program), kKindProgram);
    // A new program is numbered one past the screen's program count; with two programs before, it
    // is named "节目3".
    EXPECT_EQ(tree.Text(program), QStringLiteral("节目%1").arg(programsBefore.size() + 1));
    Slot(*shell.window, 1)->trigger(); // subtitle area in the selected program
    const NodeId area = tree.Selected();
    ASSERT_EQ(tree.Kind(area), kKindSubtitle);
    EXPECT_EQ(tree.Parent(area), program);
    // The first area of its kind in the new program gets the number 1.
    EXPECT_EQ(tree.Text(area), QStringLiteral("字幕1"));
    EXPECT_EQ(shell.window->TreeView()->ItemOf(area)->text(0), QStringLiteral("字幕1"));
    const QStringList programsAfter = ChildTexts(tree, screen);

    // The keyboard Undo removes only the subtitle, leaving the new program, still the last child,
    // empty.
    QTest::keySequence(shell.window.get(), QKeySequence::Undo);
    EXPECT_TRUE(tree.Children(tree.Children(tree.ScreenNodes().front()).back()).empty());
    // The second undo, through the action, removes the program too, so both the shortcut and the
    // action work on the same stack.
    shell.window->Action(Command::Undo)->trigger();
    EXPECT_EQ(ChildTexts(tree, tree.ScreenNodes().front()), programsBefore);
    EXPECT_EQ(shell.window->TreeView()->topLevelItem(0)->childCount(), programsBefore.size());

    // One redo from the action and one from the shortcut bring back the program and then its
    // subtitle.
    shell.window->Action(Command::Redo)->trigger();
    QTest::keySequence(shell.window.get(), QKeySequence::Redo);
    EXPECT_EQ(ChildTexts(tree, tree.ScreenNodes().front()), programsAfter);
    const NodeId redone = tree.Children(tree.ScreenNodes().front()).back();
    EXPECT_EQ(ChildTexts(tree, redone), QStringList { QStringLiteral("字幕1") });
    EXPECT_EQ(tree.Kind(tree.Selected()), kKindSubtitle);
    // Both steps are redone, so nothing is left to redo and the action is disabled.
    EXPECT_FALSE(shell.window->Action(Command::Redo)->isEnabled());
}

TEST(MainWindowTest, RefusesAScreenNameThatAnotherScreenHasAndUndoesARename)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    const NodeId first = tree.ScreenNodes().front();
    const QString firstName = tree.Text(first);
    const NodeId second = tree.AddDefaultScreen();
    const QString secondName = tree.Text(second);
    ProjectTreeView& view = *shell.window->TreeView();

    // The in-place editor commits its text to the item.
    view.ItemOf(second)->setText(0, firstName);
    // Renaming to another screen's name shows the refusal, and the node text, the screen's Name
    // and the item text all keep the old name.
    EXPECT_EQ(shell.sink.Keys(), QStringList { QStringLiteral("TheScreenNameIsNotAllowedToRepeat") });
    EXPECT_EQ(tree.Text(second), secondName);
    EXPECT_EQ(tree.ScreenOf(second)->Name, secondName);
    EXPECT_EQ(view.ItemOf(second)->text(0), secondName);
    // A refused rename pushes no undo step.
    EXPECT_FALSE(shell.window->Editor().Stack().canUndo());

    // Its own name, and a new one, are accepted.
    view.ItemOf(second)->setText(0, secondName);
    view.ItemOf(second)->setText(0, QStringLiteral("Lobby"));
    EXPECT_EQ(tree.ScreenOf(second)->Name, QStringLiteral("Lobby"));
    // One undo is enough to go back from "Lobby" to the screen's first name in both the model and
    // the view.
    shell.window->Action(Command::Undo)->trigger();
    EXPECT_EQ(tree.Text(second), secondName);
    EXPECT_EQ(view.ItemOf(second)->text(0), secondName);
    shell.window->Action(Command::Redo)->trigger();
    EXPECT_EQ(tree.ScreenOf(second)->Name, QStringLiteral("Lobby"));
    EXPECT_EQ(view.ItemOf(second)->text(0), QStringLiteral("Lobby"));
}

// The node at a path of child positions.
NodeId At(const ProjectTree& tree, std::initializer_list<int> path)
{
    // Follows child positions from the top level; {0, 1} is the second child of the first screen.
    return NodeAt(tree, NodePath(path));
}

TEST(MainWindowTest, DeletesAfterConfirmationAndUndoes)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    ProjectTreeView& view = *shell.window->TreeView();
    const NodeId program = At(tree, { 0, 1 });
    const QString name = tree.Text(program);
    const QStringList areas = ChildTexts(tree, program);
    ASSERT_FALSE(areas.isEmpty());
    tree.Select(program);

    // The queued answer is used by the next message box; Cancel leaves the program in place.
    shell.sink.answers = { MessageAnswer::Cancel };
    // The Delete key on the tree view starts the deletion and asks for confirmation first.
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(shell.sink.Keys(), QStringList { QStringLiteral("AreYouSureYouWantToDeleteTheProgram") });
    EXPECT_TRUE(tree.Exists(program));

    shell.sink.answers = { MessageAnswer::Ok };
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_FALSE(tree.Exists(program));
    EXPECT_FALSE(ChildTexts(tree, tree.ScreenNodes().front()).contains(name));
    EXPECT_EQ(view.ItemOf(program), nullptr);

    shell.window->Action(Command::Undo)->trigger();
    // Undo puts the program back at the same position with its areas and selects it, so it is
    // found again by path.
    const NodeId restored = At(tree, { 0, 1 });
    EXPECT_EQ(tree.Text(restored), name);
    EXPECT_EQ(ChildTexts(tree, restored), areas);
    EXPECT_EQ(tree.Selected(), restored);
    EXPECT_EQ(view.ItemOf(restored)->childCount(), areas.size());

    // Redo deletes again without asking.
    shell.window->Action(Command::Redo)->trigger();
    EXPECT_FALSE(ChildTexts(tree, tree.ScreenNodes().front()).contains(name));

    // The only screen is not deleted.
    tree.Select(tree.ScreenNodes().front());
    // Cleared so that Keys() lists only the messages of this attempt.
    shell.sink.shown.clear();
    shell.window->Action(Command::Delete)->trigger();
    // The confirmation is still asked for the screen; the refusal follows it, and the screen count
    // stays at one.
    EXPECT_EQ(shell.sink.Keys(),
        (QStringList { QStringLiteral("AreYouSureYouWantToDeleteTheScreen"),
            QStringLiteral("DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList") }));
    EXPECT_EQ(tree.ScreenNodes().size(), 1u);
}

TEST(MainWindowTest, KeepsADeletedPictureFileWhileTheDeletionCanBeUndone)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    // 0 means no picture area was found; the loops keep the last one they meet.
    NodeId picture = 0;
    for (NodeId program : tree.Children(tree.ScreenNodes().front())) {
        for (NodeId area : tree.Children(program)) {
            if (tree.Kind(area) == kKindPicture) {
                picture = area;
            }
        }
    }
    ASSERT_NE(picture, 0);
    // The demo's picture area shows these two files.
    const QString media = shell.File(QStringLiteral("Project/demo-2.png"));
    const QString other = shell.File(QStringLiteral("Project/demo-5.gif"));
    ASSERT_TRUE(QFile::exists(media)) << media.toStdString();

    tree.Select(picture);
    shell.window->Action(Command::Delete)->trigger();
    // The file stays while the deletion can still be undone.
    EXPECT_TRUE(QFile::exists(media));
    // Forget drops the history; the deleted area's file is then removed, while the second file
    // stays.
    shell.window->Editor().Forget();
    EXPECT_FALSE(QFile::exists(media));
    EXPECT_TRUE(QFile::exists(other));
}

TEST(MainWindowTest, PreviewDisablesEditingAndTheButtonStopsIt)
{
    Shell shell(2057);
    MainWindow& window = *shell.window;
    const auto buttons = window.ToolBar()->actions();
    // Slot 12 is the preview button; the separator at slot 10 is counted.
    QAction* preview = buttons[12];
    ASSERT_EQ(preview->text(), QStringLiteral("Preview"));

    preview->trigger();
    ASSERT_TRUE(window.Previewing());
    EXPECT_EQ(preview->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(preview->isEnabled());
    // Every button except preview (12) and the separators (10 and 13) is disabled while
    // previewing.
    for (int slot : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 15, 16 }) {
        EXPECT_FALSE(buttons[slot]->isEnabled()) << slot;
    }
    // Every menu of the menu bar is disabled too.
    for (QAction* menu : window.menuBar()->actions()) {
        EXPECT_FALSE(menu->isEnabled()) << menu->text().toStdString();
    }
    EXPECT_FALSE(window.TreeView()->isEnabled());
    EXPECT_FALSE(window.Controls()->isEnabled());
    EXPECT_FALSE(window.Properties()->isEnabled());
    // Shortcuts of disabled commands do nothing.
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_TRUE(window.Previewing());

    // The same button stops the preview and its caption returns to "Preview".
    preview->trigger();
    EXPECT_FALSE(window.Previewing());
    EXPECT_EQ(preview->text(), QStringLiteral("Preview"));
    // Only some buttons are checked here; Send (16) stays disabled without a handler, as a later
    // test shows.
    for (int slot : { 0, 1, 9, 11, 12 }) {
        EXPECT_TRUE(buttons[slot]->isEnabled()) << slot;
    }
    EXPECT_TRUE(window.TreeView()->isEnabled());
    for (QAction* menu : window.menuBar()->actions()) {
        EXPECT_TRUE(menu->isEnabled());
    }
}

TEST(MainWindowTest, PreviewIsRefusedForAProgramWithOverlappingAreas)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    const NodeId program = At(tree, { 0, 1 });
    ASSERT_GE(tree.Children(program).size(), 2u);
    const int zoom = tree.Zoom();
    // Rects are in zoomed units: the first spans 0 to 34, the second 32 to 64 times the zoom, so
    // they overlap by 2 units.
    tree.AreaOf(tree.Children(program)[0])->SetRect({ 0, 0, 34 * zoom, 16 * zoom }, zoom);
    tree.AreaOf(tree.Children(program)[1])->SetRect({ 32 * zoom, 0, 64 * zoom, 16 * zoom }, zoom);
    tree.Select(program);

    // Slot 12 is the preview button.
    shell.window->ToolBar()->actions()[12]->trigger();
    EXPECT_FALSE(shell.window->Previewing());
    ASSERT_EQ(shell.sink.shown.size(), 1u);
    EXPECT_EQ(shell.sink.shown[0].key, QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"));
    // The message is prefixed with the program's name in double quotes, for example "\"节目2\"".
    EXPECT_EQ(shell.sink.shown[0].prefix, QStringLiteral("\"%1\"").arg(tree.Text(program)));
}

TEST(MainWindowTest, CommandsOfOtherWindowsAreDisabledUntilConnected)
{
    Shell shell(2057);
    QAction* send = shell.window->Action(Command::Send);
    // Without a handler, Send is disabled on both the action and its tool-bar slot, yet it keeps a
    // tool tip.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(shell.window->ToolBar()->actions()[16]->isEnabled());
    EXPECT_FALSE(send->toolTip().isEmpty());
    int sent = 0;
    // Setting a handler enables the command; the lambda counts each call through the captured
    // reference.
    shell.window->SetCommandHandler(Command::Send, [&] { ++sent; });
    EXPECT_TRUE(send->isEnabled());
    shell.window->ToolBar()->actions()[16]->trigger();
    send->trigger();
    // Both the tool-bar button and the action reach the same handler, so the count is 2.
    EXPECT_EQ(sent, 2);
}

TEST(MainWindowTest, ExitAsksAndSavesTheDefaultProject)
{
    Shell shell;
    const QString saved = shell.paths->DefaultProjectPath();
    // Removed first, so its presence afterwards proves that exit saved it.
    QFile::remove(saved);

    shell.sink.answers = { MessageAnswer::Cancel };
    // close() returns false and the window stays shown while exit is refused.
    EXPECT_FALSE(shell.window->close());
    EXPECT_TRUE(shell.window->isVisible());
    EXPECT_EQ(shell.sink.Keys(), QStringList { QStringLiteral("AreYouSureYouWantToExit") });
    // A cancelled exit saves nothing.
    EXPECT_FALSE(QFile::exists(saved));

    shell.sink.answers = { MessageAnswer::Ok };
    EXPECT_TRUE(shell.window->close());
    EXPECT_FALSE(shell.window->isVisible());
    EXPECT_TRUE(QFile::exists(saved));
}

TEST(MainWindowTest, ExitStaysOpenWhenTheProjectCannotBeSaved)
{
    Shell shell;
    // A folder where the project file should be.
    QDir().mkpath(shell.paths->DefaultProjectPath());
    shell.sink.answers = { MessageAnswer::Ok };
    // The save fails because the path is a directory, so even after Ok the window stays open and
    // reports the failure.
    EXPECT_FALSE(shell.window->close());
    EXPECT_TRUE(shell.window->isVisible());
    EXPECT_EQ(shell.sink.Keys(),
        (QStringList {
            QStringLiteral("AreYouSureYouWantToExit"), QStringLiteral("FailedToSaveCurrentProject") }));
}

TEST(MainWindowTest, SwitchesLanguageWithoutRestart)
{
    Shell shell(2052);
    MainWindow& window = *shell.window;
    ASSERT_EQ(window.ToolBar()->actions()[0]->text(), QStringLiteral("节目"));

    // Switching needs no restart: texts change as soon as the action is triggered.
    window.Action(Command::LanguageEnglish)->trigger();
    // The choice is stored in the config under Language/LCID; -1 is what the read returns when the
    // key is absent.
    EXPECT_EQ(shell.config->ReadIniInt(QStringLiteral("Language"), QStringLiteral("LCID"), -1), 2057);
    EXPECT_EQ(window.ToolBar()->actions()[0]->text(), QStringLiteral("Program"));
    EXPECT_EQ(window.ToolBar()->actions()[0]->toolTip(), QStringLiteral("Program"));
    // Menu titles keep their & mnemonic marker.
    EXPECT_EQ(window.menuBar()->actions()[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(window.Action(Command::Undo)->text(), QStringLiteral("Undo"));
    EXPECT_EQ(window.Controls()->Buttons().front()->text(), QStringLiteral("Previous"));
    // The language actions are checkable, and only the current one is checked.
    EXPECT_TRUE(window.Action(Command::LanguageEnglish)->isChecked());
    EXPECT_FALSE(window.Action(Command::LanguageSimplified)->isChecked());
    // New nodes are named in the new language.
    window.ToolBar()->actions()[0]->trigger();
    EXPECT_TRUE(shell.tree->Text(shell.tree->Selected()).startsWith(QStringLiteral("Program")));

    // Choosing it again reloads nothing.
    shell.texts.Clear();
    window.Action(Command::LanguageEnglish)->trigger();
    // Choosing the current language again leaves the cleared texts empty and shows no message.
    EXPECT_TRUE(shell.texts.IsEmpty());
    EXPECT_TRUE(shell.sink.shown.empty());
}

TEST(MainWindowTest, ProgressBarCoversPaneThree)
{
    Shell shell;
    StatusPanes& status = *shell.window;
    // The pane text is set before the progress bar covers pane 3.
    status.SetPaneText(3, QStringLiteral("done"));
    EXPECT_FALSE(shell.window->ProgressVisible());
    status.SetProgressVisible(true);
    status.SetProgressValue(70);
    EXPECT_TRUE(shell.window->ProgressVisible());
    // After setting 70, the reported value equals kProgressMaximum.
    EXPECT_EQ(shell.window->ProgressValue(), StatusPanes::kProgressMaximum);
    status.SetProgressVisible(false);
    // Hiding the bar shows pane 3's text again, unchanged.
    EXPECT_EQ(status.PaneText(3), QStringLiteral("done"));
}

// The texts of the view's items under the item of `node` (the top level for 0).
QStringList ViewTexts(ProjectTreeView& view, NodeId node)
{
    QStringList texts;
    // Node 0 stands for the top level through the invisible root; a node without an item gives
    // null, and the loop condition then yields an empty list.
    QTreeWidgetItem* parent = node == 0 ? view.invisibleRootItem() : view.ItemOf(node);
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        texts << parent->child(i)->text(0);
    }
    return texts;
}

TEST(MainWindowTest, MovesScreensProgramsAndAreasWithUndoAndRedo)
{
    Shell shell;
    ASSERT_TRUE(shell.active);
    ProjectTree& tree = *shell.tree;
    ProjectTreeView& view = *shell.window->TreeView();
    // The second screen is added to the model directly, so Rebuild is needed for the view to show
    // it; each level then has at least two siblings to swap.
    tree.AddDefaultScreen();
    view.Rebuild();
    QAction* up = shell.window->Action(Command::MoveUp);
    QAction* down = shell.window->Action(Command::MoveDown);
    ASSERT_TRUE(up && down);

    // The paths are the first screen, the first program of the first screen and the first area of
    // the second program; the trace labels them by depth 1 to 3.
    for (const NodePath& path : { NodePath { 0 }, NodePath { 0, 0 }, NodePath { 0, 1, 0 } }) {
        SCOPED_TRACE(path.size());
        const NodeId node = NodeAt(tree, path);
        const NodeId parent = tree.Parent(node);
        tree.Select(node);
        // A first child cannot move up but can move down.
        EXPECT_FALSE(up->isEnabled());
        EXPECT_TRUE(down->isEnabled());
        const QStringList before = ChildTexts(tree, parent);
        // Saved text lets undo and redo be checked as exact restorations.
        const QString textBefore = ProjectSaver(tree).ToText();

        // The shortcut works while the tree has the focus.
        view.setFocus();
        // Alt+Down moves the selected node down while the tree view has focus.
        QTest::keyClick(&view, Qt::Key_Down, Qt::AltModifier);
        QStringList moved = before;
        moved.swapItemsAt(0, 1);
        EXPECT_EQ(ChildTexts(tree, parent), moved);
        EXPECT_EQ(ViewTexts(view, parent), moved);
        // The moved node stays selected, and the view's current item follows it.
        EXPECT_EQ(tree.Selected(), node);
        EXPECT_EQ(view.currentItem(), view.ItemOf(node));
        EXPECT_TRUE(up->isEnabled());
        const QString textMoved = ProjectSaver(tree).ToText();
        EXPECT_NE(textMoved, textBefore);

        // Undo restores both the order and the saved text, and the node is first again.
        QTest::keySequence(shell.window.get(), QKeySequence::Undo);
        EXPECT_EQ(ChildTexts(tree, parent), before);
        EXPECT_EQ(ViewTexts(view, parent), before);
        EXPECT_EQ(ProjectSaver(tree).ToText(), textBefore);
        EXPECT_FALSE(up->isEnabled());

        QTest::keySequence(shell.window.get(), QKeySequence::Redo);
        EXPECT_EQ(ProjectSaver(tree).ToText(), textMoved);
        EXPECT_EQ(ViewTexts(view, parent), moved);

        // Back up through the action: one more step, at the top again.
        up->trigger();
        EXPECT_EQ(ProjectSaver(tree).ToText(), textBefore);
        EXPECT_FALSE(up->isEnabled());
    }
    // The last node cannot go further down.
    tree.Select(tree.ScreenNodes().back());
    EXPECT_FALSE(down->isEnabled());
    const int steps = shell.window->Editor().Stack().count();
    QTest::keyClick(shell.window.get(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps);
}

// A tree step run on the node at `selected`.
struct StepCase {
    const char* name;
    NodePath selected;
    std::function<bool()> change;
};

// Adding a program and an area, deleting an area, a program and a screen,
// in this order, on the demo project with a second screen added.
std::vector<StepCase> AddAndDeleteSteps(TreeEditor& editor)
{
    // The lambdas capture the editor by reference, so the steps must not outlive it.
    return {
        { "add program", { 0, 1 }, [&] { return editor.Add(kKindProgram) != 0; } },
        { "add area", { 0, 1, 0 }, [&] { return editor.Add(kKindPicture) != 0; } },
        { "delete area", { 0, 1, 1 }, [&] { return editor.DeleteSelected(); } },
        { "delete program", { 0, 2 }, [&] { return editor.DeleteSelected(); } },
        { "delete screen", { 1 }, [&] { return editor.DeleteSelected(); } },
    };
}

TEST(MainWindowTest, UndoOfAddAndDeleteGivesBackTheProjectTextExactly)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    TreeEditor& editor = shell.window->Editor();
    tree.AddDefaultScreen();
    // Each case is undone before the next one, so every selected path refers to the same starting
    // project.
    for (const StepCase& c : AddAndDeleteSteps(editor)) {
        SCOPED_TRACE(c.name);
        tree.Select(NodeAt(tree, c.selected));
        const QString before = ProjectSaver(tree).ToText();
        // Text is compared before and after so that an undo or redo that changes anything else
        // shows up.
        ASSERT_TRUE(c.change());
        const QString after = ProjectSaver(tree).ToText();
        ASSERT_NE(after, before);
        editor.Stack().undo();
        EXPECT_EQ(ProjectSaver(tree).ToText(), before);
        // Undo also brings back the selection at the path the step started from.
        EXPECT_EQ(PathOf(tree, tree.Selected()), c.selected);
        editor.Stack().redo();
        EXPECT_EQ(ProjectSaver(tree).ToText(), after);
        // The final undo leaves the project as it was for the next case.
        editor.Stack().undo();
    }
}

// Undo and redo of an add, a deletion or a recorded change put back the
// node concerned only: a screen they do not touch keeps its node ids and
// its view items with their expanded state, and the view shows the tree.
TEST(MainWindowTest, HistoryStepsReplaceOnlyTheNodeTheyConcern)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    TreeEditor& editor = shell.window->Editor();
    ProjectTreeView& view = *shell.window->TreeView();
    tree.AddDefaultScreen();
    // The untouched screen gets a program and is collapsed; its node ids and item pointer are kept
    // for comparison after each step.
    const NodeId untouched = tree.AddDefaultScreen();
    tree.Select(untouched);
    tree.AddProgram();
    view.Rebuild();
    view.ItemOf(untouched)->setExpanded(false);
    const std::vector<NodeId> untouchedIds = SubtreeIds(tree, untouched);
    QTreeWidgetItem* untouchedItem = view.ItemOf(untouched);
    // Toggles the selected area's Border between 0 and 1, so the project text always changes.
    const auto frame = [&] {
        CAreaInfo* area = tree.AreaOf(tree.Selected());
        area->Border = area->Border == 0 ? 1 : 0;
        return true;
    };
    const auto brightness = [&] {
        // Sets a fixed value on the selected screen's Brightness.
        tree.ScreenOf(tree.Selected())->Brightness = QStringLiteral("0*3");
        return true;
    };
    std::vector<StepCase> cases = AddAndDeleteSteps(editor);
    cases.push_back({ "area frame", { 0, 1, 0 },
        [&] { return editor.Record(QStringLiteral("frame"), tree.Selected(), frame); } });
    cases.push_back({ "screen settings", { 0 },
        [&] { return editor.Record(QStringLiteral("settings"), tree.Selected(), brightness); } });
    // Checks that each node's view children match the tree, that the current item is the
    // selection, and that the untouched screen keeps the same item object, still collapsed.
    const auto expectViewShowsTree = [&] {
        for (NodeId node : SubtreeIds(tree, 0)) {
            EXPECT_EQ(ViewTexts(view, node), ChildTexts(tree, node)) << tree.Text(node).toStdString();
        }
        EXPECT_EQ(view.currentItem(), view.ItemOf(tree.Selected()));
        EXPECT_EQ(view.ItemOf(untouched), untouchedItem);
        EXPECT_FALSE(untouchedItem->isExpanded());
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        tree.Select(NodeAt(tree, c.selected));
        const QString before = ProjectSaver(tree).ToText();
        ASSERT_TRUE(c.change());
        const QString after = ProjectSaver(tree).ToText();
        ASSERT_NE(after, before);
        // The selection after the change is kept to compare after redo.
        const NodePath selectedAfter = PathOf(tree, tree.Selected());

        editor.Stack().undo();
        EXPECT_EQ(ProjectSaver(tree).ToText(), before);
        EXPECT_EQ(PathOf(tree, tree.Selected()), c.selected);
        EXPECT_EQ(SubtreeIds(tree, untouched), untouchedIds);
        expectViewShowsTree();

        editor.Stack().redo();
        EXPECT_EQ(ProjectSaver(tree).ToText(), after);
        EXPECT_EQ(PathOf(tree, tree.Selected()), selectedAfter);
        EXPECT_EQ(SubtreeIds(tree, untouched), untouchedIds);
        expectViewShowsTree();
        editor.Stack().undo();
    }
}

// The files a deletion would delete are listed when it is made: they stay
// while it can be undone or once it is undone, and go, alone, when the
// history is forgotten while the deletion is in force.
TEST(MainWindowTest, ADeletionsMediaGoOnlyWhenItsStepIsDroppedInForce)
{
    struct Case {
        const char* name;
        NodePath node;
    } cases[] = { { "picture area", { 0, 1, 1 } }, { "program", { 0, 3 } }, { "screen", { 0 } } };
    // A fresh shell per case, so earlier deletions and removed files do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        ProjectTree& tree = *shell.tree;
        TreeEditor& editor = shell.window->Editor();
        tree.AddDefaultScreen();
        const QDir folder(shell.File(QStringLiteral("Project")));
        const QStringList all = folder.entryList(QDir::Files);
        const NodeId node = NodeAt(tree, c.node);
        QStringList referenced;
        // Collects the file names of the media shown by every area under the node.
        for (NodeId each : SubtreeIds(tree, node)) {
            if (const CAreaInfo* area = tree.AreaOf(each)) {
                for (const QString& file : area->MediaFiles()) {
                    // Stored paths may use either separator.
                    referenced
                        << QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
                }
            }
        }
        ASSERT_FALSE(referenced.isEmpty());

        // Undone, then dropped: everything stays.
        tree.Select(node);
        // Delete, undo, then Forget: the deletion is not in force when dropped, so every file
        // stays.
        ASSERT_TRUE(editor.DeleteSelected());
        editor.Stack().undo();
        editor.Forget();
        EXPECT_EQ(folder.entryList(QDir::Files), all);

        // The node is looked up again by path after undo restored it.
        tree.Select(NodeAt(tree, c.node));
        ASSERT_TRUE(editor.DeleteSelected());
        editor.Stack().undo();
        // Redo puts the deletion back in force; its files stay until the history is dropped.
        editor.Stack().redo();
        EXPECT_EQ(folder.entryList(QDir::Files), all);
        // An area of another screen comes to show one of the files: that one
        // stays when the step is dropped.
        const QString stillShown = referenced.first();
        tree.Select(tree.ScreenNodes().back());
        tree.AddProgram();
        // The new picture area's content points at that file, so it is shown again.
        tree.AddItem(tree.AddArea(kKindPicture), kKindPicture)->content
            = QStringLiteral("Project/") + stillShown;
        // Forget removes the files of the in-force deletion, except the one the new area shows.
        editor.Forget();
        QStringList left = all;
        for (const QString& file : referenced) {
            if (file != stillShown) {
                left.removeAll(file);
            }
        }
        EXPECT_EQ(folder.entryList(QDir::Files), left);
    }
}

// A step that drops out at the history's limit keeps its files: a later
// step still in the history may show them again.
TEST(MainWindowTest, ADeletionThatDropsOutAtTheLimitKeepsItsMedia)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    TreeEditor& editor = shell.window->Editor();
    const QDir folder(shell.File(QStringLiteral("Project")));
    const QStringList all = folder.entryList(QDir::Files);
    tree.Select(NodeAt(tree, { 0, 1, 1 })); // a picture area
    ASSERT_FALSE(tree.MediaFilesOf(tree.Selected()).isEmpty());
    ASSERT_TRUE(editor.DeleteSelected());
    const NodeId screen = NodeAt(tree, { 0 });
    // One rename more than the limit pushes the deletion out of the history, which then holds
    // exactly undoLimit steps.
    for (int i = 0; i <= editor.Stack().undoLimit(); ++i) {
        ASSERT_TRUE(editor.Rename(screen, QStringLiteral("screen %1").arg(i)));
    }
    ASSERT_EQ(editor.Stack().count(), editor.Stack().undoLimit());
    // Dropping out at the limit removes no files.
    EXPECT_EQ(folder.entryList(QDir::Files), all);
}

TEST(MainWindowTest, TheTreesMenuOffersTheMovesInTheLanguage)
{
    struct Case {
        int lcid;
        QStringList texts;
    };
    const Case cases[] = {
        { 2052, { "删除", "重命名", "", "上移", "下移" } },
        { 2057, { "Delete", "Rename", "", "Move up", "Move down" } },
    };
    for (const Case& c : cases) {
        Shell shell(c.lcid);
        // The menu is created without a parent, so the unique_ptr owns and deletes it.
        std::unique_ptr<QMenu> menu(shell.window->TreeView()->NewMenu(nullptr));
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << action->text();
        }
        EXPECT_EQ(texts, c.texts);
        // The menu holds the window's own MoveUp action, not a copy.
        EXPECT_EQ(menu->actions().at(3), shell.window->Action(Command::MoveUp));
        // Only when KAVET_SHELL_SHOTS names a folder, an image of each menu is saved there as
        // tree-menu-<lcid>.png.
        if (const QString folder = qEnvironmentVariable("KAVET_SHELL_SHOTS"); !folder.isEmpty()) {
            menu->adjustSize();
            menu->grab().save(QDir(folder).filePath(QStringLiteral("tree-menu-%1.png").arg(c.lcid)));
        }
    }
}

} // namespace
} // namespace kavet::app::test
