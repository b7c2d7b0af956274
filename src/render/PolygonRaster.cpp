#include "render/PolygonRaster.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kavet::polygon_raster {

namespace {

// ---- Fill ------------------------------------------------------------------

using Fixed = int64_t; // 16.16
constexpr Fixed kOne = Fixed { 1 } << 16;
constexpr Fixed kHalf = kOne / 2;

Fixed ToFixed(int pixels)
{
    return Fixed { pixels } * kOne;
}

int FixedFloor(Fixed x)
{
    return static_cast<int>(x >> 16);
}

// A polygon side over rows [top, bottom]: where it crosses the centre line
// of row `top`, and how far it moves per row.
struct Edge {
    Fixed x;
    Fixed step;
    int top;
    int bottom;
};

// The sides of one polygon, cut to the rows and moved onto the sides of
// the clip where they leave it.
class EdgeList {
public:
    // `edges` holds room for three edges per side.
    EdgeList(const Rect& clip, int top, int bottom, Edge* edges)
        : left_(ToFixed(clip.left))
        , right_(ToFixed(clip.right))
        , top_(top)
        , bottom_(bottom)
        , edges_(edges)
    {
    }

    std::span<const Edge> Edges() const { return { edges_, count_ }; }

    // The side from a to b: it covers the rows whose centre lies between
    // its ends (the upper end's row included, the lower's not).
    void Add(QPoint a, QPoint b)
    {
        if (a.y() > b.y()) {
            std::swap(a, b);
        }
        int top = std::max(top_, a.y());
        int bottom = std::min(bottom_, b.y() - 1);
        if (top > bottom) {
            return;
        }
        const Fixed ax = ToFixed(a.x()) + kHalf;
        if (a.x() == b.x()) {
            Push({ std::clamp(ax, left_, right_), 0, top, bottom });
            return;
        }
        const double slope = static_cast<double>(b.x() - a.x()) / static_cast<double>(b.y() - a.y());
        const Fixed step = static_cast<Fixed>(slope * static_cast<double>(kOne));
        // The crossing of row `top`'s centre, from a's column centre.
        Fixed x = ax + ((step * (ToFixed(top) + kHalf - ToFixed(a.y()))) >> 16);
        if (MoveOntoSide(x, top, bottom, step, left_) || MoveOntoSide(x, top, bottom, step, right_)) {
            return;
        }
        Push({ x, step, top, bottom });
    }

private:
    void Push(const Edge& e) { edges_[count_++] = e; }

    // Where the side lies beyond the clip side at `side`, a vertical edge on
    // that side takes its place (the rows where it crosses found by dividing
    // in floating point, as the painter finds them). True when nothing of
    // the side is left inside.
    bool MoveOntoSide(Fixed& x, int& top, int& bottom, Fixed step, Fixed side)
    {
        const bool isRight = side == right_;
        auto onSide = [&](int from, int to) { Push({ side, 0, from, to }); };
        if (x == side) {
            if ((step > 0) != isRight) {
                return false;
            }
            onSide(top, bottom);
            return true;
        }
        const Fixed last = x + step * (bottom - top);
        if (last == side) {
            if ((step < 0) != isRight) {
                return false;
            }
            onSide(top, bottom);
            return true;
        }
        const bool startsBefore = x < side;
        if ((last < side) != startsBefore) {
            const Fixed rows = static_cast<Fixed>(
                static_cast<double>(side - x) / (static_cast<double>(step) / static_cast<double>(kOne)));
            if (startsBefore != isRight) {
                // The upper part lies outside.
                const int height = FixedFloor(rows + 1);
                const int middle = top + height;
                onSide(top, middle);
                if (middle == bottom) {
                    return true;
                }
                x += step * (height + 1);
                top = middle + 1;
            } else {
                // The lower part lies outside.
                const int middle = top + FixedFloor(rows);
                if (middle != bottom) {
                    onSide(middle + 1, bottom);
                    bottom = middle;
                }
            }
            return false;
        }
        if (startsBefore != isRight) {
            onSide(top, bottom);
            return true;
        }
        return false;
    }

