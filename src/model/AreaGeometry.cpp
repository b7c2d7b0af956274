/*
 * Places and tests area rectangles in stored, zoomed units. The arithmetic is done in 64 bits and
 * brought back to int through ClampToInt, so coordinates read from a file cannot overflow.
 * DefaultAreaRect starts from the full band between the borders and narrows it by the kind's
 * traits. Rescale, SizeFitsZoom and RectFitsZoom all share RescaleWide, so they work on the same
 * value: the first clamps it, and the other two refuse a zoom that would break it.
 */
#include "model/AreaGeometry.h"

#include "model/ItemKind.h"

#include <algorithm>
#include <cstdlib>

namespace kavet {

int DefaultAreaWidth(int kind)
{
    return KindTraits(kind).defaultWidth;
}

Rect DefaultAreaRect(int kind, int screenWidth, int screenHeight, int zoom, int borderHeight,
    const std::optional<Rect>& firstDial)
{
    const int64_t band = int64_t { borderHeight } * zoom;
    Rect r { 0, ClampToInt(band), screenWidth, ClampToInt(screenHeight - band) };
    const int64_t width = DefaultAreaWidth(kind);
    // The area is narrowed to the kind's default width, flush with the right edge, only when the
    // band is at least that width plus one LED pixel wide. Example: width 64 at zoom 2 needs 130
    // units, so a 200-wide band becomes left 72, right 200, while a 128-wide one keeps its full
    // width.
    if (r.Width() >= (width + 1) * zoom) {
        r.left = ClampToInt(r.right - width * zoom);
    }
    if (KindTraits(kind).oneLine) {
        r.bottom = ClampToInt(r.top + int64_t { kTextLineHeight } * zoom);
    }
    if (kind == kKindDial && firstDial) {
        r.right = ClampToInt(int64_t { r.left } + firstDial->Width());
        r.bottom = ClampToInt(int64_t { r.top } + firstDial->Height());
        // A second dial copies the first dial's size. If that pushes it past the right edge, it
        // moves left by the overhang, but never past 0, so a dial wider than the screen still
        // sticks out on the right.
        if (r.right > screenWidth) {
            const int shift = ClampToInt(std::min(int64_t { r.right } - screenWidth, int64_t { r.left }));
            r.left = ClampToInt(int64_t { r.left } - shift);
            r.right = ClampToInt(int64_t { r.right } - shift);
        }
    }
    return r;
}

bool RectsOverlap(const Rect& a, const Rect& b)
{
    // In 64 bits: the sums of coordinates from a file may exceed int.
    const int64_t aw = (int64_t { a.right } - a.left) / 2, ah = (int64_t { a.bottom } - a.top) / 2;
    const int64_t bw = (int64_t { b.right } - b.left) / 2, bh = (int64_t { b.bottom } - b.top) / 2;
    const int64_t dx = std::abs((a.left + aw) - (b.left + bw));
    const int64_t dy = std::abs((a.top + ah) - (b.top + bh));
    return dx < aw + bw && dy < ah + bh;
}

namespace {

int64_t RescaleWide(int value, int newZoom, int oldZoom)
{
    if (oldZoom <= 0) {
        return value;
    }
    // The division comes first and truncates, so any remainder of oldZoom is lost: value 7, old
    // zoom 2, new zoom 3 gives 3 x 3 = 9. An old zoom of 0 or less leaves the value unchanged.
    return int64_t { newZoom } * (value / oldZoom);
}

bool FitsInt(int64_t value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

} // namespace

int Rescale(int value, int newZoom, int oldZoom)
{
    return ClampToInt(RescaleWide(value, newZoom, oldZoom));
}

bool SizeFitsZoom(int value, int newZoom, int oldZoom)
{
    const int64_t rescaled = RescaleWide(value, newZoom, oldZoom);
    // A negative result is refused as well as one above UINT16_MAX.
    return rescaled >= 0 && rescaled <= UINT16_MAX;
}

bool RectFitsZoom(const Rect& rect, int newZoom, int oldZoom)
{
    return FitsInt(RescaleWide(rect.left, newZoom, oldZoom))
        && FitsInt(RescaleWide(rect.top, newZoom, oldZoom))
        && FitsInt(RescaleWide(rect.right, newZoom, oldZoom))
        && FitsInt(RescaleWide(rect.bottom, newZoom, oldZoom));
}

} // namespace kavet
