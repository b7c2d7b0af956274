#pragma once

// Internal to the render surface: rectangle helpers (right and bottom
// exclusive).

#include "model/Geometry.h"

#include <algorithm>

namespace kavet {

// Left <= right and top <= bottom.
inline Rect Normalized(const Rect& r)
{
    return { std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
        std::max(r.top, r.bottom) };
}

// The common part; empty (zero width or height) when there is none.
inline Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

} // namespace kavet