    Fixed left_;
    Fixed right_;
    int top_;
    int bottom_;
    Edge* edges_;
    size_t count_ = 0;
};

// Sides of polygons up to this many corners are kept on the stack.
constexpr size_t kMaxCornersOnStack = 16;

// ---- Outline ---------------------------------------------------------------

// 26.6 fixed point, cut towards zero.
int To26Dot6(double v)
{
    return static_cast<int>(v * 64.0);
}

// a / b in 16.16, a and b in the same unit, cut towards zero.
int FixedDivide(int a, int b)
{
    if (std::abs(a) > 0x7FFF) {
        return static_cast<int>((static_cast<int64_t>(a) << 16) / b);
    }
    return (a << 16) / b;
}

enum Direction : int {
    kNoDirection = 0,
    kTopToBottom = 0x1,
    kBottomToTop = 0x2,
    kLeftToRight = 0x4,
    kRightToLeft = 0x8,
    kVerticalMask = 0x3,
    kHorizontalMask = 0xC,
};
enum Caps : int {
    kNoCaps = 0,
    kCapBegin = 0x1,
    kCapEnd = 0x2,
};

int SwapCaps(int caps)
{
    return ((caps & kCapBegin) << 1) | ((caps & kCapEnd) >> 1);
}

struct Pixel {
    int x;
    int y;
};
// No last pixel: the next side starts afresh.
constexpr int kNoPixel = INT_MIN;

// A pixel's coordinate along a side's main axis (y for steep sides).
int AlongOf(Pixel p, bool steep)
{
    return steep ? p.y : p.x;
}

// Steps one-pixel lines along the sides of a closed polygon. Along each
// side one pixel per row (steep sides) or per column (flat sides), at the
// side's crossing of the row's or column's centre line. The last pixel of
// one side and its direction decide the first pixel of the next: drawn
// twice, it is drawn once; a gap of a pixel at a turn is filled.
class OutlineStepper {
public:
    OutlineStepper(uint32_t* pixels, int width, int height, const Rect& clip, uint32_t color)
        : pixels_(pixels)
        , width_(width)
        , clip_(clip)
        , clipWidth_(static_cast<unsigned>(clip.Width()))
        , clipHeight_(static_cast<unsigned>(clip.Height()))
        , color_(color)
        , xMin_(-1)
        , xMax_(width + 1)
        , yMin_(-1)
        , yMax_(height + 1)
    {
    }

    void Closed(std::span<const QPoint> points)
    {
        lastPixel_ = { kNoPixel, kNoPixel };
        const QPoint first = points.front();
        // The closing side; a last corner repeating the first closes the
        // outline itself, and the side before it is the closing one.
        const bool repeatsFirst = points.size() > 2 && points.back() == first;
        LastPixelOf(points[points.size() - (repeatsFirst ? 2 : 1)], first);
        QPoint from = first;
        for (size_t i = 1; i < points.size(); ++i) {
            Side(from.x(), from.y(), points[i].x(), points[i].y(), kNoCaps);
            from = points[i];
        }
        Side(from.x(), from.y(), first.x(), first.y(), kNoCaps);
    }

private:
    void Plot(int x, int y)
    {
        // One unsigned comparison per axis tests both sides of the clip.
        if (static_cast<unsigned>(x - clip_.left) < clipWidth_
            && static_cast<unsigned>(y - clip_.top) < clipHeight_) {
            pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color_;
        }
    }

    // Cuts the side to one pixel around the bitmap, in floating point.
    // True when nothing is left.
    bool Clip(double& x1, double& y1, double& x2, double& y2)
    {
        if (ClipAxis(x1, y1, x2, y2, xMin_, xMax_) || ClipAxis(y1, x1, y2, x2, yMin_, yMax_)) {
            return Clipped();
        }
        return false;
    }

