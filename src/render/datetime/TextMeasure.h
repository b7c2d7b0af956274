#pragma once

#include "model/Geometry.h"

#include <QString>
#include <functional>

namespace kavet {

// Measures a text with the item's font: the size the platform reports for
// drawing it (width of the advance, height of the line; an empty text has
// width 0 and the line's height). Layout code takes it as a parameter so
// that it does not depend on a rasteriser.
using MeasureText = std::function<Size(const QString&)>;

// Bitmaps are packed eight pixels to a byte, so widths grow to multiples of 8.
constexpr int RoundUpTo8(int value)
{
    return value <= 0 ? 0 : (value + 7) / 8 * 8;
}

} // namespace kavet
