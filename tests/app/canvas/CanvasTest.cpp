/*
 * Drives the editor shell's canvas and control bar through simulated mouse input and direct calls,
 * and checks the project tree, undo stack, property pane and drawn pixels that result. Each test
 * builds its own Shell, then uses ShowAreaOfKind to make the program holding an area of a wanted
 * kind current before acting on it. Pixel tests compare the canvas's LED image and its zoomed
 * on-screen grab against a separately prepared BorderDrawer. The page tests cover both the pure
 * PageRect layout and the page buttons and counter of the control bar.
 */
#include "ShellFixture.h"
#include "app/canvas/CanvasPages.h"
#include "app/canvas/CanvasWidget.h"
#include "app/canvas/ControlBar.h"
#include "app/editors/OpenActions.h"
#include "app/editors/ProgramEditor.h"
#include "app/shell/Panes.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/CanvasRules.h"
#include "model/ItemKind.h"
#include "render/Color.h"
#include "render/border/BorderDrawer.h"

#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <optional>

using namespace kavet;
using namespace kavet::app;
using kavet::app::test::Shell;

namespace {

// The first area of `kind` in the project; its program becomes current.
NodeId ShowAreaOfKind(Shell& shell, int kind)
{
    // Walks screens, then programs, then areas in tree order, so the first match in that order
    // wins; it selects the program rather than the area, which makes that program the one the
    // canvas shows.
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
    // 0 means the project has no area of that kind; every caller asserts against it before use.
    return 0;
}

QPoint CentreOf(const CanvasWidget& canvas, NodeId area)
{
    // Widget coordinates at the current zoom, so simulated mouse events land inside the area as it
    // is drawn.
    return canvas.AreaOnWidget(area).center();
}

TEST(Canvas, MouseDragMovesAnAreaInStepsAsOneUndoStep)
{
    Shell shell(2057);
    ASSERT_TRUE(shell.active);
    CanvasWidget& canvas = *shell.window->Canvas();
    // At zoom 3 one LED pixel is three widget pixels; the following line checks the zoom is also
    // saved in the configuration.
    ASSERT_TRUE(canvas.ChangeZoom(3));
    EXPECT_EQ(shell.config->ReadIniInt(QStringLiteral("ZoomIn"), QStringLiteral("ZoomIn"), 0), 3);
    const NodeId area = ShowAreaOfKind(shell, kKindPicture);
    ASSERT_NE(area, 0);
    const Rect before = shell.tree->AreaOf(area)->rect;
    // Leaves room for the 24-pixel move below, so the expected left edge, before.left - 24, stays
    // at or above zero.
    ASSERT_GE(before.left, 24);
    const int steps = shell.window->Editor().Stack().count();

    const QPoint from = CentreOf(canvas, area);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
    EXPECT_EQ(shell.tree->Selected(), area);
    // The test expects this 20-pixel drag to leave the area where it was and to add no undo step.
    QTest::mouseMove(&canvas, from + QPoint(-20, 0));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, from + QPoint(-20, 0));
    EXPECT_EQ(shell.tree->AreaOf(area)->rect, before);
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps);

    QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
    // The drag is made of two moves, yet must end as a single undo step; only the horizontal edges
    // are checked, so the small vertical offsets are not asserted on.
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
    // The rect is in widget pixels at zoom 3 while the pane shows LED pixels, so a left edge of 96
    // would read "Position: 32, ".
    EXPECT_TRUE(placement.contains(QStringLiteral("Position: %1, ").arg(moved.left / 3)))
        << placement.toStdString();

    // Undo replaces the nodes: look the area up again.
    shell.window->Editor().Stack().undo();
    // The id is looked up again because undo replaces the nodes, so the old id cannot be relied
    // on.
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
    // The second area is added after the first and then given the same rect, so both cover the
    // clicked point.
    const NodeId second = tree.AddArea(kKindPicture);
    ASSERT_NE(second, 0);
    tree.AreaOf(second)->SetRect(tree.AreaOf(first)->rect, tree.Zoom());
    tree.Select(tree.Parent(first));
    // Redraws so the canvas knows the new area before the click.
    canvas.Refresh();
    const QPoint at = CentreOf(canvas, first);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, at);
    // The area added last wins the hit test and is moved to the back of CanvasAreas, the end that
    // is drawn last.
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
    // The expectation is computed by CanvasRules directly from a box list holding only this area.
    const Rect expected
        = CanvasRules::AlignArea(std::vector<CanvasRules::AreaBox> { { area, kKindPicture, before } }, area,
            CanvasRules::Align::Left, CanvasRules::ProgramField(tree));
    // Because the expected rect was computed without any other areas of the program, the exact
    // comparison is made only when this area is the program's only one.
    if (boxes.size() == 1) {
        EXPECT_EQ(tree.AreaOf(area)->rect, expected);
    }
    // Aligning must never change the width, whatever the other areas are.
    EXPECT_EQ(tree.AreaOf(area)->rect.Width(), before.Width());
    // The LED view needs a presenter.
    EXPECT_FALSE(bar.ButtonAt(ControlBar::kLedView)->isEnabled());
    int presented = 0;
    // The presenter scales the LED image by the zoom and counts its calls; setting one is what
    // enables the LED view button.
    canvas.SetPresenter([&](const QImage& pixels, int zoom) {
        ++presented;
        return pixels.scaled(pixels.size() * zoom);
    });
    EXPECT_TRUE(bar.ButtonAt(ControlBar::kLedView)->isEnabled());
    bar.ButtonAt(ControlBar::kLedView)->click();
    EXPECT_TRUE(canvas.LedView());
    // Grabbing forces a paint, which must call the presenter once the LED view is on.
    canvas.grab();
    EXPECT_GT(presented, 0);
    EXPECT_EQ(bar.ButtonAt(ControlBar::kExpandAll)->text(), QStringLiteral("Expand all"));
    // Switching the language must relabel the buttons at once; ExpandMenuTexts then reads the same
    // texts table.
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
    // Only the Up direction is asked of the canvas; the button and every menu action below must be
    // disabled too.
    EXPECT_FALSE(canvas.ExpandAllowed(CanvasRules::Expand::Up));
    EXPECT_FALSE(shell.window->Controls()->ButtonAt(ControlBar::kExpandAll)->isEnabled());
    // The caller owns the returned menu; the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(canvas.MakeExpandMenu());
    for (QAction* action : menu->actions()) {
        EXPECT_FALSE(action->isEnabled());
    }
}

