#pragma once

#include <QString>

namespace kavet {

// The text forms of a subtitle's style fields.
namespace CaptionStyle {

// A colour as "%d-%d-%d": the low, middle and high byte (red, green, blue).
QString ColorText(int color);
// The colour of a style text: three numbers joined by "-" give
// a | b << 8 | c << 16 (each taken as a byte); a "-" after the first
// character with another number of parts gives 255 (red); a text without
// such a "-" is one decimal number.
int ParseColorText(const QString& text);

} // namespace CaptionStyle

} // namespace kavet