    // Cuts the side along one axis (a) to [lo, hi], moving the other
    // coordinate (b) along the side; true when the side lies beyond.
    bool ClipAxis(double& a1, double& b1, double& a2, double& b2, double lo, double hi)
    {
        if (a1 < lo) {
            if (a2 <= lo) {
                return true;
            }
            b1 += (b2 - b1) / (a2 - a1) * (lo - a1);
            a1 = lo;
        } else if (a1 > hi) {
            if (a2 >= hi) {
                return true;
            }
            b1 += (b2 - b1) / (a2 - a1) * (hi - a1);
            a1 = hi;
        }
        if (a2 < lo) {
            lastPixel_.x = kNoPixel;
            b2 += (b2 - b1) / (a2 - a1) * (lo - a2);
            a2 = lo;
        } else if (a2 > hi) {
            lastPixel_.x = kNoPixel;
            b2 += (b2 - b1) / (a2 - a1) * (hi - a2);
            a2 = hi;
        }
        return false;
    }

    bool Clipped()
    {
        lastPixel_.x = kNoPixel;
        return true;
    }

    // The last pixel and direction of the closing side, so that the first
    // side meets it as it meets every other side.
    void LastPixelOf(QPoint from, QPoint to)
    {
        lastPixel_ = { kNoPixel, kNoPixel };
        FixedSide side;
        if (!ToFixed(from.x(), from.y(), to.x(), to.y(), side)) {
            return;
        }
        auto [x1, y1, x2, y2, steep] = side;
        const bool swapped = y1 > y2;
        if (swapped) {
            std::swap(y1, y2);
            std::swap(x1, x2);
        }
        const int inc = FixedDivide(x2 - x1, y2 - y1);
        int across = x1 << 10;
        const int a = (y1 + 32) >> 6;
        const int as = (y2 + 32) >> 6;
        const int round = inc > 0 ? 32 : 0;
        if (a == as) {
            return;
        }
        across += (((a << 6) + round - y1) * inc) >> 6;
        const Pixel last
            = swapped ? Pixel { across >> 16, a } : Pixel { (across + (as - a - 1) * inc) >> 16, as - 1 };
        lastPixel_ = steep ? last : Pixel { last.y, last.x };
        lastDir_ = steep ? (swapped ? kBottomToTop : kTopToBottom) : (swapped ? kRightToLeft : kLeftToRight);
        lastAxisAligned_ = std::abs(inc) < (1 << 14);
    }

    // A side clipped to the bitmap in 26.6 fixed point, turned so that y
    // runs along its main axis and x across it.
    struct FixedSide {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        bool steep = false; // the main axis is the bitmap's y
    };

    // False when nothing of the side is left to step.
    bool ToFixed(double rx1, double ry1, double rx2, double ry2, FixedSide& side)
    {
        if (Clip(rx1, ry1, rx2, ry2)) {
            return false;
        }
        side = { To26Dot6(rx1), To26Dot6(ry1), To26Dot6(rx2), To26Dot6(ry2), false };
        side.steep = std::abs(side.x2 - side.x1) < std::abs(side.y2 - side.y1);
        if (!side.steep && side.x1 == side.x2) {
            return false;
        }
        if (!side.steep) {
            std::swap(side.x1, side.y1);
            std::swap(side.x2, side.y2);
        }
        return true;
    }

