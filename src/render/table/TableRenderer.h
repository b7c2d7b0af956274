#pragma once

#include "render/table/CTable.h"

#include <QFont>
#include <QImage>
#include <QRect>

namespace kavet {

// Draws the table image that a table item shows as its picture: red grid
// lines on black, each cell's text in its font and colour without
// anti-aliasing, merged ranges drawn as one cell. The header row and column
// are left out and a one-pixel black column stands at the left, so the image
// is (sum of widths - width of column 0 + 1) x (sum of heights - height of
// row 0), Format_RGB32. A null image when that size is empty or larger than
// 65536 pixels in either direction, or the whole table exceeds 2^27 pixels.
QImage RenderTable(const CTable& table);

// The pieces of the drawing, for the editor's measurements and the tests.
namespace TableRenderer {

// The default cell font: the new-cell font.
QFont DefaultCellFont();
// The drawing font of a cell font, without anti-aliasing.
QFont FontOf(const GridCellFont& font);
// The cell margin: the width of a space in the default cell font.
int CellMargin();

// Height of `text` laid out `width` pixels wide, wrapped at words when
// `wordWrap` (a word longer than the line is broken).
int TextHeight(const QString& text, const QFont& font, int width, bool wordWrap);

// The text rectangle after vertical placement: for a vertically centred or
// bottom format and text of height `textHeight` lower than `rect`, the
// rectangle shrinks around the text. `format` loses the placement flag
// that was applied.
QRect PlaceVertically(const QRect& rect, uint32_t& format, int textHeight);

} // namespace TableRenderer

} // namespace kavet
