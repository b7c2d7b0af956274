/*
 * Implements the canvas rules on plain rectangles in canvas pixels. ProgramAreas and ProgramField
 * turn the project tree into a list of area boxes and a field, and the other functions take those
 * as input. HitTest and HandleAt decide what a click grabs, and Track turns an accumulated drag
 * into a snapped, clamped rectangle. ExpandArea and AlignArea search the other boxes for the
 * nearest facing edge through the shared Nearest helper. Nothing here changes the tree: every
 * function returns a rectangle or an answer for the caller to apply.
 */
#include "model/CanvasRules.h"

#include "model/ItemKind.h"
#include "model/ProjectTree.h"

#include <algorithm>
#include <cstdlib>

namespace kavet::CanvasRules {

namespace {

// Horizontal snapping unit in LED pixels; it is multiplied by the zoom before use, so at zoom 2 a
// step is 16 canvas pixels.
constexpr int kStepLedPixels = 8;

// The Moves* helpers tell which edges a handle drags: a corner handle counts for two of them, and
// Body and None count for none.
bool MovesLeft(Handle handle)
{
    return handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
}

bool MovesRight(Handle handle)
{
    return handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
}

bool MovesTop(Handle handle)
{
    return handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
}

bool MovesBottom(Handle handle)
{
    return handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
}

// Compares horizontal spans, used when searching up and down; rectangles are half-open, so areas
// that only touch (a.right == b.left) do not overlap.
bool OverlapAcross(const Rect& a, const Rect& b)
{
    return a.left < b.right && a.right > b.left;
}

// Compares vertical spans, used when searching left and right, with the same half-open rule.
bool OverlapAlong(const Rect& a, const Rect& b)
{
    return a.top < b.bottom && a.bottom > b.top;
}

// Returns the first box with that node id, or null when the node is not among the areas.
const AreaBox* Find(std::span<const AreaBox> areas, int node)
{
    const auto it
        = std::find_if(areas.begin(), areas.end(), [node](const AreaBox& a) { return a.node == node; });
    return it == areas.end() ? nullptr : &*it;
}

// The nearest edge value among the other areas that `pick` accepts;
// `nearer(a, b)` is true when a is nearer than b.
template<typename Pick, typename Edge, typename Nearer>
std::optional<int> Nearest(std::span<const AreaBox> areas, int node, Pick pick, Edge edge, Nearer nearer)
{
    // Starts empty so the first accepted edge always wins; it stays empty when no other area
    // qualifies, which lets the caller fall back to a field edge.
    std::optional<int> best;
    for (const AreaBox& other : areas) {
        // The area itself is skipped by node id, so its own edges never block it.
        if (other.node == node || !pick(other.rect)) {
            continue;
        }
        const int value = edge(other.rect);
        if (!best || nearer(value, *best)) {
            best = value;
        }
    }
    return best;
}

// Moves one edge of r to the nearest facing edge of an area that overlaps it on the other axis, or
// else to the field limit (Top or Bottom vertically, 0 or the width sideways). Example: r.top is
// 40 and two areas above end at 16 and 32, both overlapping across; the larger value, 32, is
// nearest, so r.top becomes 32.
Rect ExpandOnce(std::span<const AreaBox> areas, int node, Rect r, Expand direction, const Field& field)
{
    const auto larger = [](int a, int b) { return a > b; };
    const auto smaller = [](int a, int b) { return a < b; };
    switch (direction) {
    case Expand::Up:
        // The pick lambda reads r by reference, but r.top is assigned only after Nearest returns,
        // so the search sees the unchanged rectangle.
        r.top = Nearest(
            areas, node, [&](const Rect& o) { return o.bottom <= r.top && OverlapAcross(o, r); },
            [](const Rect& o) { return o.bottom; }, larger)
                    .value_or(field.Top());
        break;
    case Expand::Down:
        r.bottom = Nearest(
            areas, node, [&](const Rect& o) { return o.top >= r.bottom && OverlapAcross(o, r); },
            [](const Rect& o) { return o.top; }, smaller)
                       .value_or(field.Bottom());
        break;
    case Expand::Left:
        r.left = Nearest(
            areas, node, [&](const Rect& o) { return o.right <= r.left && OverlapAlong(o, r); },
            [](const Rect& o) { return o.right; }, larger)
                     .value_or(0);
        break;
    case Expand::Right:
        r.right = Nearest(
            areas, node, [&](const Rect& o) { return o.left >= r.right && OverlapAlong(o, r); },
            [](const Rect& o) { return o.left; }, smaller)
                      .value_or(field.width);
        break;
    default:
        break;
    }
    return r;
}

} // namespace

// Takes only areas whose parent is the current program, in the canvas order; with no current
// program (node 0) the list is empty, and entries without an area object are skipped.
std::vector<AreaBox> ProgramAreas(const ProjectTree& tree)
{
    std::vector<AreaBox> boxes;
    const NodeId program = tree.CurrentProgramNode();
    for (const ProjectTree::CanvasArea& entry : tree.CanvasAreas()) {
        if (program != 0 && entry.area && tree.Parent(entry.node) == program) {
            boxes.push_back({ entry.node, entry.area->Type, entry.area->rect });
        }
    }
    return boxes;
}

// Without a current screen the field stays 0 x 0, and the band applies only when the program shows
// a border. Example: border height 2 at zoom 3 gives band 6, so areas may span from y 6 to height
// - 6.
Field ProgramField(const ProjectTree& tree)
{
    Field field;
    field.zoom = std::max(1, tree.Zoom());
    if (const CScreenInfo* screen = tree.CurrentScreen()) {
        field.width = screen->Width;
        field.height = screen->Height;
    }
    if (const CProgramInfo* program = tree.CurrentProgram(); program && program->Show) {
        // The product is widened to 64 bits before multiplying, then clamped back to int.
        field.band = ClampToInt(int64_t { program->Height } * field.zoom);
    }
    return field;
}

// Scans every box instead of stopping at the first hit, so a later box (drawn on top) overrides
// earlier ones; right and bottom edges are excluded.
int HitTest(std::span<const AreaBox> areas, int x, int y)
{
    int hit = 0;
    for (const AreaBox& area : areas) {
        const Rect& r = area.rect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            hit = area.node;
        }
    }
    return hit;
}

