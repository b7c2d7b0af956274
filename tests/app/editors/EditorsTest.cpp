/*
 * Tests the shell's property editors: subtitle, program, the screen information panel, and every
 * editor's layout. Most tests build a Shell, add a program and an area through the tree editor,
 * and show the selected node in the property pane. They then drive widgets as a user would and
 * read the result from the ProjectTree, and the change-and-undo tests hand a table of FieldCase
 * actions to ChangeEveryGroupAndUndo. Other tests call the free rule functions
 * TextColorChoicesFor, ShownTextColor, ProgramFieldStatesFor and SetProgramBorder on a bare
 * CScreenInfo. EditSessionTest checks that an editor's undo step leaves every node outside the
 * edited one untouched, and EditorLookTest checks for cut text in two languages.
 */
#include "EditorTestSupport.h"
#include "app/editors/AreaFrameGroup.h"
#include "app/editors/EditorRules.h"
#include "app/editors/ProgramEditor.h"
#include "app/editors/ScreenInfoPanel.h"
#include "app/editors/SubtitleEditor.h"
#include "app/editors/TableEditor.h"
#include "app/editors/TableWindow.h"
#include "app/shell/Panes.h"
#include "app/shell/TreeEditor.h"
#include "compiler/ScreenDataBuilder.h"
#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectSaver.h"
#include "model/ScanMode.h"
#include "model/StyleText.h"
#include "render/caption/CCaptionInfo.h"
#include "render/richtext/RichTextItems.h"

#include <QRegularExpression>
#include <QTest>

namespace kavet::app::test {
namespace {

// Null when the selected node has no area or its area is empty; the subtitle tests use this to
// decide whether to press Add.
CCaptionInfo* CurrentCaption(Shell& shell)
{
    const CAreaInfo* area = shell.tree->AreaOf(shell.tree->Selected());
    return area && area->ItemCount() > 0 ? dynamic_cast<CCaptionInfo*>(area->Item(0)) : nullptr;
}

using SubtitleCase = FieldCase<SubtitleEditor, CCaptionInfo>;

TEST(SubtitleEditorTest, CreatesASubtitleChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    // Three colours, so that the colour list has a choice beyond red.
    tree.CurrentScreen()->Colors = 2;
    // The program is added first so that the subtitle area is created inside it.
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindSubtitle);
    auto* editor = Showing<SubtitleEditor>(shell);
    ASSERT_NE(editor, nullptr);
    // A new subtitle area may or may not start with a caption; pressing Add only when it is empty
    // leaves exactly one, which the list check below expects.
    if (!CurrentCaption(shell)) {
        editor->AddButton()->click();
    }
    ASSERT_NE(CurrentCaption(shell), nullptr);
    // One row in the editor's list widget confirms a single caption before the cases run.
    EXPECT_EQ(shell.window->Properties()->Editor()->findChild<QListWidget*>()->count(), 1);