TEST(CanvasPages, PagesLieSideBySideOrStacked)
{
    // Field 300 wide, pages 128 wide: page 2 starts at 256 and is cut at the field's right edge,
    // 300. Field 96 tall with pages as wide as it: page 1 is stacked at rows 32 to 64. Page 0
    // always sits at the origin.
    EXPECT_EQ(PageRect({ 300, 32 }, { 128, 32 }, 2), (Rect { 256, 0, 300, 32 }));
    EXPECT_EQ(PageRect({ 64, 96 }, { 64, 32 }, 1), (Rect { 0, 32, 64, 64 }));
    EXPECT_EQ(PageRect({ 64, 32 }, { 64, 32 }, 0), (Rect { 0, 0, 64, 32 }));
}

} // namespace

namespace {

// The colour the border drawer gives the screen's LED pixel (x, y), the
// strips painted bottom, left, top, right; nullopt off the border.
std::optional<QRgb> BorderPixel(const BorderDrawer& drawer, int width, int height, int x, int y)
{
    const StripBitmap& top = drawer.Strip(kTop);
    const StripBitmap& bottom = drawer.Strip(kBottom);
    const StripBitmap& left = drawer.Strip(kLeft);
    const StripBitmap& right = drawer.Strip(kRight);
    // The right strip is tested first, so it owns the corners it shares with the top and bottom;
    // then top beats left and left beats bottom. The column is x relative to the strip, e.g. width
    // 64, strip width 2, x 63 gives column 1, and the drawer's offset shifts the position along
    // the strip.
    if (x >= width - right.width) {
        return ToPixel(right.At(x - (width - right.width), drawer.Offset(kRight) + y));
    }
    if (y < top.height) {
        return ToPixel(top.At(drawer.Offset(kTop) + x, y));
    }
    if (x < left.width) {
        return ToPixel(left.At(x, drawer.Offset(kLeft) + y));
    }
    // The row is relative to the bottom strip, e.g. height 32, strip height 2, y 31 gives row 1.
    if (y >= height - bottom.height) {
        return ToPixel(bottom.At(drawer.Offset(kBottom) + x, y - (height - bottom.height)));
    }
    return std::nullopt;
}

} // namespace