// Body is checked before the kind, so even timing and lunar areas can be dragged as a whole.
bool HasHandle(int kind, Handle handle)
{
    if (handle == Handle::None) {
        return false;
    }
    if (handle == Handle::Body) {
        return true;
    }
    if (kind == kKindTiming || kind == kKindLunar) {
        return false;
    }
    if (kind == kKindDate) {
        return handle == Handle::Top || handle == Handle::Bottom;
    }
    return true;
}

// Checks the eight handle spots before the body, so a click within kHandleReach of a corner or
// edge midpoint grabs that handle even just outside the rectangle; spots the kind lacks are
// skipped. Example: rect (10,10)-(50,30) and click (52,29): it is 2 and 1 away from BottomRight
// (50,30), so BottomRight is returned.
Handle HandleAt(const Rect& r, int kind, int x, int y)
{
    const int midX = r.left + r.Width() / 2;
    const int midY = r.top + r.Height() / 2;
    const struct {
        Handle handle;
        int x;
        int y;
    } spots[] = {
        { Handle::TopLeft, r.left, r.top },
        { Handle::Top, midX, r.top },
        { Handle::TopRight, r.right, r.top },
        { Handle::Right, r.right, midY },
        { Handle::BottomRight, r.right, r.bottom },
        { Handle::Bottom, midX, r.bottom },
        { Handle::BottomLeft, r.left, r.bottom },
        { Handle::Left, r.left, midY },
    };
    // On a small rectangle the reaches of the spots overlap; the first listed spot, going
    // clockwise from top-left, wins.
    for (const auto& spot : spots) {
        if (HasHandle(kind, spot.handle) && std::abs(x - spot.x) <= kHandleReach
            && std::abs(y - spot.y) <= kHandleReach) {
            return spot.handle;
        }
    }
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
        return Handle::Body;
    }
    return Handle::None;
}

// Rounds down to a multiple of the zoom so the limit is whole LED pixels: zoom 3 gives 128 / 3 * 3
// = 126.
int DialMaxSide(int zoom)
{
    const int z = std::max(1, zoom);
    return kDialMaxSide / z * z;
}

// Integer division truncates towards zero for negative dx too: at zoom 2 the step is 16, so dx 37
// gives 32 and dx -37 gives -32.
int HorizontalStep(int dx, int zoom)
{
    const int step = kStepLedPixels * std::max(1, zoom);
    return dx / step * step;
}

