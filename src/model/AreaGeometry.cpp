#include "model/AreaGeometry.h"

#include "model/ItemKind.h"

#include <algorithm>
#include <cstdlib>

namespace kavet {

int DefaultAreaWidth(int kind)
{
    switch (kind) {
    case kKindDial:
        return 64;
    case kKindDate:
    case kKindAnimation:
    case kKindTiming:
        return 40;
    case kKindLunar:
        return 80;
    default:
        return 144;
    }
}

Rect DefaultAreaRect(int kind, int screenWidth, int screenHeight, int zoom, int borderHeight,
    const std::optional<Rect>& firstDial)
{
    Rect r { 0, 0, screenWidth, screenHeight };
    r.top += borderHeight * zoom;
    r.bottom -= borderHeight * zoom;
    const int width = DefaultAreaWidth(kind);
    if (r.Width() >= (width + 1) * zoom) {
        r.left = r.right - width * zoom;
    }
    if (kind == kKindDate || kind == kKindTiming || kind == kKindLunar) {
        r.bottom = r.top + 16 * zoom;
    }
    if (kind == kKindDial && firstDial) {
        r.right = r.left + firstDial->Width();
        r.bottom = r.top + firstDial->Height();
        if (r.right > screenWidth) {
            const int shift = std::min(r.right - screenWidth, r.left);
            r.left -= shift;
            r.right -= shift;
        }
    }
    return r;
}

bool RectsOverlap(const Rect& a, const Rect& b)
{
    const int aw = a.Width() / 2, ah = a.Height() / 2;
    const int bw = b.Width() / 2, bh = b.Height() / 2;
    const int dx = std::abs((a.left + aw) - (b.left + bw));
    const int dy = std::abs((a.top + ah) - (b.top + bh));
    return dx < aw + bw && dy < ah + bh;
}

int Rescale(int value, int newZoom, int oldZoom)
{
    if (oldZoom <= 0) {
        return value;
    }
    return newZoom * (value / oldZoom);
}

} // namespace kavet