    // Some combos store the index plus one, as the checks show: effect index 0 stores 1 and speed
    // index 14 stores 15.
    const std::vector<SubtitleCase> cases {
        { "text typed, one step",
            [](SubtitleEditor& e) {
                e.TextField()->selectAll();
                QTest::keyClicks(e.TextField(), QStringLiteral("Open 9-5"));
            },
            [](const CCaptionInfo& c) { return c.content == QStringLiteral("Open 9-5"); } },
        { "font height", [](SubtitleEditor& e) { e.FontHeight()->setValue(24); },
            [](const CCaptionInfo& c) { return c.font.height == 24; } },
        { "bold", [](SubtitleEditor& e) { e.Bold()->click(); },
            [](const CCaptionInfo& c) { return c.font.weight == 700; } },
        { "italic", [](SubtitleEditor& e) { e.Italic()->click(); },
            [](const CCaptionInfo& c) { return c.font.italic == 1; } },
        { "colour", [](SubtitleEditor& e) { e.Colors()->setCurrentIndex(2); },
            [](const CCaptionInfo& c) { return c.color == 2; } },
        { "spacing", [](SubtitleEditor& e) { e.Spacing()->setValue(3); },
            [](const CCaptionInfo& c) { return c.charSpacing == 3; } },
        { "effect", [](SubtitleEditor& e) { e.Effect()->setCurrentIndex(0); },
            [](const CCaptionInfo& c) { return c.effect == 1; } },
        { "speed", [](SubtitleEditor& e) { e.Speed()->setCurrentIndex(14); },
            [](const CCaptionInfo& c) { return c.speed == 15; } },
        { "hold time", [](SubtitleEditor& e) { e.HoldTime()->setValue(9); },
            [](const CCaptionInfo& c) { return c.holdTime == 9; } },
    };
    ChangeEveryGroupAndUndo<SubtitleEditor, CCaptionInfo>(
        shell, [&] { return CurrentCaption(shell); }, cases,
        [](const QString& saved) {
            // The colour is saved as 2-0-0 although the model holds 2, and the leading [^|]+
            // leaves the face name free.
            const QStringList styles = SavedStyles(saved, kKindSubtitle);
            // Face, height, bold, italic, underline, colour, spacing, text, effect, speed, hold.
            EXPECT_TRUE(styles
                            .filter(QRegularExpression(QStringLiteral("^[^|]+\\|24\\|1\\|1\\|0\\|2-0-0\\|3\\|"
                                                                      "Open 9-5\\|1\\|15\\|9\\|")))
                            .size()
                == 1)
                << styles.join(QLatin1Char('\n')).toStdString();
        });
    // No message reached the sink during the edits, the compile or the undo.
    EXPECT_TRUE(shell.sink.shown.empty());
}

TEST(SubtitleEditorTest, ColourChoicesFollowColourModeAndScanMode)
{
    // The colour rules are pure functions of the screen, so a bare CScreenInfo with an environment
    // is enough, with no shell.
    const ModelEnvironment environment;
    CScreenInfo screen(environment);
    struct Case {
        int colors;
        int scanMode;
        size_t count;
        bool random;
        bool picker;
    };
    // Worked cases: scan mode 1 with Colors 0, 1 and 2 gives 1, 3 and 7 colours; sub-pixel with
    // Colors 0 gives 7 plus a random entry; grey level with Colors 2 gives no list but a picker.
    for (const Case& c : { Case { 0, 1, 1, false, false }, Case { 1, 1, 3, false, false },
             Case { 2, 1, 7, false, false }, Case { 0, scanmode::kSubPixel, 7, true, false },
             Case { 2, scanmode::kGreyLevel, 0, false, true } }) {
        screen.Colors = static_cast<uint8_t>(c.colors);
        screen.ScanMode = static_cast<uint8_t>(c.scanMode);
        const TextColorChoices choices = TextColorChoicesFor(screen);
        EXPECT_EQ(choices.colors.size(), c.count) << c.colors << "/" << c.scanMode;
        EXPECT_EQ(choices.randomIndex, c.random) << c.colors << "/" << c.scanMode;
        EXPECT_EQ(choices.picker, c.picker) << c.colors << "/" << c.scanMode;
    }
    // Stored values the editor cannot show are shown as the first choice.
    EXPECT_EQ(ShownTextColor(9, TextColorChoices {}), 0);
    // With the same empty choices 7 is kept, so the fallback to 0 depends on the stored value and
    // not on the list being empty.
    EXPECT_EQ(ShownTextColor(7, TextColorChoices {}), 7);
    // With the picker on, the small value 3 is shown as 0x0000FF, while a full colour such as
    // 0x00FF00 passes through unchanged.
    EXPECT_EQ(ShownTextColor(3, TextColorChoices { {}, false, true }), 0x0000FF);
    EXPECT_EQ(ShownTextColor(0x00FF00, TextColorChoices { {}, false, true }), 0x00FF00);
}

// A program with a subtitle area holding one subtitle, its editor shown.
SubtitleEditor* ShowSubtitleWithOneCaption(Shell& shell)
{
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindSubtitle);
    auto* editor = Showing<SubtitleEditor>(shell);
    // The editor is checked for null before use, because the caller asserts on the returned
    // pointer instead.
    if (editor && !CurrentCaption(shell)) {
        editor->AddButton()->click();
    }
    // Queued events from the Add click are run first; the editor is then fetched again from the
    // pane, since the click may have replaced it.
    QCoreApplication::processEvents();
    return dynamic_cast<SubtitleEditor*>(shell.window->Properties()->Editor());
}