Rect Track(const Rect& start, int kind, Handle handle, int dx, int dy, const Field& field)
{
    // Vertical movement snaps to whole LED pixels: at zoom 2, a dy of 5 becomes 4.
    const int zoom = std::max(1, field.zoom);
    const int stepX = HorizontalStep(dx, zoom);
    const int stepY = dy / zoom * zoom;
    Rect r = start;
    // A body move clamps the position so the unchanged size fits the field; for an area larger
    // than the field, the lower bound (0 or Top) wins because max is applied last.
    if (handle == Handle::Body) {
        const int width = start.Width();
        const int height = start.Height();
        r.left = std::max(0, std::min(start.left + stepX, field.width - width));
        r.top = std::max(field.Top(), std::min(start.top + stepY, field.Bottom() - height));
        r.right = r.left + width;
        r.bottom = r.top + height;
        return r;
    }
    // A handle the kind does not offer leaves the rectangle as it started.
    if (!HasHandle(kind, handle)) {
        return start;
    }
    // The minimum size is one horizontal step by one LED pixel, but never more than the start
    // size, so an area already smaller is not forced to grow.
    const int minWidth = std::min(kStepLedPixels * zoom, start.Width());
    const int minHeight = std::min(zoom, start.Height());
    // Each edge is clamped between the field edge and the opposite edge less the minimum size; the
    // outer max and min keep each range ordered, as std::clamp needs lo <= hi. Example: zoom 1,
    // left 0, right 40, Left handle dragged +50: stepX is 48, clamped to 40 - 8 = 32.
    if (MovesLeft(handle)) {
        r.left = std::clamp(start.left + stepX, 0, std::max(0, start.right - minWidth));
    }
    if (MovesRight(handle)) {
        r.right = std::clamp(start.right + stepX, std::min(field.width, start.left + minWidth), field.width);
    }
    if (MovesTop(handle)) {
        r.top = std::clamp(start.top + stepY, field.Top(), std::max(field.Top(), start.bottom - minHeight));
    }
    if (MovesBottom(handle)) {
        r.bottom = std::clamp(
            start.bottom + stepY, std::min(field.Bottom(), start.top + minHeight), field.Bottom());
    }
    // When the handle moves the left (or top) edge, that dragged edge is pulled back to the limit;
    // otherwise the right (or bottom) edge is.
    if (kind == kKindDial) {
        const int most = DialMaxSide(zoom);
        if (r.Width() > most) {
            if (MovesLeft(handle)) {
                r.left = r.right - most;
            } else {
                r.right = r.left + most;
            }
        }
        if (r.Height() > most) {
            if (MovesTop(handle)) {
                r.top = r.bottom - most;
            } else {
                r.bottom = r.top + most;
            }
        }
    }
    return r;
}

// Timing and lunar areas get no expand menu; ExpandAllowed checks this first, then limits date
// areas to vertical directions.
bool HasExpandMenu(int kind)
{
    return kind != kKindTiming && kind != kKindLunar;
}

bool ExpandAllowed(int kind, Expand direction)
{
    if (!HasExpandMenu(kind)) {
        return false;
    }
    if (kind == kKindDate) {
        return direction == Expand::Up || direction == Expand::Down || direction == Expand::UpDown;
    }
    return true;
}

// Compound directions run as single steps in order, each starting from the previous result. For
// All, the up and down growth comes first, so the left and right searches test overlap against the
// taller rectangle. An unknown node gives an empty rectangle.
Rect ExpandArea(std::span<const AreaBox> areas, int node, Expand direction, const Field& field)
{
    const AreaBox* area = Find(areas, node);
    if (!area) {
        return {};
    }
    Rect r = area->rect;
    const auto steps = [direction]() -> std::vector<Expand> {
        switch (direction) {
        case Expand::UpDown:
            return { Expand::Up, Expand::Down };
        case Expand::LeftRight:
            return { Expand::Left, Expand::Right };
        case Expand::All:
            return { Expand::Up, Expand::Down, Expand::Left, Expand::Right };
        default:
            return { direction };
        }
    }();
    for (Expand step : steps) {
        r = ExpandOnce(areas, node, r, step, field);
    }
    return r;
}

// Moves the area rather than growing it: the offset to the nearest facing edge is added to both
// sides. Unlike expand, any area wholly on that side counts, even one that does not overlap on the
// other axis. Example: r.left is 40 and the nearest right edge to its left is 24, so dx = -16 and
// the width stays.
Rect AlignArea(std::span<const AreaBox> areas, int node, Align side, const Field& field)
{
    const AreaBox* area = Find(areas, node);
    if (!area) {
        return {};
    }
    const Rect r = area->rect;
    const auto larger = [](int a, int b) { return a > b; };
    const auto smaller = [](int a, int b) { return a < b; };
    int dx = 0;
    int dy = 0;
    switch (side) {
    case Align::Left:
        dx = Nearest(
                 areas, node, [&](const Rect& o) { return o.right <= r.left; },
                 [](const Rect& o) { return o.right; }, larger)
                 .value_or(0)
            - r.left;
        break;
    case Align::Right:
        dx = Nearest(
                 areas, node, [&](const Rect& o) { return o.left >= r.right; },
                 [](const Rect& o) { return o.left; }, smaller)
                 .value_or(field.width)
            - r.right;
        break;
    case Align::Top:
        dy = Nearest(
                 areas, node, [&](const Rect& o) { return o.bottom <= r.top; },
                 [](const Rect& o) { return o.bottom; }, larger)
                 .value_or(field.Top())
            - r.top;
        break;
    case Align::Bottom:
        dy = Nearest(
                 areas, node, [&](const Rect& o) { return o.top >= r.bottom; },
                 [](const Rect& o) { return o.top; }, smaller)
                 .value_or(field.Bottom())
            - r.bottom;
        break;
    }
    return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

// Keeps the other dial's top-left corner and shifts it left or up just enough for the new size to
// fit; a size wider or taller than the field puts it at 0 or Top.
Rect MatchDial(const Rect& other, Size size, const Field& field)
{
    const int left = std::max(0, std::min(other.left, field.width - size.width));
    const int top = std::max(field.Top(), std::min(other.top, field.Bottom() - size.height));
    return { left, top, left + size.width, top + size.height };
}

} // namespace kavet::CanvasRules
