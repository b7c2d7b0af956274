/*
 * Tests the WindowPreview. Toolbar action 12 switches preview on and off. While preview is on, the
 * canvas is hidden and the preview view shows pictures at the screen's size, drawn by the window's
 * timers. Switching the canvas's LED view to on replaces black pixels with kLedDark. Switching
 * preview off shows the canvas again and leaves every item's frame as it was. The whole check runs
 * once for each of two lcids.
 */
#include "app/preview/WindowPreview.h"

#include "ShellFixture.h"
#include "app/canvas/CanvasWidget.h"
#include "app/shell/Panes.h"
#include "render/CRenderInfo.h"

#include <QToolBar>

using namespace kavet;
using namespace kavet::app;
using namespace kavet::app::test;

namespace {

// Every item's frame as the canvas shows it.
std::vector<QImage> EditedFrames(const ProjectTree& tree)
{
    // copy() makes a deep copy, so the snapshot does not share data with the item's frame and any
    // later change to the frame shows in the comparison.
    std::vector<QImage> frames;
    for (const ProjectTree::CanvasArea& entry : tree.CanvasAreas()) {
        for (const auto& item : entry.area->Items()) {
            if (const auto* drawn = dynamic_cast<const CRenderInfo*>(item.get())) {
                frames.push_back(drawn->frameBitmap.Image().copy());
            }
        }
    }
    return frames;
}

// Scans every pixel for an exact QRgb match, alpha included.
bool Contains(const QImage& image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

TEST(WindowPreviewTest, PreviewPlaysInTheCanvasPlaceAndStopReturnsToEditing)
{
    for (const int lcid : { 2057, 2052 }) {
        Shell shell(lcid);
        MainWindow& window = *shell.window;
        WindowPreview preview(window, *shell.tree);
        ASSERT_TRUE(window.Canvas()->HasPresenter()) << "the canvas draws its LED view through the preview's";
        const CScreenInfo& screen = *shell.tree->CurrentScreen();
        const std::vector<QImage> edited = EditedFrames(*shell.tree);
        // The same action both starts and stops preview.
        QAction* button = window.ToolBar()->actions()[12];

        button->trigger();
        ASSERT_TRUE(window.Previewing());
        ASSERT_TRUE(preview.Engine().Running());
        EXPECT_FALSE(window.Canvas()->isVisible());
        EXPECT_TRUE(preview.View()->isVisible());
        // The window's timers drive it; the next picture follows the LED view switch.
        const auto nextPicture = [&] {
            const qint64 before = preview.View()->Picture().cacheKey();
            return QTest::qWaitFor([&] { return preview.View()->Picture().cacheKey() != before; }, 3000);
        };
        EXPECT_TRUE(nextPicture());
        EXPECT_EQ(preview.View()->Picture().size(), QSize(screen.Width, screen.Height));
        EXPECT_TRUE(Contains(preview.View()->Picture(), qRgb(0, 0, 0)));
        EXPECT_FALSE(Contains(preview.View()->Picture(), kLedDark));
        window.Canvas()->SetLedView(true);
        EXPECT_TRUE(nextPicture());
        // Dark LEDs instead of black pixels.
        EXPECT_TRUE(Contains(preview.View()->Picture(), kLedDark));
        EXPECT_FALSE(Contains(preview.View()->Picture(), qRgb(0, 0, 0)));
        if (const QString folder = qEnvironmentVariable("KAVET_PREVIEW_SHOTS"); !folder.isEmpty()) {
            window.grab().save(QStringLiteral("%1/preview-window-%2.png").arg(folder).arg(lcid));
        }

        button->trigger();
        EXPECT_FALSE(window.Previewing());
        EXPECT_FALSE(preview.Engine().Running());
        EXPECT_TRUE(window.Canvas()->isVisible());
        EXPECT_FALSE(preview.View()->isVisible());
        // Previewing must not alter any frame the items hold for editing.
        EXPECT_EQ(EditedFrames(*shell.tree), edited);
        // Back on the canvas, its LED view shows the same dark LEDs.
        EXPECT_TRUE(Contains(window.Canvas()->grab().toImage(), kLedDark));
    }
}

} // namespace
