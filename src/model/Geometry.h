#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kavet {

// `value` cut to the range of int. Geometry is computed in 64 bits and cut
// back, so that the absurd numbers a damaged file can hold never overflow.
constexpr int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// A rectangle with exclusive right and bottom edges, in whatever unit the
// owner states (LED pixels, or LED pixels times the zoom factor).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return ClampToInt(int64_t { right } - left); }
    int Height() const { return ClampToInt(int64_t { bottom } - top); }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

} // namespace kavet
