#pragma once

#include "model/Geometry.h"

#include <optional>
#include <span>
#include <vector>

namespace kavet {

class ProjectTree;

// The rules of the editing canvas: what a click hits, how a drag moves and
// sizes an area, and the expand and align commands. Everything is in
// canvas pixels (LED pixels times the zoom factor, the unit areas store).
namespace CanvasRules {

// One area of the program the canvas shows, in drawing order.
struct AreaBox {
    int node = 0;
    int kind = 0;
    Rect rect;
};

// Where areas may go: the screen, with the top and bottom limits moved in
// by a program border (`band` = border thickness x zoom, 0 without one).
struct Field {
    int width = 0;
    int height = 0;
    int band = 0;
    int zoom = 1;

    int Top() const { return band; }
    int Bottom() const { return std::max(band, height - band); }
};

// The areas of the tree's current program in drawing order, and its field.
std::vector<AreaBox> ProgramAreas(const ProjectTree& tree);
Field ProgramField(const ProjectTree& tree);

// The area whose rectangle holds `point` (x, y); the last drawn wins. 0 on
// a miss.
int HitTest(std::span<const AreaBox> areas, int x, int y);

// The parts of the selection tracker a drag can grab.
enum class Handle { None, Body, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// Whether an area of `kind` offers `handle`: timing and lunar areas are
// moved only, date and time areas keep only their top and bottom handles
// (their content has a fixed layout height).
bool HasHandle(int kind, Handle handle);

// Half the side of a handle square.
constexpr int kHandleReach = 3;
// The handle (or the body) of `rect` at `point`; None outside.
Handle HandleAt(const Rect& rect, int kind, int x, int y);

// The largest side of a clock dial area in canvas pixels, whatever the
// zoom (cut to whole LED pixels).
constexpr int kDialMaxSide = 128;
int DialMaxSide(int zoom);

// A horizontal movement `dx` in whole steps of 8 LED pixels: truncated
// towards zero to a multiple of 8 x zoom.
int HorizontalStep(int dx, int zoom);

// The rectangle a drag of `handle` by the accumulated mouse movement
// (dx, dy) gives an area of `kind` that was at `start`: left and right edges
// in steps of 8 LED pixels, top and bottom in whole LED pixels, kept inside
// the field, a dial at most DialMaxSide on each side. A body move keeps the
// size; an edge never passes the opposite one.
Rect Track(const Rect& start, int kind, Handle handle, int dx, int dy, const Field& field);

enum class Expand { Up, Down, Left, Right, UpDown, LeftRight, All };
// Whether the expand command applies to an area of `kind`: not at all to
// timing and lunar areas, only up and down to date and time areas.
bool ExpandAllowed(int kind, Expand direction);
bool HasExpandMenu(int kind);

// The rectangle of area `node` grown in `direction` up to the nearest
// area of the program beside it (wholly on that side and overlapping it
// across), else to the field's edge.
Rect ExpandArea(std::span<const AreaBox> areas, int node, Expand direction, const Field& field);

enum class Align { Top, Bottom, Left, Right };
// The rectangle of area `node` moved against the nearest area of the
// program on that side, else against the field's edge; the size stays.
Rect AlignArea(std::span<const AreaBox> areas, int node, Align side, const Field& field);

// The rectangle the other dial of a program takes when one dial was sized
// to `size`: its top-left corner stays, moved left or up as far as needed to
// end inside the field.
Rect MatchDial(const Rect& other, Size size, const Field& field);

} // namespace CanvasRules

} // namespace kavet
