#pragma once

#include "model/Geometry.h"

#include <QPoint>
#include <cstdint>
#include <span>

namespace kavet {

// The pixels the platform painter lights for a polygon with whole-pixel
// corners when it draws without smoothing, found without a painter (which
// costs more to set up than these shapes cost to draw). The fill samples
// pixel centres along each row (even-odd rule, edges stepped in 16.16 fixed
// point and moved onto the clip's sides as the painter moves them); the
// outline steps a one-pixel line along each side in 26.6 fixed point, with
// the painter's handling of corners (a pixel shared by two sides is drawn
// once, a gap at a turn is closed, a side that turns back gets a half-pixel
// cap) and its clipping of sides to one pixel around the bitmap.
//
// `pixels` holds `width` x `height` pixels, rows without padding; `clip` lies
// inside the bitmap. Only corners within kMaxPolygonCoordinate of the origin
// and bitmaps of at most kMaxPolygonBitmapSide a side are drawn this way
// (Suits).
namespace polygon_raster {

inline constexpr int kMaxPolygonCoordinate = 1 << 20;
inline constexpr int kMaxPolygonBitmapSide = 1 << 13;

// Whether the routines below draw `points` on a `width` x `height` bitmap
// as the painter does. The painter draws a polygon of four corners (or five,
// the last repeating the first) that is an upright rectangle listed from its
// top left corner as a rectangle, by other rules: such polygons are left to
// it.
bool Suits(std::span<const QPoint> points, int width, int height);

// Fills the polygon's inside (even-odd) with `color`.
void Fill(uint32_t* pixels, int width, const Rect& clip, std::span<const QPoint> points, uint32_t color);

// Draws the closed outline with a one-pixel pen of `color`.
void Outline(uint32_t* pixels, int width, int height, const Rect& clip, std::span<const QPoint> points,
    uint32_t color);

} // namespace polygon_raster

} // namespace kavet
