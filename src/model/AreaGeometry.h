#pragma once

#include "model/Geometry.h"

#include <optional>

namespace kavet {

// Where a new area of `kind` goes on a screen of `screenWidth` x
// `screenHeight` (stored, zoomed units). A program border of `borderHeight`
// LED pixels moves top and bottom inwards; `firstDial` is the rectangle of
// the program's one existing dial area, whose size a second dial takes.
Rect DefaultAreaRect(int kind, int screenWidth, int screenHeight, int zoom, int borderHeight,
    const std::optional<Rect>& firstDial = std::nullopt);

// Default area width of a kind in LED pixels (144, 64, 40 or 80).
int DefaultAreaWidth(int kind);

// The overlap test on stored rectangles: centres closer than the summed
// half sizes (integer halves) on both axes.
bool RectsOverlap(const Rect& a, const Rect& b);

// value = newZoom x (value / oldZoom), the division first.
int Rescale(int value, int newZoom, int oldZoom);
// Whether a rescaled screen width or height still fits its 16-bit field, and
// every rescaled edge of `rect` an int: a zoom change that breaks either is
// refused rather than cut.
bool SizeFitsZoom(int value, int newZoom, int oldZoom);
bool RectFitsZoom(const Rect& rect, int newZoom, int oldZoom);

} // namespace kavet
