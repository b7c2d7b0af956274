#pragma once

#include "render/Color.h"

#include <QPoint>
#include <QString>

namespace kavet {

class CSurface;

// Drawing steps of text items that do not depend on the item kind.
namespace CaptionDrawing {

// Draws one line with its cell's top left corner at `at`: in the surface's
// text colour, or, when `colors` is random, one character at a time, each
// in the next colour, x advancing by the character's measured width.
void DrawLine(CSurface& surface, const QString& line, QPoint at, CharacterColors& colors);

// Stretches the whole bitmap (height D) onto itself into rows -s/2 to
// D + s - s/2 (divisions toward zero); rows the stretched picture no
// longer covers become black, and |s| >= D leaves the bitmap black.
void StretchVertically(CSurface& surface, int stretch);

// Moves the whole bitmap down by `offset` rows (up when negative); the
// rows it uncovers become black, all of them when |offset| > height.
void OffsetVertically(CSurface& surface, int offset);

} // namespace CaptionDrawing

} // namespace kavet
