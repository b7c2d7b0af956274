/*
 * Tests the subtitle editor's frame group and its reordering of subtitles, working through a Shell
 * whose editor adds a program and a subtitle area. Field changes are made on the shown editor's
 * widgets, checked on the selected area's CAreaInfo, and then undone. A separate check calls
 * ShownFrameFields directly on a bare area. The editor is fetched anew after each change, and
 * Order reads the item contents so that moves compare as short strings.
 */
#include "EditorTestSupport.h"
#include "app/editors/AreaFrameGroup.h"
#include "app/editors/EditorRules.h"
#include "app/editors/SubtitleEditor.h"
#include "model/CAreaInfo.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"

namespace kavet::app::test {
namespace {

CAreaInfo* SelectedArea(Shell& shell)
{
    // Resolves the tree's selected node to its area model; the area tests read their results from
    // it.
    return shell.tree->AreaOf(shell.tree->Selected());
}

// A program with a subtitle area holding subtitles "a", "b" and "c", its
// editor shown.
SubtitleEditor* ShowThreeSubtitles(Shell& shell)
{
    shell.window->Editor().Add(kKindProgram);
    const NodeId area = shell.window->Editor().Add(kKindSubtitle);
    CAreaInfo* model = shell.tree->AreaOf(area);
    // The new area may already hold items, so it is only topped up to three.
    while (model->ItemCount() < 3) {
        model->CreateItem(kKindSubtitle);
    }
    for (int i = 0; i < 3; ++i) {
        // Gives the items the one-letter contents a, b and c, clears their selected flag and
        // redraws each one.
        model->Item(i)->content = QString(QLatin1Char('a' + i));
        model->Item(i)->selected = 0;
        model->Item(i)->Draw();
    }
    return Showing<SubtitleEditor>(shell);
}

QString Order(const CAreaInfo& area)
{
    // Concatenates the contents in item order, so "acb" means b and c have swapped places.
    QString order;
    for (const auto& item : area.Items()) {
        order += item->content;
    }
    return order;
}

using FrameCase = FieldCase<SubtitleEditor, CAreaInfo>;

AreaFrameGroup* FrameOf(SubtitleEditor& editor)
{
    return ChildOf<AreaFrameGroup>(editor);
}

TEST(AreaFrameGroupTest, ChangesEveryFrameFieldAndUndoesToTheOriginal)
{
    Shell shell;
    ASSERT_NE(ShowThreeSubtitles(shell), nullptr);
    ASSERT_NE(FrameOf(*Showing<SubtitleEditor>(shell)), nullptr);
    // Each case names a change, makes it on the editor, and states what the area must hold
    // afterwards.
    const std::vector<FrameCase> cases {
        { "frame shown", [](SubtitleEditor& e) { FrameOf(e)->ShowFrame()->click(); },
            [](const CAreaInfo& a) { return a.Border == 1; } },
        { "frame colour", [](SubtitleEditor& e) { FrameOf(e)->FrameColor()->setCurrentIndex(4); },
            [](const CAreaInfo& a) { return a.Color == 4; } },
        { "frame movement", [](SubtitleEditor& e) { FrameOf(e)->Movement()->setCurrentIndex(2); },
            [](const CAreaInfo& a) { return a.MoveWay == 2; } },
    };
    ChangeEveryGroupAndUndo<SubtitleEditor, CAreaInfo>(
        shell, [&] { return SelectedArea(shell); }, cases,
        [](const QString& saved) {
            // All three changes must appear together, in this order, in the saved project text.
            EXPECT_TRUE(saved.contains(QRegularExpression(
                QStringLiteral("<Border>1</Border>\\s*<Color>4</Color>\\s*<MoveWay>2</MoveWay>"))))
                << saved.toStdString();
        });
}

TEST(AreaFrameGroupTest, ShowsTheStoredFrameAndItsColourAndMovementOnlyWhenShown)
{
    const ModelEnvironment environment;
    CAreaInfo area(kKindSubtitle, nullptr, environment);
    struct Case {
        int border;
        int color;
        int moveWay;
        FrameFieldValues shown;
    };
    // Border 0 hides the frame but still reports the stored colour and movement. Border 1 shows
    // the frame with both. Border 2 counts as shown but reports colour and movement as 0.
    for (const Case& c : { Case { 0, 3, 1, { false, 3, 1 } }, Case { 1, 6, 2, { true, 6, 2 } },
             Case { 2, 7, 3, { true, 0, 0 } } }) {
        area.Border = c.border;
        area.Color = static_cast<uint8_t>(c.color);
        area.MoveWay = static_cast<uint8_t>(c.moveWay);
        const FrameFieldValues shown = ShownFrameFields(area);
        EXPECT_EQ(shown.show, c.shown.show) << c.border;
        EXPECT_EQ(shown.color, c.shown.color) << c.color;
        EXPECT_EQ(shown.movement, c.shown.movement) << c.moveWay;
    }

    Shell shell;
    SubtitleEditor* editor = ShowThreeSubtitles(shell);
    ASSERT_NE(editor, nullptr);
    // A new area has no frame, so its colour choice starts disabled.
    EXPECT_FALSE(FrameOf(*editor)->FrameColor()->isEnabled());
    FrameOf(*editor)->ShowFrame()->click();
    // Fetched again, as after every change in these tests, so the checks run on whichever editor
    // is showing now.
    editor = Showing<SubtitleEditor>(shell);
    EXPECT_TRUE(FrameOf(*editor)->FrameColor()->isEnabled());
    EXPECT_TRUE(FrameOf(*editor)->Movement()->isEnabled());
}

TEST(SubtitleEditorTest, MovesTheCurrentSubtitleOnePlaceAsOneStepEach)
{
    Shell shell;
    SubtitleEditor* editor = ShowThreeSubtitles(shell);
    ASSERT_NE(editor, nullptr);
    QUndoStack& stack = shell.window->Editor().Stack();
    const QString original = ProjectText(*shell.tree);
    // Row 2 is "c", the last subtitle, so moving down is disabled there.
    editor->Items()->setCurrentRow(2);
    EXPECT_FALSE(editor->DownButton()->isEnabled());
    const int before = stack.count();
    editor->UpButton()->click();
    EXPECT_EQ(Order(*SelectedArea(shell)), QStringLiteral("acb"));
    editor = Showing<SubtitleEditor>(shell);
    editor->UpButton()->click();
    EXPECT_EQ(Order(*SelectedArea(shell)), QStringLiteral("cab"));
    editor = Showing<SubtitleEditor>(shell);
    // The moved subtitle stays the current one, at the top now.
    EXPECT_EQ(editor->Items()->currentRow(), 0);
    EXPECT_FALSE(editor->UpButton()->isEnabled());
    editor->DownButton()->click();
    EXPECT_EQ(Order(*SelectedArea(shell)), QStringLiteral("acb"));
    // Three moves, three undo steps.
    EXPECT_EQ(stack.count(), before + 3);
    ExpectCompiles(shell);
    // One undo reverses only the last move; two more bring back the original project text, where
    // FirstDifference finds nothing.
    stack.undo();
    EXPECT_EQ(Order(*SelectedArea(shell)), QStringLiteral("cab"));
    stack.undo();
    stack.undo();
    EXPECT_EQ(FirstDifference(ProjectText(*shell.tree), original), "");
}

} // namespace
} // namespace kavet::app::test
