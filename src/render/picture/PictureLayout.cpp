/*
 * Works out how a picture is scaled, cut into area-sized pages and placed in the content bitmap.
 * MakePlan turns the zoom mode, effect and sizes into a Plan. ContentFits tells whether that
 * content can be made at all. DrawPages then copies the picture, already scaled to the plan's
 * zoomed size, into a content surface of the plan's size. CopyImage turns a decoded QImage into
 * the surface that the scaling reads.
 */
#include "render/picture/PictureLayout.h"

#include "render/Surface.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kavet::PictureLayout {

// The index of each name equals its ZoomMode value, so the order must follow the enum.
QStringList ZoomModeNames()
{
    return { QStringLiteral("原始大小"), QStringLiteral("上下缩放"), QStringLiteral("左右缩放"),
        QStringLiteral("缩放至显示区域") };
}

namespace {

// Expects a positive divisor; for example, 250 over 100 gives 3.
int64_t CeilDiv(int64_t a, int64_t b)
{
    return (a + b - 1) / b;
}

Size Zoomed(int zoomMode, Size picture, Size area)
{
    switch (zoomMode) {
    // Fitting the height keeps the picture's width: a 300x50 picture in a 128x32 area becomes
    // 300x32.
    case kFitHeight:
        return { picture.width, area.height };
    case kFitWidth:
        return { area.width, picture.height };
    case kFitArea:
        return area;
    default:
        return picture;
    }
}

} // namespace

bool Plan::ContentFits() const
{
    // The sides are checked before the product, so the product is never formed from oversized
    // sides.
    return contentWidth >= 1 && contentHeight >= 1 && contentWidth <= CSurface::kMaxSide
        && contentHeight <= CSurface::kMaxSide && contentWidth * contentHeight <= kMaxContentPixels;
}

Size Plan::ContentSize() const
{
    return { static_cast<int>(std::min<int64_t>(contentWidth, INT_MAX)),
        static_cast<int>(std::min<int64_t>(contentHeight, INT_MAX)) };
}

Plan MakePlan(int zoomMode, int effect, Size picture, Size area, int visibleLeft)
{
    Plan plan;
    plan.zoomed = Zoomed(zoomMode, picture, area);
    const int64_t w = area.width;
    const int64_t h = area.height;
    const int64_t bw = plan.zoomed.width;
    const int64_t bh = plan.zoomed.height;
    // Example: a 300x50 picture at its own size in a 128x32 area gives 3 columns and 2 rows, 6
    // pages. Stacked, the content is 128x192.
    plan.cols = CeilDiv(bw, w);
    plan.rows = CeilDiv(bh, h);
    if (IsSidewaysPagedEffect(effect)) {
        plan.contentWidth = w * plan.Pages();
        plan.contentHeight = h;
    } else if (IsSidewaysScrollEffect(effect)) {
        // The rows are laid end to end, with room for the visible offset on both sides, and the
        // width is rounded up to a multiple of 8. With 2 rows of 300 and an offset of 4, the width
        // is 608.
        plan.contentWidth = CeilDiv(plan.rows * bw + 2 * int64_t(visibleLeft), 8) * 8;
        plan.contentHeight = h;
    } else {
        plan.contentWidth = w;
        plan.contentHeight = h * plan.Pages();
    }
    // The frame count comes from area, not pages. In the example above, 15000 over 4096 pixels
    // gives 4 frames. Fitting to the area is always one frame.
    const int64_t frames = zoomMode == kFitArea ? 1 : CeilDiv(bw * bh, w * h);
    plan.frameCount = static_cast<int32_t>(std::min<int64_t>(frames, INT_MAX));
    return plan;
}

void Scale(CSurface& target, const CSurface& source, const Rect& from, const Rect& to, int zoomMode)
{
    if (zoomMode != kOwnSize) {
        target.StretchHalftone(source, from, to);
    } else {
        target.StretchLit(source, from, to);
    }
}

void DrawPages(const CSurface& scaled, const Plan& plan, int zoomMode, int effect, Size area,
    const Rect& visible, CSurface& content)
{
    const int w = area.width;
    const int h = area.height;
    // Each row band of the scaled picture, one area high, follows the previous one in the strip,
    // shifted by the visible left edge.
    if (IsSidewaysScrollEffect(effect)) {
        const int bw = plan.zoomed.width;
        for (int j = 0; j < plan.rows; ++j) {
            content.Copy(scaled, { 0, j * h, bw, (j + 1) * h }, QPoint(j * bw + visible.left, 0));
        }
        return;
    }
    for (int64_t p = 0; p < plan.Pages(); ++p) {
        // Pages run row by row: with 3 columns, page 4 is column 1, row 1.
        const int col = static_cast<int>(p % plan.cols);
        const int row = static_cast<int>(p / plan.cols);
        const Rect page { col * w, row * h, (col + 1) * w, (row + 1) * h };
        // Each page goes to the part of its slot the border leaves visible,
        // so the controller's area-sized pages line up with the slots.
        const QPoint slot = IsSidewaysPagedEffect(effect) ? QPoint(static_cast<int>(w * p), 0)
                                                          : QPoint(0, static_cast<int>(h * p));
        const Rect to { slot.x() + visible.left, slot.y() + visible.top, slot.x() + visible.right,
            slot.y() + visible.bottom };
        Scale(content, scaled, page, to, zoomMode);
    }
}

Rect DrawingRect(const Rect& visible, Size area)
{
    const Rect whole { 0, 0, area.width, area.height };
    if (visible.Width() <= 0 || visible.Height() <= 0) {
        return whole;
    }
    const Rect r { std::max(visible.left, 0), std::max(visible.top, 0), std::min(visible.right, whole.right),
        std::min(visible.bottom, whole.bottom) };
    return r.Width() > 0 && r.Height() > 0 ? r : whole;
}

bool CopyImage(const QImage& image, CSurface& surface)
{
    // On failure the surface is emptied, so no earlier pixels remain.
    if (image.isNull() || !surface.Create(image.width(), image.height())) {
        surface = CSurface();
        return false;
    }
    const QImage rgb
        = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) {
        surface = CSurface();
        return false;
    }
    // Copied one row at a time: surface rows start Width() pixels apart, while the image's rows
    // are read through its own scan lines.
    const size_t rowBytes = static_cast<size_t>(rgb.width()) * 4;
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(
            surface.Pixels() + static_cast<size_t>(y) * surface.Width(), rgb.constScanLine(y), rowBytes);
    }
    return true;
}

} // namespace kavet::PictureLayout
