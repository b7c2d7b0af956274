#pragma once

#include "model/Geometry.h"

#include <optional>

namespace kavet {

class CSurface;
class RichTextLayout;

// How a rich text item cuts its document into pages: the content size,
// the page count, where each page's text is placed and the drawing of all
// pages. Rectangles are in LED pixels; the layout engine sees them in twips.
namespace RichTextPaging {

// What the paging works with: the area (W x H), the part of it the program
// border leaves visible, the effect and the line mode.
struct Frame {
    Size area;
    Rect visible;
    int effect = 1;
    bool singleLine = false;
};

// Effects whose pages stand side by side in the content: 15, 16, 19 and 20
// for multi-line text, 15 and 16 for single-line text.
bool SideBySide(const Frame& frame);
// Multi-line text with effect 17 or 18: one column as high as the text.
bool OneColumn(const Frame& frame);
// Single-line text with effect 19 or 20: one line as long as the text.
bool OneRow(const Frame& frame);

// The size of the content bitmap for the document. Sizes beyond any bitmap
// are cut to the int range; the caller refuses them.
Size ContentSize(const RichTextLayout& layout, const Frame& frame);

// The pages a content of `content` size holds: by width for the side-by-side
// effects and for 19 and 20, else by height; one more when the height is
// not a whole number of areas.
int PageCount(Size content, const Frame& frame);

// The rectangle the page that starts at character `start` is drawn into,
// for vertical alignment `align` (0 top, 1 centre, 2 bottom); none for any
// other alignment.
std::optional<Rect> Placement(
    const RichTextLayout& layout, const Frame& frame, int start, int align, Size content);

// Draws every page into `content` (through `page`, an area-sized bitmap,
// for the paged effects) and returns the page count, or -1 when the
// alignment is not 0, 1 or 2.
int DrawPages(const RichTextLayout& layout, const Frame& frame, int align, CSurface& content, CSurface& page);

} // namespace RichTextPaging

} // namespace kavet
