#pragma once

#include <cstdint>
#include <vector>

namespace kavet {

class CSurface;

// What packing needs to know about the screen and the item whose bitmap is
// packed.
struct PackFormat {
    int colors = 0; // 0 one colour (red), 1 red and green, 2 red, green and blue
    int scanMode = 1; // 15 sub-pixel packing, 16 grey-level packing, else planes
    int kind = 255; // item kind: pictures (4) and animations (8) threshold at 128
    int effect = 19; // moving effects (13 to 20) and frames (25+) pack as one strip
    bool invert = false; // pictures and animations: lit at 128 and below
    int pageHeight = 0; // height of the item's area; pages are stacked this high
};

constexpr int kSubPixelScanMode = 15;
constexpr int kGreyLevelScanMode = 16;

// Whether effect `effect` treats the content as one strip (moving effects).
constexpr bool IsMovingEffect(int effect)
{
    return effect >= 13 && effect <= 20;
}

// Packs `width` x `height` pixels (4 bytes each, blue, green, red, unused,
// rows without padding) into controller bytes, replacing `out`, and returns
// the byte count. With allPlanes 0 plane packing writes the red plane only.
int PackPixels(const uint32_t* pixels, int width, int height, const PackFormat& format,
    std::vector<uint8_t>& out, int allPlanes);

// Packing uses the fastest kernels the processor has; tests and comparisons
// may restrict it to a lower instruction set (the processor's best below it
// when it lacks the one named). Not thread-safe: call before packing starts.
enum class PackKernelSet { Plain, Ssse3, Avx2, Avx512, Best = Avx512 };
void UsePackKernels(PackKernelSet set);

// The same for a render surface.
int PackBitmap(const CSurface& bitmap, const PackFormat& format, std::vector<uint8_t>& out, int allPlanes);

} // namespace kavet