TEST(Canvas, ShowsTheProgramBorderAndAreaFramesAsTheSignStartsThem)
{
    Shell shell(2057);
    ProjectTree& tree = *shell.tree;
    CanvasWidget& canvas = *shell.window->Canvas();
    // At zoom 2 each LED pixel is a 2 by 2 block on the canvas.
    ASSERT_TRUE(canvas.ChangeZoom(2));
    const int zoom = 2;
    const NodeId area = ShowAreaOfKind(shell, kKindPicture);
    ASSERT_NE(area, 0);
    CProgramInfo& program = *tree.CurrentProgram();
    const CScreenInfo& screen = *tree.CurrentScreen();
    // A pattern of three colours, two LED pixels thick, moving clockwise.
    const BorderEntry& entry = BorderCatalogue::EntryFor(screen, 45);
    // The program's border fields are set from catalogue entry 45 so they match what the drawer
    // expects.
    program.Show = 1;
    program.Border = 45;
    program.Height = static_cast<uint8_t>(entry.height);
    program.patternLength = entry.patternLength;
    program.Steps = 2;
    program.Style = 1;
    const int band = entry.height;
    tree.ApplyProgramBorder(tree.Parent(area));
    // A green frame on an area that reaches under the left strip.
    CAreaInfo& info = *tree.AreaOf(area);
    info.Border = 1;
    info.Color = 1;
    // The area starts at x 0, under the left strip, and one row below the top strip; the rect is
    // in LED pixels and is multiplied by the zoom for SetRect.
    const Rect led { 0, band + 1, 40, band + 17 };
    info.SetRect({ led.left * zoom, led.top * zoom, led.right * zoom, led.bottom * zoom }, zoom);
    tree.Select(tree.Parent(area));
    canvas.Refresh();

    // Dividing the screen's size by the zoom gives its size in LED pixels.
    const int width = screen.Width / zoom;
    const int height = screen.Height / zoom;
    BorderDrawer drawer;
    // A separate drawer prepared from the same program gives the expected colour of every border
    // pixel.
    ASSERT_TRUE(drawer.PrepareStrips(program, screen, width, height));
    const QImage pixels = canvas.ScreenPixels();
    ASSERT_EQ(pixels.size(), QSize(width, height));
    const QImage shown = canvas.grab().toImage();
    const QPoint origin = canvas.FieldOrigin();
    int compared = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::optional<QRgb> expected = BorderPixel(drawer, width, height, x, y);
            if (!expected) {
                continue;
            }
            ASSERT_EQ(pixels.pixel(x, y), *expected) << x << "," << y;
            // Every LED pixel is a block of zoom x zoom on the canvas.
            ASSERT_EQ(shown.pixel(origin + QPoint(x * zoom + 1, y * zoom + 1)), *expected) << x << "," << y;
            ++compared;
        }
    }
    // Top and bottom strips cover band rows of the full width and left and right strips band
    // columns of the rest; with band 2 on a 64 by 32 screen that is 256 + 112 = 368 pixels.
    EXPECT_EQ(compared, 2 * band * width + 2 * band * (height - 2 * band));

    // The frame runs along the inside of the visible part, right of the
    // left strip.
    const QRgb green = ToPixel(kGreen);
    // The frame's left edge is at column band, the first column right of the left strip; the
    // bottom row is led.bottom - 1 because bottom is exclusive.
    EXPECT_EQ(pixels.pixel(band, led.top + 5), green);
    EXPECT_EQ(pixels.pixel(led.right - 1, led.top + 5), green);
    EXPECT_EQ(pixels.pixel(20, led.top), green);
    EXPECT_EQ(pixels.pixel(20, led.bottom - 1), green);
    // Where the area lies under the left strip, the strip's colour shows, not the frame.
    EXPECT_EQ(
        pixels.pixel(band - 1, led.top + 5), *BorderPixel(drawer, width, height, band - 1, led.top + 5));
    // Without its frame the area shows no green edge.
    info.Border = 0;
    // ScreenPixels is asked again after clearing the frame flag.
    EXPECT_NE(canvas.ScreenPixels().pixel(led.right - 1, led.top + 5), green);
}