    void Side(double rx1, double ry1, double rx2, double ry2, int caps)
    {
        FixedSide side;
        if (!ToFixed(rx1, ry1, rx2, ry2, side)) {
            return;
        }
        Pixel last = lastPixel_; // as the clip left it
        auto [x1, y1, x2, y2, steep] = side;
        // Along the main axis a, across it b; pixels are (b, a) when steep.
        auto toPixel = [steep](int across, int along) {
            return steep ? Pixel { across, along } : Pixel { along, across };
        };
        Direction dir = steep ? kTopToBottom : kLeftToRight;
        const int mask = steep ? kVerticalMask : kHorizontalMask;
        const bool swapped = y1 > y2;
        if (swapped) {
            std::swap(y1, y2);
            std::swap(x1, x2);
            caps = SwapCaps(caps);
            dir = steep ? kBottomToTop : kRightToLeft;
        }
        const int inc = FixedDivide(x2 - x1, y2 - y1);
        int across = x1 << 10;
        // A side that goes back the way the last one came gets a cap.
        if ((lastDir_ ^ mask) == dir) {
            caps |= swapped ? kCapEnd : kCapBegin;
        }
        if (caps & kCapBegin) {
            y1 -= 32;
            across -= inc >> 1;
        }
        if (caps & kCapEnd) {
            y2 += 32;
        }
        int a = (y1 + 32) >> 6;
        int as = (y2 + 32) >> 6;
        const int round = inc > 0 ? 32 : 0;
        // A cap must not move the start off the last side's last pixel.
        if ((caps & kCapBegin) && AlongOf(lastPixel_, steep) == a + 1) {
            ++a;
        }
        if (a != as) {
            across += (((a << 6) + round - y1) * inc) >> 6;
            Pixel first = toPixel(across >> 16, a);
            last = toPixel((across + (as - a - 1) * inc) >> 16, as - 1);
            if (swapped) {
                std::swap(first, last);
            }
            const bool axisAligned = std::abs(inc) < (1 << 14);
            if (lastPixel_.x != kNoPixel) {
                const int dx = std::abs(lastPixel_.x - first.x);
                const int dy = std::abs(lastPixel_.y - first.y);
                const bool same = dx == 0 && dy == 0;
                const bool gap = lastDir_ != dir
                    && ((axisAligned && lastAxisAligned_ && dx != 0 && dy != 0) || dx > 1 || dy > 1);
                // On in the same direction but rows away from the last
                // pixel (the last side was cut off): half a step over.
                const bool apart = lastDir_ == dir && dx <= 1 && dy > 1;
                if (same) {
                    // Drawn already by the last side.
                    if (swapped) {
                        --as;
                    } else {
                        ++a;
                        across += inc;
                    }
                } else if (gap) {
                    if (swapped) {
                        ++as;
                    } else {
                        --a;
                        across -= inc;
                    }
                } else if (apart) {
                    across += inc >> 1;
                    const int lastAcross = swapped ? across >> 16 : (across + (as - a - 1) * inc) >> 16;
                    last = steep ? Pixel { lastAcross, last.y } : Pixel { last.x, lastAcross };
                }
            }
            lastDir_ = dir;
            lastAxisAligned_ = axisAligned;
            // At least one pixel, even when the first was dropped; only
            // those on the clip's rows (steep) or columns (flat) are stepped.
            const int alongLow = steep ? clip_.top : clip_.left;
            const int alongHigh = steep ? clip_.bottom : clip_.right;
            const int from = std::max(a, alongLow);
            const int to = std::min(std::max(as, a + 1), alongHigh);
            across += (from - a) * inc;
            // Steps move across monotonically: a side wholly beside the clip
            // draws nothing.
            const int acrossLow = steep ? clip_.left : clip_.top;
            const int acrossHigh = steep ? clip_.right : clip_.bottom;
            const int firstAcross = across >> 16;
            const int lastAcross = (across + (to - from - 1) * inc) >> 16;
            const bool beside = std::max(firstAcross, lastAcross) < acrossLow
                || std::min(firstAcross, lastAcross) >= acrossHigh;
            if (beside || from >= to) {
                // Nothing on the clip.
            } else if (inc == 0 && !steep) {
                // A row: one run.
                uint32_t* row = pixels_ + static_cast<size_t>(firstAcross) * static_cast<size_t>(width_);
                std::fill(row + from, row + to, color_);
            } else {
                for (int at = from; at < to; ++at, across += inc) {
                    if (steep) {
                        Plot(across >> 16, at);
                    } else {
                        Plot(at, across >> 16);
                    }
                }
            }
        }
        lastPixel_ = last;
    }

