#pragma once

#include "model/Geometry.h"
#include "model/Rgb.h"

#include <QImage>

namespace kavet {
class BorderDrawer;
}

namespace kavet::app {

// The decoration the controller draws over a program's areas, painted into
// the screen's pixels (one pixel per LED) so that the canvas shows what the
// sign shows. Widget-free.

// Paints the drawer's four strips along the screen's edges, each read from
// its offset: bottom, left, top, right, a later strip covering an earlier
// one in the corners. Nothing while the drawer's border is hidden.
void PaintBorder(const BorderDrawer& drawer, QImage& pixels);

// Paints the frame of an area at `area` (LED pixels): one pixel thick
// along the inside of the part that a border of `borderHeight` (0: none)
// leaves visible.
void PaintAreaFrame(QImage& pixels, const Rect& area, Rgb color, int borderHeight);

} // namespace kavet::app