TEST(SubtitleEditorTest, TooLongTextIsReportedAndKeptAsTyped)
{
    Shell shell;
    auto* editor = ShowSubtitleWithOneCaption(shell);
    ASSERT_NE(editor, nullptr);
    editor->Effect()->setCurrentIndex(18); // scroll left: one line
    // The largest font height with a one-line effect makes 1200 wide letters certain to overflow
    // the area.
    editor->FontHeight()->setValue(kMaxEditorFontHeight);
    const QString text(1200, QLatin1Char('W'));
    editor->TextField()->setText(text);
    // QLineEdit::setText does not emit textEdited, so the signal is sent by hand to run the
    // editor's handler as if the text were typed.
    emit editor->TextField()->textEdited(text);
    // The overflow is reported under the caption's too-long key, yet the model keeps all 1200
    // characters.
    EXPECT_TRUE(shell.sink.Keys().contains(QString::fromLatin1(CCaptionInfo::kTooLongKey)));
    EXPECT_EQ(CurrentCaption(shell)->content, text);
}

TEST(SubtitleEditorTest, TypingStaysInTheSameEditorAndFieldAsOneStep)
{
    Shell shell;
    auto* editor = ShowSubtitleWithOneCaption(shell);
    ASSERT_NE(editor, nullptr);
    QLineEdit* field = editor->TextField();
    // Clearing the field and putting the cursor at 0 lets the check below expect position 4 after
    // four typed letters.
    field->setText(QString());
    field->setCursorPosition(0);
    // The stack index is taken before typing, because the four key clicks together must raise it
    // by exactly one.
    const int steps = shell.window->Editor().Stack().index();
    QTest::keyClicks(field, QStringLiteral("Gate"));
    // Pending events run before the checks, so any deferred rebuild of the pane would already have
    // happened.
    QCoreApplication::processEvents();
    // The pane keeps the editor (and so the field, its text and cursor)
    // while the typing becomes one step of the history.
    EXPECT_EQ(shell.window->Properties()->Editor(), editor);
    EXPECT_EQ(field->text(), QStringLiteral("Gate"));
    EXPECT_EQ(field->cursorPosition(), 4);
    EXPECT_EQ(CurrentCaption(shell)->content, QStringLiteral("Gate"));
    EXPECT_EQ(shell.window->Editor().Stack().index(), steps + 1);
}

using ProgramCase = FieldCase<ProgramEditor, CProgramInfo>;

TEST(ProgramEditorTest, ChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    const NodeId program = shell.window->Editor().Add(kKindProgram);
    // A program with something to show, so that it compiles.
    const NodeId area = shell.window->Editor().Add(kKindSubtitle);
    // AddItem places a subtitle directly into the area, without going through the editor.
    ASSERT_NE(tree.AddItem(area, kKindSubtitle), nullptr);
    // Reselecting the program makes the pane show the program editor rather than the area's.
    tree.Select(program);
    auto* editor = Showing<ProgramEditor>(shell);
    ASSERT_NE(editor, nullptr);
    // The order matters: fixed length comes before play seconds and timed before the dates and
    // times, matching the modes in which ProgramFieldStatesFor turns those fields on. Steps index
    // 3 stores 4 and speed index 0 stores 1.
    const std::vector<ProgramCase> cases {
        { "fixed length", [](ProgramEditor& e) { e.PlayMode()->setCurrentIndex(2); },
            [](const CProgramInfo& p) { return p.Type == CProgramInfo::kPlayFixedLength; } },
        { "play seconds",
            [](ProgramEditor& e) {
                e.PlaySeconds()->setValue(45);
                // The editor commits play seconds on editingFinished, which setValue does not
                // emit, so the signal is sent by hand.
                emit e.PlaySeconds()->editingFinished();
            },
            [](const CProgramInfo& p) { return p.playSeconds == 45; } },
        { "timed", [](ProgramEditor& e) { e.PlayMode()->setCurrentIndex(1); },
            [](const CProgramInfo& p) { return p.Type == CProgramInfo::kPlayTimed; } },
        { "start date", [](ProgramEditor& e) { e.StartDate()->setDate(QDate(2030, 5, 6)); },
            [](const CProgramInfo& p) { return p.startDate.date() == QDate(2030, 5, 6); } },
        { "end time", [](ProgramEditor& e) { e.EndTime()->setTime(QTime(18, 30, 0)); },
            [](const CProgramInfo& p) { return p.endTime.time() == QTime(18, 30, 0); } },
        { "sunday off", [](ProgramEditor& e) { e.Weekday(6)->click(); },
            [](const CProgramInfo& p) { return p.weekdays[6] == 0 && p.weekdays[0] == 1; } },
        { "border shown", [](ProgramEditor& e) { e.ShowBorder()->click(); },
            [](const CProgramInfo& p) { return p.Show == 1; } },
        { "border pattern", [](ProgramEditor& e) { e.Pattern()->setCurrentIndex(5); },
            [](const CProgramInfo& p) { return p.Border == 5; } },
        { "steps", [](ProgramEditor& e) { e.Steps()->setCurrentIndex(3); },
            [](const CProgramInfo& p) { return p.Steps == 4; } },
        { "speed", [](ProgramEditor& e) { e.Speed()->setCurrentIndex(0); },
            [](const CProgramInfo& p) { return p.Speed == 1; } },
        { "movement", [](ProgramEditor& e) { e.Movement()->setCurrentIndex(3); },
            [](const CProgramInfo& p) { return p.Style == 3; } },
        { "background inverted", [](ProgramEditor& e) { e.InvertBackground()->click(); },
            [](const CProgramInfo& p) { return p.ColorNegate == 1; } },
    };
    ChangeEveryGroupAndUndo<ProgramEditor, CProgramInfo>(
        shell, [&] { return shell.tree->ProgramOf(shell.tree->Selected()); }, cases,
        [](const QString& saved) {
            // The schedule: dates and times, then the weekdays Monday first.
            EXPECT_TRUE(saved.contains(QStringLiteral("<Play>20300506000000"))) << saved.toStdString();
            // The schedule ends with 183000 for 18:30:00 and then the weekday flags, Monday first,
            // so Sunday off shows as 1111110.
            EXPECT_TRUE(saved.contains(QStringLiteral("1830001111110</Play>"))) << saved.toStdString();
        });
}

