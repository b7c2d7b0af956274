#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

namespace kavet {

// Choices that the rich text and table editors offer.
namespace EditorChoices {

// The application's default face: the first of `families` (in the order
// the platform lists them) named "宋体", "宋體" or "simsun" (any case),
// else the first family, else "宋体".
QString DefaultFace(const QStringList& families);
// The same over the font families installed on this machine.
QString InstalledDefaultFace();

// The text colours offered, as RGB values with red in the low byte, by
// position: red, green, yellow, blue, magenta, cyan, white. Seven on scan
// mode 15 screens and in three-colour mode, three in two-colour mode, else
// one. (Screens with RGB colours use a colour picker instead of this list.)
std::vector<int32_t> TextColors(int scanMode, int colorMode);

} // namespace EditorChoices

} // namespace kavet
