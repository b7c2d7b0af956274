#include "model/BorderGeometry.h"

#include <algorithm>

namespace kavet::BorderGeometry {

Rect VisibleRect(const Rect& area, int screenWidth, int borderHeight)
{
    Rect visible { 0, 0, area.Width(), area.Height() };
    if (borderHeight <= 0) {
        return visible;
    }
    if (area.left < borderHeight) {
        visible.left = borderHeight - area.left;
    }
    if (area.right > screenWidth - borderHeight) {
        visible.right = screenWidth - borderHeight - area.left;
    }
    return visible;
}

Rect ClampToBand(const Rect& area, int screenHeight, int borderHeight)
{
    Rect r = area;
    const int top = borderHeight;
    const int bottom = screenHeight - borderHeight;
    r.top = std::clamp(r.top, top, bottom);
    r.bottom = std::clamp(r.bottom, r.top, bottom);
    return r;
}

} // namespace kavet::BorderGeometry