TEST(ProgramEditorTest, ShowingTheBorderNarrowsTheAreasUntilUndone)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    const NodeId program = shell.window->Editor().Add(kKindProgram);
    const NodeId area = shell.window->Editor().Add(kKindSubtitle);
    ASSERT_NE(tree.AddItem(area, kKindSubtitle), nullptr);
    tree.Select(program);
    auto* editor = Showing<ProgramEditor>(shell);
    ASSERT_NE(editor, nullptr);
    editor->ShowBorder()->click();
    // Showing the border makes the area's border band equal the program's Height and moves the
    // item's visible rectangle right by the same amount.
    const int height = tree.ProgramOf(program)->Height;
    EXPECT_EQ(tree.AreaOf(area)->BorderBand(), height);
    EXPECT_EQ(tree.AreaOf(area)->Item(0)->visibleRect.left, height);
    shell.window->Editor().Stack().undo();
    // After the undo the area is found again as the first child of the selected node's path,
    // because its old id may no longer be valid.
    const NodeId restored = tree.Children(NodeAt(tree, PathOf(tree, tree.Selected()))).front();
    EXPECT_EQ(tree.AreaOf(restored)->BorderBand(), 0);
}

// The ids of every node outside the node at `path` and below it.
std::vector<NodeId> IdsOutside(const ProjectTree& tree, const NodePath& path)
{
    // The list starts from SubtreeIds of id 0 and drops every id found under the node at path. The
    // order of the remaining ids is kept, so two calls can be compared with EXPECT_EQ.
    std::vector<NodeId> ids = SubtreeIds(tree, 0);
    const std::vector<NodeId> inside = SubtreeIds(tree, NodeAt(tree, path));
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                  [&](NodeId id) { return std::find(inside.begin(), inside.end(), id) != inside.end(); }),
        ids.end());
    return ids;
}

