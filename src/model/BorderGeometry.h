#pragma once

#include "model/Geometry.h"

namespace kavet {

// Area geometry under a program border, in LED pixels.
namespace BorderGeometry {

// The part of an area at `area` (screen-relative) that a border of
// `borderHeight` (0: none) on a screen `screenWidth` wide leaves visible,
// relative to the area.
Rect VisibleRect(const Rect& area, int screenWidth, int borderHeight);

// `area` with its edges moved into the band of a border of `borderHeight`
// on a screen `screenHeight` high (top and bottom are shortened).
Rect ClampToBand(const Rect& area, int screenHeight, int borderHeight);

} // namespace BorderGeometry

} // namespace kavet
