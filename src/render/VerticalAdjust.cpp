#include "render/VerticalAdjust.h"

#include "render/Surface.h"

#include <algorithm>
#include <cstdlib>

namespace kavet {

void StretchVertically(CSurface& surface, int stretch)
{
    if (stretch == 0 || surface.IsNull()) {
        return;
    }
    const int width = surface.Width();
    const int height = surface.Height();
    surface.ResetShapes();
    if (stretch <= -height) {
        surface.Fill(kBlack);
        return;
    }
    // Beyond this the picture shows a few of its rows at most; the cap keeps
    // the scaling tables small.
    stretch = std::min(stretch, CSurface::kMaxSide);
    const CSurface original = surface;
    const int top = stretch / -2;
    const Rect target { 0, top, width, top + height + stretch };
    surface.StretchLit(original, original.Bounds(), target);
    if (stretch < 0) {
        // An odd shrink leaves one more row below the picture than the
        // rows above it: every row outside the picture is cleared.
        surface.FillRect({ 0, 0, width, target.top }, kBlack);
        surface.FillRect({ 0, target.bottom, width, height }, kBlack);
    }
}

void OffsetVertically(CSurface& surface, int offset)
{
    if (offset == 0 || surface.IsNull()) {
        return;
    }
    const int width = surface.Width();
    const int height = surface.Height();
    surface.ResetShapes();
    if (std::abs(offset) > height) {
        surface.Fill(kBlack);
        return;
    }
    surface.Scroll(0, offset);
    if (offset > 0) {
        surface.FillRect({ 0, 0, width, offset }, kBlack);
    } else {
        surface.FillRect({ 0, height + offset, width, height }, kBlack);
    }
}

} // namespace kavet
