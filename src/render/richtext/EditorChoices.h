#pragma once

#include <QStringList>
#include <QTextCharFormat>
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

// Font sizes, in pixels, that the rich text editors offer, and the size and
// colour (red) new text gets.
inline constexpr int kMinFontSize = 5;
inline constexpr int kMaxFontSize = 200;
inline constexpr int kDefaultFontSize = 13;
inline constexpr int32_t kDefaultTextColor = 0x0000FF;
// The format of new text in the rich text editors: `face`, the default
// size and colour.
QTextCharFormat DefaultCharFormat(const QString& face);
// A text colour (RGB, red in the low byte) as a character format sets it.
void SetTextColor(QTextCharFormat& format, int32_t rgb);
// The text colour of a format, red when it names none.
int32_t TextColorOf(const QTextCharFormat& format);

// Whether the top, centre and bottom choices of a rich text item apply: a
// multi-line text moving up or down continuously (17, 18) is one column as
// high as its text and ignores them.
bool VerticalAlignApplies(bool singleLine, int effect);

// Whether an item of line mode `lineMode` is edited in the single-line
// editor: every mode but multi-line ("M") is.
bool EditsAsSingleLine(const QString& lineMode);

} // namespace EditorChoices

} // namespace kavet
