#pragma once

#include "model/FontDescription.h"

#include <QFont>
#include <QStringList>

namespace kavet {

// The installed face that stands in for a requested face: the Song-style
// names ("宋体", "宋體", "simsun") map to the installed Song face; every
// other name is kept (the font system picks its nearest match).
QString ResolveFace(const QString& face);

// The font families installed on the machine, for the editors' face lists.
QStringList InstalledFaces();

// A font for `desc` whose character cell is desc.height pixels: the largest
// size whose ascent and descent, widened to the ink of tall and deep sample
// glyphs, fit in the cell. Text drawn with it is never anti-aliased; small
// sizes prefer embedded bitmap strikes.
struct CellFont {
    QFont font;
    int ascent = 0; // baseline below the top of the glyphs' ink
    int descent = 0;
};
CellFont MakeCellFont(const FontDescription& desc, int characterSpacing = 0);
QFont MakeFont(const FontDescription& desc, int characterSpacing = 0);

} // namespace kavet