// A step of an editor puts back the node it edits (the area, or the
// program whose border reshapes its areas) and leaves every other node as
// it is.
TEST(EditSessionTest, AnEditorsStepPutsBackOnlyTheNodeItEdits)
{
    Shell shell;
    ProjectTree& tree = *shell.tree;
    TreeEditor& editor = shell.window->Editor();
    const NodeId program = editor.Add(kKindProgram);
    const NodeId area = editor.Add(kKindSubtitle);
    ASSERT_NE(tree.AddItem(area, kKindSubtitle), nullptr);
    // One more subtitle area gives the tree more nodes whose ids must stay unchanged through each
    // step.
    ASSERT_NE(editor.Add(kKindSubtitle), 0);
    struct Case {
        const char* name;
        // The scope is kept as a path rather than an id, because ids under it may change after an
        // undo or a redo.
        NodePath scope;
        std::function<void()> act;
    };
    const Case cases[] = {
        { "area frame", PathOf(tree, area),
            [&] { ChildOf<AreaFrameGroup>(*Showing<SubtitleEditor>(shell))->ShowFrame()->click(); } },
        { "program border", PathOf(tree, program),
            [&] { Showing<ProgramEditor>(shell)->ShowBorder()->click(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case selects its node by path, so it still works after an earlier case's undo
        // replaced ids.
        tree.Select(NodeAt(tree, c.scope));
        const std::vector<NodeId> outside = IdsOutside(tree, c.scope);
        const QString before = ProjectText(tree);
        const int steps = editor.Stack().index();
        c.act();
        ASSERT_EQ(editor.Stack().index(), steps + 1);
        const QString after = ProjectText(tree);
        ASSERT_NE(after, before);

        // Undo must restore the exact text, keep every id outside the scope, and leave the same
        // path selected.
        editor.Stack().undo();
        EXPECT_EQ(FirstDifference(ProjectText(tree), before), "");
        EXPECT_EQ(IdsOutside(tree, c.scope), outside);
        EXPECT_EQ(PathOf(tree, tree.Selected()), c.scope);
        // Redo must give back exactly the changed text, again without touching ids outside the
        // scope.
        editor.Stack().redo();
        EXPECT_EQ(FirstDifference(ProjectText(tree), after), "");
        EXPECT_EQ(IdsOutside(tree, c.scope), outside);
        // The final undo returns the tree to its state before the case, so the next case starts
        // from the same project.
        editor.Stack().undo();
    }
}

TEST(ProgramEditorTest, FieldsFollowThePlayModeAndTheBorderTakesItsCatalogueSize)
{
    struct Case {
        int mode;
        bool schedule;
        bool seconds;
    };
    // Mode 0 turns on neither field, mode 1 only the schedule, and mode 2 only play seconds.
    for (const Case& c : { Case { 0, false, false }, Case { 1, true, false }, Case { 2, false, true } }) {
        const ProgramFieldStates states = ProgramFieldStatesFor(c.mode);
        EXPECT_EQ(states.schedule, c.schedule) << c.mode;
        EXPECT_EQ(states.playSeconds, c.seconds) << c.mode;
    }
    const ModelEnvironment environment;
    CScreenInfo screen(environment);
    struct Border {
        int colors;
        int scanMode;
        int border;
        int height;
        int length;
    };
    // Sub-pixel screens number their shorter list from 0.
    for (const Border& b : { Border { 2, 1, 41, 7, 16 }, Border { 2, scanmode::kSubPixel, 39, 3, 16 },
             Border { 0, 1, 0, 1, 8 } }) {
        // Border 41 on Colors 2 and scan mode 1 gives height 7 and length 16, and 39 on sub-pixel
        // gives height 3. Border 0 with Colors 0 gives height 1 and length 8. In every case Border
        // keeps the number passed in.
        screen.Colors = static_cast<uint8_t>(b.colors);
        screen.ScanMode = static_cast<uint8_t>(b.scanMode);
        // A fresh CProgramInfo is used for each case, so no earlier border size carries over.
        CProgramInfo program;
        SetProgramBorder(program, screen, b.border);
        EXPECT_EQ(program.Border, b.border);
        EXPECT_EQ(program.Height, b.height) << b.border;
        EXPECT_EQ(program.patternLength, b.length) << b.border;
    }
}

TEST(EditorPaneTest, ShowsTheEditorOfTheKindAndFollowsALanguageSwitch)
{
    // The shell starts in the language whose play-mode text is checked below, and the English
    // action must then relabel the same editor.
    Shell shell(2052);
    ProjectTree& tree = *shell.tree;
    tree.Select(tree.ScreenNodes().front());
    auto* info = Showing<ScreenInfoPanel>(shell);
    ASSERT_NE(info, nullptr);
    const CScreenInfo* screen = tree.CurrentScreen();
    EXPECT_EQ(info->Value(0), screen->Name);
    // The second value is the screen width times PixelScale, divided by the tree's Zoom.
    EXPECT_EQ(info->Value(1), QString::number(screen->Width * screen->PixelScale() / tree.Zoom()));

    shell.window->Editor().Add(kKindProgram);
    auto* program = Showing<ProgramEditor>(shell);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->PlayMode()->itemText(0), QStringLiteral("顺序播放"));
    shell.window->Action(Command::LanguageEnglish)->trigger();
    // The pane keeps the same editor object across the switch, so its texts are retranslated in
    // place.
    EXPECT_EQ(shell.window->Properties()->Editor(), program);
    EXPECT_EQ(program->PlayMode()->itemText(0), QStringLiteral("In turn"));
}

// Each editor at the pane's usual size in both languages: no text is cut
// short. With KAVET_EDITOR_SHOTS naming a folder, the pictures are saved
// there for review.
class EditorLookTest : public testing::TestWithParam<int> { };

// Every visible label and button of `widget` is as wide as its text needs;
// the picture is saved as `name` in `folder` when one is given.
void ExpectUncut(QWidget& widget, const QString& folder, const QString& name)
{
    // The widget is shown and events are processed so that layouts give real widths before they
    // are compared with size hints.
    widget.show();
    QCoreApplication::processEvents();
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        // Hidden labels and labels with no text are skipped, since their width says nothing about
        // cut text.
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
    if (!folder.isEmpty()) {
        // A picture is saved only when the environment variable names a folder; otherwise the
        // check alone runs.
        widget.grab().save(QDir(folder).filePath(name));
    }
}

TEST_P(EditorLookTest, ShowsEveryTextUncut)
{
    Shell shell(GetParam());
    ProjectTree& tree = *shell.tree;
    const NodeId program = shell.window->Editor().Add(kKindProgram);
    const NodeId area = shell.window->Editor().Add(kKindSubtitle);
    tree.AddItem(area, kKindSubtitle)->Draw();
    tree.Select(program);
    const NodeId text = shell.window->Editor().Add(kKindRichText);
    ASSERT_NE(text, 0);
    RichTextItems::Create(*tree.AreaOf(text), false, QDateTime::currentDateTime());
    // Reselecting the program before each Add makes the following areas children of the program
    // rather than of the last area.
    tree.Select(program);
    const NodeId table = shell.window->Editor().Add(kKindTable);
    const NodeId picture = shell.window->Editor().Add(kKindPicture);
    const NodeId animation = shell.window->Editor().Add(kKindAnimation);
    const NodeId date = shell.window->Editor().Add(kKindDate);
    const NodeId timing = shell.window->Editor().Add(kKindTiming);
    const NodeId lunar = shell.window->Editor().Add(kKindLunar);
    // A program holds eight areas: the dial goes into a second one.
    shell.window->Editor().Add(kKindProgram);
    const NodeId clockDial = shell.window->Editor().Add(kKindDial);
    const QString folder = qEnvironmentVariable("KAVET_EDITOR_SHOTS");
    // The screen node comes first, then the program and one node per area kind, so every editor
    // kind is laid out.
    for (const NodeId node : { tree.ScreenNodes().front(), program, area, text, table, picture, animation,
             date, clockDial, timing, lunar }) {
        tree.Select(node);
        PropertyPane& pane = *shell.window->Properties();
        pane.ShowNode(node);
        NodeEditor* editor = pane.Editor();
        ASSERT_NE(editor, nullptr);
        // Each editor is checked at 1100 by 240.
        editor->resize(1100, 240);
        // Picture names carry the node's kind and the language parameter, so the runs for the two
        // languages do not overwrite each other.
        ExpectUncut(*editor, folder, QStringLiteral("editor-%1-%2.png").arg(tree.Kind(node)).arg(GetParam()));
    }
    // The table editor window, opened on a new table.
    tree.Select(table);
    shell.window->Properties()->ShowNode(table);
    auto* tableEditor = dynamic_cast<TableEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(tableEditor, nullptr);
    // EditButton opens the separate table window, which is checked like the pane editors and
    // closed afterwards.
    tableEditor->EditButton()->click();
    ASSERT_NE(tableEditor->Window(), nullptr);
    ExpectUncut(*tableEditor->Window(), folder, QStringLiteral("table-window-%1.png").arg(GetParam()));
    tableEditor->Window()->close();
}

// Each test of the suite runs once for each of these two language values.
INSTANTIATE_TEST_SUITE_P(Languages, EditorLookTest, testing::Values(2057, 2052));

} // namespace
} // namespace kavet::app::test
