#include "render/richtext/RichTextPaging.h"

#include "model/EffectCodes.h"
#include "render/Surface.h"
#include "render/richtext/RichTextLayout.h"

#include <QPoint>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace kavet::RichTextPaging {

namespace {

constexpr int kTwips = RichTextLayout::kTwipsPerPixel;
// The rectangles that yield exactly one line (the engine always lays out
// at least one).
constexpr int kOneLineHeight = 5;
// The column of effects 17 and 18 grows four-fold until it holds the text;
// beyond this height (twips) no bitmap could hold it anyway.
constexpr int64_t kMaxColumnTwips = int64_t { CSurface::kMaxSide } * 4 * kTwips;
constexpr int kMaxColumnRounds = 64;

Rect Twips(const Rect& r)
{
    return { r.left * kTwips, r.top * kTwips, r.right * kTwips, r.bottom * kTwips };
}

int Capped(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

// The end of a layout from `start`, always past `start` so that page
// counting ends.
int NextStart(const RichTextLayout& layout, int start, const Rect& rect)
{
    return std::max(layout.LayOutRange(start, Twips(rect)).end, start + 1);
}

// Counting stops after `limit` pages: more would not fit any bitmap.
int CountPages(const RichTextLayout& layout, const Rect& rect, int limit)
{
    const int n = layout.TextLength();
    int pages = 0;
    for (int s = 0; s < n && pages < limit; s = NextStart(layout, s, rect)) {
        ++pages;
    }
    return std::max(pages, 1);
}

int ColumnHeight(const RichTextLayout& layout, const Rect& visible)
{
    Rect rect = Twips(visible);
    int last = layout.LayOutRange(0, rect).bottom;
    for (int round = 0; round < kMaxColumnRounds; ++round) {
        rect.bottom = static_cast<int>(std::min<int64_t>(int64_t { last } * 4, kMaxColumnTwips));
        const int bottom = layout.LayOutRange(0, rect).bottom;
        if (bottom == last) {
            break;
        }
        last = bottom;
    }
    return last / kTwips;
}

// The narrowest multiple of the area's width whose line, from the visible
// left edge on, holds the whole text.
int RowWidth(const RichTextLayout& layout, const Frame& frame)
{
    const int n = layout.TextLength();
    const int w = std::max(1, frame.area.width);
    // No narrower line than the text's own width can hold it: the search
    // starts at the last multiple below that width.
    const Rect widest { frame.visible.left, 0, CSurface::kMaxSide + w, kOneLineHeight };
    const int natural = frame.visible.left + layout.LayOutRange(0, Twips(widest)).width / kTwips;
    Rect rect { frame.visible.left, 0, std::max(w, natural / w * w), kOneLineHeight };
    while (layout.LayOutRange(0, Twips(rect)).end < n && rect.right <= CSurface::kMaxSide) {
        rect.right += w;
    }
    return rect.right;
}

} // namespace

bool SideBySide(const Frame& frame)
{
    const int e = frame.effect;
    return IsSidewaysPagedEffect(e) || (!frame.singleLine && IsSidewaysScrollEffect(e));
}

bool OneColumn(const Frame& frame)
{
    return !frame.singleLine && IsVerticalScrollEffect(frame.effect);
}

bool OneRow(const Frame& frame)
{
    return frame.singleLine && IsSidewaysScrollEffect(frame.effect);
}

Size ContentSize(const RichTextLayout& layout, const Frame& frame)
{
    const Size area = frame.area;
    if (OneColumn(frame)) {
        return { area.width, ColumnHeight(layout, frame.visible) };
    }
    if (OneRow(frame)) {
        return { RowWidth(layout, frame), area.height };
    }
    Rect rect = frame.visible;
    if (frame.singleLine) {
        rect.bottom = rect.top + kOneLineHeight;
    }
    const int pageSide = std::max(1, SideBySide(frame) ? area.width : area.height);
    const int64_t pages = CountPages(layout, rect, CSurface::kMaxSide / pageSide + 1);
    if (SideBySide(frame)) {
        return { Capped(pages * area.width), area.height };
    }
    return { area.width, Capped(pages * area.height) };
}

int PageCount(Size content, const Frame& frame)
{
    const Size area = frame.area;
    if (area.width <= 0 || area.height <= 0) {
        return 0;
    }
    const bool byWidth = SideBySide(frame) || IsSidewaysScrollEffect(frame.effect);
    int pages = byWidth ? content.width / area.width : content.height / area.height;
    if (content.height % area.height != 0) {
        ++pages;
    }
    return pages;
}

std::optional<Rect> Placement(
    const RichTextLayout& layout, const Frame& frame, int start, int align, Size content)
{
    const Rect& v = frame.visible;
    Rect measure = v;
    int a = v.bottom;
    if (OneColumn(frame)) {
        start = 0;
        measure.bottom = content.height;
        a = content.height;
    } else if (frame.singleLine) {
        start = OneRow(frame) ? 0 : start;
        measure.bottom = v.top + kOneLineHeight;
    }
    const int yb = layout.LayOutRange(start, Twips(measure)).bottom / kTwips;
    // The text breaks at the same width as when the pages were counted.
    const int x = OneRow(frame) ? content.width : v.right;
    switch (align) {
    case 0:
        return Rect { v.left, 0, x, yb };
    case 1: {
        const int m = (a - v.top - yb) / 2;
        return Rect { v.left, m, x, yb + m };
    }
    case 2:
        return Rect { v.left, a - v.top - yb, x, a - v.top };
    default:
        return std::nullopt;
    }
}

int DrawPages(const RichTextLayout& layout, const Frame& frame, int align, CSurface& content, CSurface& page)
{
    const Size size = content.GetSize();
    const int pages = PageCount(size, frame);
    if (OneColumn(frame) || OneRow(frame)) {
        const std::optional<Rect> rect = Placement(layout, frame, 0, align, size);
        if (!rect) {
            return -1;
        }
        layout.LayOutRange(0, Twips(*rect), &content);
        return pages;
    }
    const bool sideBySide = SideBySide(frame);
    int s = 0;
    for (int p = 0; p < pages; ++p) {
        const std::optional<Rect> rect = Placement(layout, frame, s, align, size);
        if (!rect) {
            return -1;
        }
        page.Fill(kBlack);
        s = layout.LayOutRange(s, Twips(*rect), &page).end;
        const QPoint at = sideBySide ? QPoint(p * frame.area.width, 0) : QPoint(0, p * frame.area.height);
        content.Copy(page, page.Bounds(), at);
    }
    return pages;
}

} // namespace kavet::RichTextPaging
