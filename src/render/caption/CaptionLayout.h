#pragma once

#include "model/EffectCodes.h"
#include "model/Geometry.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kavet {

// How a subtitle's text is broken into pages and how large its content
// bitmap is, for every family of display effects.
namespace CaptionLayout {

// Width and line height of one text as the item's font and character
// spacing measure it (the width includes the spacing).
using Measure = std::function<Size(const QString&)>;

// What the layout works with: the area, the width the program border
// leaves visible and the font height.
struct Frame {
    Size area;
    int visibleWidth = 0;
    int fontHeight = 16;
};

// The pages of `text`, lines within a page joined by "\n". A text that
// needs no page (an empty one) gives an empty list.
QStringList LayoutPages(const QString& text, int effect, const Frame& frame, const Measure& measure);

// The size of the content bitmap for `pages` (at least one page is
// assumed: an empty list sizes like one empty page).
Size ContentSize(const QStringList& pages, int effect, Size area, const Measure& measure);

// `width` rounded to the nearest multiple of 8: a remainder of 1 to 4
// rounds down, 5 to 7 up.
constexpr int RoundToEight(int width)
{
    const int rest = width % 8;
    return rest >= 5 ? width + 8 - rest : width - rest;
}

// The characters of `text`, a surrogate pair kept together.
QStringList Characters(const QString& text);

} // namespace CaptionLayout

} // namespace kavet