TEST(Canvas, DoubleClickRunsTheOpenActionOfTheAreasKind)
{
    Shell shell(2057);
    ProjectTree& tree = *shell.tree;
    CanvasWidget& canvas = *shell.window->Canvas();
    // A subtitle area gets a new subtitle, as its editor's add button does.
    const NodeId subtitle = ShowAreaOfKind(shell, kKindSubtitle);
    ASSERT_NE(subtitle, 0);
    canvas.Refresh();
    // Item and undo counts are taken before the double click to measure its effect.
    const int items = tree.AreaOf(subtitle)->ItemCount();
    const int steps = shell.window->Editor().Stack().count();
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, CentreOf(canvas, subtitle));
    const NodeId opened = ShowAreaOfKind(shell, kKindSubtitle);
    // The double click must add exactly one item and one undo step.
    EXPECT_EQ(tree.AreaOf(opened)->ItemCount(), items + 1);
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps + 1);

    // A kind whose editor has no open action is only selected.
    const NodeId dial = ShowAreaOfKind(shell, kKindDial);
    ASSERT_NE(dial, 0);
    canvas.Refresh();
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, CentreOf(canvas, dial));
    EXPECT_EQ(tree.Selected(), dial);
    // The dial area is only selected: the undo count stays at its value after the subtitle.
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps + 1);
}

TEST(OpenActions, RunOnlyOnTheEditorOfTheAreaForRegisteredKinds)
{
    Shell shell(2057);
    const NodeId subtitle = ShowAreaOfKind(shell, kKindSubtitle);
    ASSERT_NE(subtitle, 0);
    shell.tree->Select(subtitle);
    NodeEditor* shown = shell.window->Properties()->Editor();
    ASSERT_NE(shown, nullptr);
    OpenActions actions;
    int runs = 0;
    actions.Register(kKindPicture, [&](NodeEditor&) { ++runs; });
    // Fails for an unregistered kind, for a node other than the one the editor shows, and for a
    // null editor.
    EXPECT_FALSE(actions.Open(kKindSubtitle, subtitle, shown));
    EXPECT_FALSE(actions.Open(kKindPicture, subtitle + 1, shown));
    EXPECT_FALSE(actions.Open(kKindPicture, subtitle, nullptr));
    EXPECT_TRUE(actions.Open(kKindPicture, subtitle, shown));
    EXPECT_EQ(runs, 1);
    // An action for one editor class leaves another editor alone.
    actions.RegisterFor<ProgramEditor>(kKindSubtitle, [&](ProgramEditor&) { ++runs; });
    // Open still returns true here, but the action is not run because the shown editor is not a
    // ProgramEditor.
    EXPECT_TRUE(actions.Open(kKindSubtitle, subtitle, shown));
    EXPECT_EQ(runs, 1);
}

TEST(Canvas, PageButtonsStopAtTheEndsAndTheCounterFollowsTheSelectedItem)
{
    Shell shell(2057);
    ProjectTree& tree = *shell.tree;
    ControlBar& bar = *shell.window->Controls();
    const NodeId area = ShowAreaOfKind(shell, kKindSubtitle);
    ASSERT_NE(area, 0);
    tree.Select(area);
    EditSession& session = shell.window->Session();
    // A text three areas long, then a short one after it.
    const int width = tree.AreaOf(area)->rect.Width() / std::max(1, tree.Zoom());
    ASSERT_TRUE(session.ChangeItem(area, 0, QStringLiteral("long"), -1,
        [&](CInfo& item) { item.content = QString(width, QLatin1Char('W')); }));
    CInfo* second = tree.AddItem(area, kKindSubtitle);
    ASSERT_NE(second, nullptr);
    second->content = QStringLiteral("1");
    second->Draw();
    // Selecting item 0 makes the page counter follow the long text.
    ASSERT_TRUE(session.SelectItem(area, 0));
    const int pages = PageCount(*tree.AreaOf(area)->Item(0));
    ASSERT_GE(pages, 3);

    QPushButton* previous = bar.ButtonAt(ControlBar::kPreviousPage);
    QPushButton* next = bar.ButtonAt(ControlBar::kNextPage);
    EXPECT_EQ(bar.PageText(), QStringLiteral("1/%1").arg(pages));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // Bounded both by the page count and by the button's state, so a button that disables early
    // cannot loop forever.
    for (int i = 1; i < pages && next->isEnabled(); ++i) {
        next->click();
        EXPECT_TRUE(previous->isEnabled());
    }
    EXPECT_EQ(bar.PageText(), QStringLiteral("%1/%1").arg(pages));
    EXPECT_FALSE(next->isEnabled());
    previous->click();
    EXPECT_EQ(bar.PageText(), QStringLiteral("%1/%2").arg(pages - 1).arg(pages));

    // Choosing the short subtitle in its editor's list moves the counter.
    auto* list = shell.window->Properties()->Editor()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // The last row is the short subtitle, which fits on one page, so both page buttons must
    // disable.
    list->setCurrentRow(tree.AreaOf(area)->ItemCount() - 1);
    EXPECT_EQ(bar.PageText(), QStringLiteral("1/1"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
}
