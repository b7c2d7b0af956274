#pragma once

#include "model/EffectCodes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavet {

class CSurface;

// What packing needs to know about the screen and the item whose bitmap is
// packed.
struct PackFormat {
    int colors = 0; // 0 one colour (red), 1 red and green, 2 red, green and blue
    int scanMode = 1; // the screen's scan mode: chooses the packing (model/ScanMode.h)
    int kind = 255; // item kind (its traits choose threshold and paging); 255 no item
    int effect = kDefaultEffect; // moving and frame-drawn effects pack as one strip
    bool invert = false; // pictures and animations: lit at 128 and below
    int pageHeight = 0; // height of the item's area; pages are stacked this high
};

// Packs `width` x `height` pixels (4 bytes each, blue, green, red, unused,
// rows without padding) into controller bytes, replacing `out`, and returns
// the byte count. With allPlanes 0 plane packing writes the red plane only.
int PackPixels(const uint32_t* pixels, int width, int height, const PackFormat& format,
    std::vector<uint8_t>& out, int allPlanes);

// The byte count PackPixels gives for `width` x `height` pixels in
// `format`, without packing: what an item's data will take.
size_t PackedSize(int width, int height, const PackFormat& format, int allPlanes);

// Packing uses the fastest kernels the processor has; tests and comparisons
// may restrict it to a lower instruction set (the processor's best below it
// when it lacks the one named). Not thread-safe: call before packing starts.
enum class PackKernelSet { Plain, Ssse3, Avx2, Avx512, Best = Avx512 };
void UsePackKernels(PackKernelSet set);

// The same for a render surface.
int PackBitmap(const CSurface& bitmap, const PackFormat& format, std::vector<uint8_t>& out, int allPlanes);

} // namespace kavet
