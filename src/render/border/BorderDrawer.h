#pragma once

#include "render/border/BorderCatalogue.h"

#include <cstdint>
#include <vector>

namespace kavet {

class CProgramInfo;
class CScreenInfo;

// A colour bitmap of a border strip; colours are RGB with red in the low
// byte, 0 is black.
struct StripBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, uint32_t rgb) { pixels[static_cast<size_t>(y) * width + x] = rgb; }
};

// Draws a program's border into four strips, moves them for the canvas
// and turns one pattern length of each into the controller's pattern data.
class BorderDrawer {
public:
    // Builds the strips of `program` on `screen` (sizes in LED pixels) and
    // sets the offsets. False when the program shows no border, or when
    // Steps is 0 (the strips are drawn, the offsets keep their values).
    bool PrepareStrips(
        const CProgramInfo& program, const CScreenInfo& screen, int screenWidth, int screenHeight);
    // One canvas tick of `program`'s movement.
    void AdvanceBorder(const CProgramInfo& program);
    // The offsets after a preview stops.
    void ResetOffsets(const CProgramInfo& program);

    // The screen (`width` x `height` LED pixels, at most the size the
    // strips were prepared for) as the canvas shows the border: black, then
    // the bottom, left, top and right strips along their edges, each read
    // from its offset, a later strip covering an earlier one in the
    // corners. Black when no strips are prepared.
    StripBitmap Compose(int width, int height) const;

    const StripBitmap& Strip(BorderSide side) const { return strips_[side]; }
    int Offset(BorderSide side) const { return offsets_[side]; }
    bool Visible() const { return visible_; }

private:
    std::array<StripBitmap, 4> strips_;
    std::array<int, 4> offsets_ { 16, 0, 0, 16 }; // top, bottom, left, right
    bool visible_ = true;
};

// Appends the border pattern data of `program` on `screen` to `out` and
// returns the new length of `out`; 0 when the strips cannot be prepared.
int AppendBorderData(std::vector<uint8_t>& out, const CProgramInfo& program, const CScreenInfo& screen);

} // namespace kavet
