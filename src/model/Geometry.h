#pragma once

namespace kavet {

// A rectangle with exclusive right and bottom edges, in whatever unit the
// owner states (LED pixels, or LED pixels times the zoom factor).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

} // namespace kavet
