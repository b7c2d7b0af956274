#include "app/canvas/CanvasDecor.h"

#include "model/BorderGeometry.h"
#include "render/Color.h"
#include "render/border/BorderDrawer.h"

#include <QPainter>

namespace kavet::app {

namespace {

// Copies one screen length of `strip`, starting at `offset` along it, to
// the screen at (left, top).
void PaintStrip(const StripBitmap& strip, BorderSide side, int offset, int left, int top, QImage& pixels)
{
    const bool horizontal = side == kTop || side == kBottom;
    const int along = horizontal ? pixels.width() : pixels.height();
    const int across = horizontal ? strip.height : strip.width;
    for (int a = 0; a < along; ++a) {
        const int from = offset + a;
        if (from < 0 || from >= (horizontal ? strip.width : strip.height)) {
            continue;
        }
        for (int c = 0; c < across; ++c) {
            const int x = horizontal ? left + a : left + c;
            const int y = horizontal ? top + c : top + a;
            if (x < 0 || y < 0 || x >= pixels.width() || y >= pixels.height()) {
                continue;
            }
            pixels.setPixel(x, y, ToPixel(horizontal ? strip.At(from, c) : strip.At(c, from)));
        }
    }
}

} // namespace

void PaintBorder(const BorderDrawer& drawer, QImage& pixels)
{
    if (!drawer.Visible() || pixels.isNull()) {
        return;
    }
    const int bottom = pixels.height() - drawer.Strip(kBottom).height;
    const int right = pixels.width() - drawer.Strip(kRight).width;
    const struct {
        BorderSide side;
        int left;
        int top;
    } order[] = { { kBottom, 0, bottom }, { kLeft, 0, 0 }, { kTop, 0, 0 }, { kRight, right, 0 } };
    for (const auto& strip : order) {
        PaintStrip(
            drawer.Strip(strip.side), strip.side, drawer.Offset(strip.side), strip.left, strip.top, pixels);
    }
}

void PaintAreaFrame(QImage& pixels, const Rect& area, Rgb color, int borderHeight)
{
    const Rect visible = BorderGeometry::VisibleRect(area, pixels.width(), borderHeight);
    if (visible.Width() <= 0 || visible.Height() <= 0) {
        return;
    }
    QPainter painter(&pixels);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(ToPixel(color)));
    const int left = area.left + visible.left;
    const int top = area.top + visible.top;
    const int width = visible.Width();
    const int height = visible.Height();
    painter.drawRect(left, top, width, 1);
    painter.drawRect(left, top + height - 1, width, 1);
    painter.drawRect(left, top, 1, height);
    painter.drawRect(left + width - 1, top, 1, height);
}

} // namespace kavet::app
