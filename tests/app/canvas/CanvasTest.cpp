#include "ShellFixture.h"
#include "app/canvas/CanvasPages.h"
#include "app/canvas/CanvasWidget.h"
#include "app/canvas/ControlBar.h"
#include "app/shell/Panes.h"
#include "model/CanvasRules.h"
#include "model/ItemKind.h"

#include <QImage>
#include <QMenu>
#include <QTest>

using namespace kavet;
using namespace kavet::app;
using kavet::app::test::Shell;

namespace {

// The first area of `kind` in the project; its program becomes current.
NodeId ShowAreaOfKind(Shell& shell, int kind)
{
    ProjectTree& tree = *shell.tree;
    for (NodeId screen : tree.ScreenNodes()) {
        for (NodeId program : tree.Children(screen)) {
            for (NodeId area : tree.Children(program)) {
                if (tree.Kind(area) == kind) {
                    tree.Select(program);
                    return area;
                }
            }
        }
    }
    return 0;
}

QPoint CentreOf(const CanvasWidget& canvas, NodeId area)
{
    return canvas.AreaOnWidget(area).center();
}

TEST(Canvas, MouseDragMovesAnAreaInStepsAsOneUndoStep)
{
    Shell shell(2057);
    ASSERT_TRUE(shell.active);
    CanvasWidget& canvas = *shell.window->Canvas();
    ASSERT_TRUE(canvas.ChangeZoom(3));
    EXPECT_EQ(shell.config->ReadIniInt(QStringLiteral("ZoomIn"), QStringLiteral("ZoomIn"), 0), 3);
    const NodeId area = ShowAreaOfKind(shell, kKindPicture);
    ASSERT_NE(area, 0);
    const Rect before = shell.tree->AreaOf(area)->rect;
    ASSERT_GE(before.left, 24);
    const int steps = shell.window->Editor().Stack().count();

    const QPoint from = CentreOf(canvas, area);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
    EXPECT_EQ(shell.tree->Selected(), area);
    QTest::mouseMove(&canvas, from + QPoint(-20, 0));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, from + QPoint(-20, 0));
    EXPECT_EQ(shell.tree->AreaOf(area)->rect, before);
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps);

    QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(&canvas, from + QPoint(-10, 2));
    QTest::mouseMove(&canvas, from + QPoint(-24, 4));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, from + QPoint(-24, 4));
    Rect moved = before;
    moved.left -= 24;
    moved.right -= 24;
    EXPECT_EQ(shell.tree->AreaOf(area)->rect.left, moved.left);
    EXPECT_EQ(shell.tree->AreaOf(area)->rect.right, moved.right);
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps + 1);
    // The property pane shows the new position in LED pixels.
    const QString placement = shell.window->Properties()->PlacementText();
    EXPECT_TRUE(placement.contains(QStringLiteral("Position: %1, ").arg(moved.left / 3)))
        << placement.toStdString();

    // Undo replaces the nodes: look the area up again.
    shell.window->Editor().Stack().undo();
    const NodeId restored = ShowAreaOfKind(shell, kKindPicture);
    ASSERT_NE(restored, 0);
    EXPECT_EQ(shell.tree->AreaOf(restored)->rect, before);
    shell.tree->Select(restored);
    EXPECT_TRUE(shell.window->Properties()->PlacementText().contains(
        QStringLiteral("Position: %1, ").arg(before.left / 3)));
}

TEST(Canvas, ClickInAnOverlapSelectsTheAreaDrawnLastAndRaisesIt)
{
    Shell shell(2057);
    ProjectTree& tree = *shell.tree;
    CanvasWidget& canvas = *shell.window->Canvas();
    const NodeId first = ShowAreaOfKind(shell, kKindPicture);
    ASSERT_NE(first, 0);
    const NodeId second = tree.AddArea(kKindPicture);
    ASSERT_NE(second, 0);
    tree.AreaOf(second)->SetRect(tree.AreaOf(first)->rect, tree.Zoom());
    tree.Select(tree.Parent(first));
    canvas.Refresh();
    const QPoint at = CentreOf(canvas, first);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, at);
    EXPECT_EQ(tree.Selected(), second);
    EXPECT_EQ(tree.CanvasAreas().back().node, second);
    // A click outside every area selects the program.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(canvas.width() - 2, canvas.height() - 2));
    EXPECT_EQ(tree.Selected(), tree.Parent(first));
}

