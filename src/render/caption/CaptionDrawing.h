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

} // namespace CaptionDrawing

} // namespace kavet
