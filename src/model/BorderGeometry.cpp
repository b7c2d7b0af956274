/*
 * Computes how a program border of a given thickness hides or confines an area, in LED pixels.
 */
#include "model/BorderGeometry.h"

#include <algorithm>

namespace kavet::BorderGeometry {

Rect VisibleRect(const Rect& area, int screenWidth, int borderHeight)
{
    Rect visible { 0, 0, area.Width(), area.Height() };
    if (borderHeight <= 0) {
        return visible;
    }
    // The right strip begins borderHeight pixels before the screen's right edge. With screen 128,
    // border 8 and an area spanning 100..128, visible.right is 120 - 100 = 20, relative to the
    // area.
    const int64_t innerRight = int64_t { screenWidth } - borderHeight;
    if (area.left < borderHeight) {
        visible.left = ClampToInt(int64_t { borderHeight } - area.left);
    }
    if (area.right > innerRight) {
        visible.right = ClampToInt(innerRight - area.left);
    }
    return visible;
}

Rect ClampToBand(const Rect& area, int screenHeight, int borderHeight)
{
    Rect r = area;
    const int top = borderHeight;
    // bottom never falls below top, so a border taller than half the screen squeezes the area to
    // zero height.
    const int bottom = std::max(top, ClampToInt(int64_t { screenHeight } - borderHeight));
    r.top = std::clamp(r.top, top, bottom);
    r.bottom = std::clamp(r.bottom, r.top, bottom);
    return r;
}

} // namespace kavet::BorderGeometry