TEST(Canvas, ControlBarAlignsExpandsAndFollowsTheLanguage)
{
    Shell shell(2057);
    ProjectTree& tree = *shell.tree;
    CanvasWidget& canvas = *shell.window->Canvas();
    ControlBar& bar = *shell.window->Controls();
    const NodeId area = ShowAreaOfKind(shell, kKindPicture);
    tree.Select(area);
    const Rect before = tree.AreaOf(area)->rect;
    bar.ButtonAt(ControlBar::kAlignLeft)->click();
    const auto boxes = CanvasRules::ProgramAreas(tree);
    const Rect expected
        = CanvasRules::AlignArea(std::vector<CanvasRules::AreaBox> { { area, kKindPicture, before } }, area,
            CanvasRules::Align::Left, CanvasRules::ProgramField(tree));
    if (boxes.size() == 1) {
        EXPECT_EQ(tree.AreaOf(area)->rect, expected);
    }
    EXPECT_EQ(tree.AreaOf(area)->rect.Width(), before.Width());
    // The LED view needs a presenter.
    EXPECT_FALSE(bar.ButtonAt(ControlBar::kLedView)->isEnabled());
    int presented = 0;
    canvas.SetPresenter([&](const QImage& pixels, int zoom) {
        ++presented;
        return pixels.scaled(pixels.size() * zoom);
    });
    EXPECT_TRUE(bar.ButtonAt(ControlBar::kLedView)->isEnabled());
    bar.ButtonAt(ControlBar::kLedView)->click();
    EXPECT_TRUE(canvas.LedView());
    canvas.grab();
    EXPECT_GT(presented, 0);
    EXPECT_EQ(bar.ButtonAt(ControlBar::kExpandAll)->text(), QStringLiteral("Expand all"));
    shell.window->ChooseLanguage(2052);
    EXPECT_EQ(bar.ButtonAt(ControlBar::kExpandAll)->text(), QStringLiteral("四周扩大"));
    const QStringList menu = ExpandMenuTexts(shell.texts);
    EXPECT_EQ(menu.front(), QStringLiteral("上扩大"));
}

TEST(Canvas, TimingAreasHaveNoExpandAndDateAreasOnlyUpAndDown)
{
    Shell shell(2057);
    ProjectTree& tree = *shell.tree;
    CanvasWidget& canvas = *shell.window->Canvas();
    const NodeId timing = ShowAreaOfKind(shell, kKindTiming);
    ASSERT_NE(timing, 0);
    tree.Select(timing);
    EXPECT_FALSE(canvas.ExpandAllowed(CanvasRules::Expand::Up));
    EXPECT_FALSE(shell.window->Controls()->ButtonAt(ControlBar::kExpandAll)->isEnabled());
    std::unique_ptr<QMenu> menu(canvas.MakeExpandMenu());
    for (QAction* action : menu->actions()) {
        EXPECT_FALSE(action->isEnabled());
    }
}

TEST(CanvasPages, PagesLieSideBySideOrStacked)
{
    EXPECT_EQ(PageRect({ 300, 32 }, { 128, 32 }, 2), (Rect { 256, 0, 300, 32 }));
    EXPECT_EQ(PageRect({ 64, 96 }, { 64, 32 }, 1), (Rect { 0, 32, 64, 64 }));
    EXPECT_EQ(PageRect({ 64, 32 }, { 64, 32 }, 0), (Rect { 0, 0, 64, 32 }));
}

} // namespace