    uint32_t* pixels_;
    int width_;
    Rect clip_;
    unsigned clipWidth_;
    unsigned clipHeight_;
    uint32_t color_;
    double xMin_;
    double xMax_;
    double yMin_;
    double yMax_;
    int lastDir_ = kNoDirection;
    Pixel lastPixel_ { kNoPixel, kNoPixel };
    bool lastAxisAligned_ = false;
};

} // namespace

bool Suits(std::span<const QPoint> points, int width, int height)
{
    if (points.size() < 2 || width > kMaxPolygonBitmapSide || height > kMaxPolygonBitmapSide) {
        return false;
    }
    for (const QPoint& p : points) {
        if (std::abs(p.x()) > kMaxPolygonCoordinate || std::abs(p.y()) > kMaxPolygonCoordinate) {
            return false;
        }
    }
    // Four corners, or five with the first repeated.
    const bool rectangleCorners = points.size() == 4 || (points.size() == 5 && points[4] == points[0]);
    const bool paintedAsRectangle = rectangleCorners && points[0].x() == points[3].x()
        && points[1].x() == points[2].x() && points[0].y() == points[1].y() && points[2].y() == points[3].y()
        && points[0].x() < points[2].x() && points[0].y() < points[2].y();
    return !paintedAsRectangle;
}

void Fill(uint32_t* pixels, int width, const Rect& clip, std::span<const QPoint> points, uint32_t color)
{
    if (points.size() < 2 || clip.Width() <= 0 || clip.Height() <= 0) {
        return;
    }
    const auto [low, high] = std::ranges::minmax(points, {}, &QPoint::y);
    const int top = std::max(clip.top, low.y());
    const int bottom = std::min(clip.bottom - 1, high.y() - 1);
    if (top > bottom) {
        return;
    }
    const bool onStack = points.size() <= kMaxCornersOnStack;
    std::array<Edge, 3 * kMaxCornersOnStack> stackEdges;
    std::array<int, 3 * kMaxCornersOnStack> stackCrossings;
    std::vector<Edge> heapEdges(onStack ? 0 : 3 * points.size());
    std::vector<int> heapCrossings(heapEdges.size());
    EdgeList list(clip, top, bottom, onStack ? stackEdges.data() : heapEdges.data());
    int* crossings = onStack ? stackCrossings.data() : heapCrossings.data();
    for (size_t i = 0; i < points.size(); ++i) {
        list.Add(points[i], points[(i + 1) % points.size()]);
    }
    const std::span<const Edge> edges = list.Edges();
    for (int y = top; y <= bottom; ++y) {
        size_t count = 0;
        for (const Edge& e : edges) {
            if (y >= e.top && y <= e.bottom) {
                // Kept in order as they come: a row crosses few sides.
                const int x = FixedFloor(e.x + e.step * (y - e.top));
                size_t i = count++;
                for (; i > 0 && crossings[i - 1] > x; --i) {
                    crossings[i] = crossings[i - 1];
                }
                crossings[i] = x;
            }
        }
        uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (size_t i = 0; i + 1 < count; i += 2) {
            const int from = std::max(crossings[i], clip.left);
            const int to = std::min(crossings[i + 1], clip.right);
            if (from < to) {
                std::fill(row + from, row + to, color);
            }
        }
    }
}

void Outline(
    uint32_t* pixels, int width, int height, const Rect& clip, std::span<const QPoint> points, uint32_t color)
{
    if (points.size() < 2 || clip.Width() <= 0 || clip.Height() <= 0) {
        return;
    }
    OutlineStepper(pixels, width, height, clip, color).Closed(points);
}

} // namespace kavet::polygon_raster
