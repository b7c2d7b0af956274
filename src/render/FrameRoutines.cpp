// Frames of the frame-drawn effects, which the system draws and sends frame by
// frame. "Mask" routines paint white where the content shows and black
// where it does not, then AND the content into the target.

#include "render/Divider.h"
#include "render/EffectRoutines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace kavet::effects {

namespace {

// Whole columns per row of the area, used to turn a vertical step into a horizontal one. w=64,
// h=16 gives 4, and so does w=70, h=16, so k*h falls short of w when h does not divide w. An empty
// area gives 0.
int K(const Frame& f)
{
    return f.h > 0 ? f.w / f.h : 0;
} // width per height, whole
// Used by Across and Down to move between the two axes: w=64, h=16 gives 0.25.
double Q(const Frame& f)
{
    return static_cast<double>(f.h) / f.w;
} // height per width
// The same ratio in single precision, for the circle and cross routines whose insets are computed
// in float.
float QSingle(const Frame& f)
{
    return static_cast<float>(f.h) / static_cast<float>(f.w);
}

// The target holds the painted mask here, so the AND keeps the source where the mask is white and
// drops it where it is black. The mask is overwritten by this call, so PaintedMask reads it
// beforehand.
void Mask(Frame& f)
{
    f.target.AndWith(f.source);
}

// The masks of one renderer hold at most this many runs in all (a few
// megabytes); steps beyond it are painted every time.
constexpr size_t kMaxKeptMaskRuns = size_t { 1 } << 18;

// The mask of this step, painted by `paint` into the target, then applied
// to the content. A step drawn a second time keeps its mask as runs, and
// later drawings apply those without painting; a step drawn once (a single
// pass over the steps) costs no more than painting.
template<class Paint> void PaintedMask(Frame& f, Paint&& paint)
{
    // The first drawing of a step adds an empty entry, so `first` is false only when the step was
    // drawn before. An entry holds runs only when an earlier drawing stored them.
    const auto [kept, first] = f.masks.try_emplace(f.s);
    // Replaying the stored runs gives the same pixels as painting and ANDing, without the
    // painting.
    if (kept->second) {
        kept->second->Apply(f.source, f.target);
        return;
    }
    paint();
    // Runs are stored only on a repeated drawing, and only while the total over all kept masks is
    // under the limit. If MaskRuns::Of finds colours other than white and black, it yields nothing
    // and the step is painted every time.
    if (!first) {
        size_t held = 0;
        for (const auto& [step, runs] : f.masks) {
            held += runs ? runs->RunCount() : 0;
        }
        if (held < kMaxKeptMaskRuns) {
            kept->second = MaskRuns::Of(f.target);
        }
    }
    Mask(f);
}

void Background(Frame& f, Rgb color)
{
    f.target.Fill(color);
}

// A background, then shapes drawn with a brush of the other colour, then the mask.
template<class Draw> void MaskShapes(Frame& f, bool whiteBackground, Draw&& draw)
{
    PaintedMask(f, [&] {
        // A black background is skipped when the target is already all black on entry; a white one
        // is always filled.
        if (whiteBackground || !f.blank) {
            Background(f, whiteBackground ? kWhite : kBlack);
        }
        // Shapes take the colour opposite the background: on white they hide the content, on black
        // they show it.
        f.target.SetBrush(whiteBackground ? kBlack : kWhite);
        draw();
    });
}

void MaskPolygon(Frame& f, bool whiteBackground, std::initializer_list<QPoint> points)
{
    MaskShapes(f, whiteBackground,
        [&] { f.target.Polygon(std::span<const QPoint>(points.begin(), points.size())); });
}

void MaskRects(Frame& f, bool whiteBackground, std::initializer_list<Rect> rects)
{
    MaskShapes(f, whiteBackground, [&] {
        for (const Rect& r : rects) {
            f.target.Rectangle(r);
        }
    });
}

void Diamond(Frame& f, bool whiteBackground)
{
    // Corners are (w/2, s), (k*s, h/2), (w/2, h-s) and (w-k*s, h/2). For w=64, h=16, s=2 that is
    // (32,2), (8,8), (32,14), (56,8); at s=0 the diamond touches all four edges.
    const int k = K(f);
    MaskPolygon(f, whiteBackground,
        { { f.w / 2, f.s }, { k * f.s, f.h / 2 }, { f.w / 2, f.h - f.s }, { f.w - k * f.s, f.h / 2 } });
}

void Stretch(Frame& f)
{
    // Columns left of s are copied as they are. The rest is stretched to five times its width from
    // column s on, so w=64, s=60 spreads 4 columns over 20.
    f.target.Copy(f.source, { 0, 0, f.s, f.h }, QPoint(0, 0));
    f.target.StretchLit(f.source, { f.s, 0, f.w, f.h }, { f.s, 0, f.s + 5 * (f.w - f.s), f.h });
}

void Cross(Frame& f)
{
    // Strips of 16 columns alternate: even ones start at row s-h and odd ones at h-s. Both come to
    // rest at row 0 when s reaches h.
    for (int i = 0; 16 * i < f.w; ++i) {
        const int x = 16 * i;
        const int y = (i % 2 == 0) ? f.s - f.h : f.h - f.s;
        f.target.Copy(f.source, { x, 0, x + 16, f.h }, QPoint(x, y));
    }
}

void Stars(Frame& f)
{
    // Seeded from the clock, so the stars differ between plays.
    f.random.Seed(FastRandom::ClockSeed());
    // The product is taken in 64 bits. w=64, h=16, s=10 gives 512, and one star fewer is
    // scattered.
    const int64_t count = static_cast<int64_t>(f.w) * f.h * f.s / 20;
    // Straight into the pixels: the target is area-sized and unclipped.
    ScatterStars(f.target.Pixels(), f.w, f.h, std::max<int64_t>(0, count - 1), f.random, ToPixel(f.particle));
    Mask(f);
}

void Flowers(Frame& f)
{
    PaintedMask(f, [&] {
        std::vector<CSurface::FilledEllipse> circles;
        // Only whole 16x16 cells get a circle, centred on the cell with radius s; at s=8
        // neighbouring circles touch.
        for (int row = 0; row < f.h / 16; ++row) {
            for (int col = 0; col < f.w / 16; ++col) {
                const int cx = 16 * col + 8;
                const int cy = 16 * row + 8;
                circles.push_back({ { cx - f.s, cy - f.s, cx + f.s, cy + f.s }, kWhite });
            }
        }
        f.target.Ellipses(circles);
    });
}

void Windmill(Frame& f)
{
    // Each blade runs a=16*s pixels along an edge from its midpoint. While a is under half that
    // edge, the last two points coincide and the blade is a triangle; past it, the blade turns the
    // corner. For w=64, h=16, s=1 the top blade is (32,8), (32,0), (48,0), while the right blade
    // already reaches (64,16) and ends at (56,16).
    const int a = 16 * f.s;
    const int w = f.w;
    const int h = f.h;
    const int cx = w / 2;
    const int cy = h / 2;
    const QPoint c(cx, cy);
    using Blade = std::array<QPoint, 4>;
    const Blade blades[] = {
        a < cx ? Blade { c, { cx, 0 }, { cx + a, 0 }, { cx + a, 0 } }
               : Blade { c, { cx, 0 }, { w, 0 }, { w, a - cx } },
        a < cy ? Blade { c, { w, cy }, { w, cy + a }, { w, cy + a } }
               : Blade { c, { w, cy }, { w, h }, { w + cy - a, h } },
        a < cx ? Blade { c, { cx, h }, { cx - a, h }, { cx - a, h } }
               : Blade { c, { cx, h }, { 0, h }, { 0, h + cx - a } },
        a < cy ? Blade { c, { 0, cy }, { 0, cy - a }, { 0, cy - a } }
               : Blade { c, { 0, cy }, { 0, 0 }, { a - cy, 0 } },
    };
    const std::span<const QPoint> shapes[] = { blades[0], blades[1], blades[2], blades[3] };
    PaintedMask(f, [&] { f.target.Polygons(shapes); });
}

void DiamondOut(Frame& f)
{
    Diamond(f, false);
}

void Flip(Frame& f)
{
    // The whole source is stretched between rows h-s and s. At s=h this is the area itself; at
    // s=h/2 it is a rectangle with no height.
    f.target.StretchLit(f.source, f.source.Bounds(), { 0, f.h - f.s, f.w, f.s });
}

// Rotates the area's corners about its centre by s degrees, clockwise on
// the screen for positive s, in single precision as the controller's
// frames were always made.
void Rotate(Frame& f)
{
    const float pi = 4.0f * std::atan(1.0f);
    const float turn = static_cast<float>(f.s) / 180.0f * pi;
    const float cx = static_cast<float>(f.w / 2);
    const float cy = static_cast<float>(f.h / 2);
    auto rotated = [&](float px, float py) {
        const float dx = px - cx;
        const float dy = py - cy;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The centre stays in place, which also keeps dy/r from dividing by zero.
        if (r == 0.0f) {
            return QPointF(cx, cy);
        }
        // asin only gives angles in [-pi/2, pi/2]. For points left of the centre, -pi-a keeps the
        // sine and flips the cosine, so every quadrant is reached.
        float a = std::asin(dy / r);
        if (dx < 0) {
            a = -pi - a;
        }
        return QPointF(std::trunc(std::cos(a + turn) * r + cx), std::trunc(std::sin(a + turn) * r + cy));
    };
    // Three corners are enough to place the rotated parallelogram.
    f.target.DrawParallelogram(
        f.source, rotated(0, 0), rotated(static_cast<float>(f.w), 0), rotated(0, static_cast<float>(f.h)));
}

void MoveFlakes(Frame& f, bool everyStep)
{
    // The bottom s rows of the page appear unchanged beneath the snow.
    if (f.s > 0) {
        f.target.Copy(f.source, { 0, f.h - f.s, f.w, f.h }, QPoint(0, f.h - f.s));
    }
    std::vector<CSurface::FilledEllipse> drawn;
    // Flakes persist in the renderer and move on every call, whatever the step. Each one swings
    // one column per frame between x0-drift and x0+drift, falls by its radius in rows, and
    // restarts at row 0 once it passes the bottom.
    for (Flake& flake : f.flakes) {
        if (flake.x - flake.x0 > flake.drift) {
            flake.direction = -1;
        }
        if (flake.x - flake.x0 < -flake.drift) {
            flake.direction = 1;
        }
        flake.x += flake.direction;
        flake.y += flake.radius;
        if (flake.y > f.h) {
            flake.y = 0;
        }
        // Snow draws only flakes above the copied band, and none at s <= 0; SnowEverywhere draws
        // every flake.
        if (everyStep || (f.s > 0 && flake.y <= f.h - f.s)) {
            const int r = flake.radius;
            drawn.push_back({ { flake.x - r, flake.y - r, flake.x + r, flake.y + r }, flake.color });
        }
    }
    f.target.Ellipses(drawn);
}

void Snow(Frame& f)
{
    MoveFlakes(f, false);
}
void SnowEverywhere(Frame& f)
{
    MoveFlakes(f, true);
}

int Across(const Frame& f)
{
    // s rows expressed as columns: w=64, h=16, s=4 gives trunc(4/0.25) = 16.
    return static_cast<int>(std::trunc(f.s / Q(f)));
}

// A rectangle s rows tall and Across(f) wide grows from a corner, keeping the area's shape, and
// shows the content inside it.
void FromBottomRight(Frame& f)
{
    MaskRects(f, false, { { f.w - Across(f), f.h - f.s, f.w, f.h } });
}
void FromBottomLeft(Frame& f)
{
    MaskRects(f, false, { { 0, f.h - f.s, Across(f), f.h } });
}
void FromTopRight(Frame& f)
{
    MaskRects(f, false, { { f.w - Across(f), 0, f.w, f.s } });
}
void FromTopLeft(Frame& f)
{
    MaskRects(f, false, { { 0, 0, Across(f), f.s } });
}

int Down(const Frame& f, int v)
{
    // Columns expressed as rows, truncated: w=64, h=16, v=32 gives 8.
    return static_cast<int>(std::trunc(v * Q(f)));
}

void DiagonalTopLeft(Frame& f)
{
    const int w = f.w;
    const int h = f.h;
    const int s = f.s;
    // Both branches give the same picture at s=0: the content below the line from (w,0) to (0,h).
    // For s>=0, a white triangle at the bottom-right shows that content and shrinks to nothing at
    // s=w. For s<0, a black triangle at the top-left hides it and is gone at s=-w.
    if (s >= 0) {
        MaskPolygon(f, false, { { w, h }, { s, h }, { w, Down(f, s) } });
    } else {
        MaskPolygon(f, true, { { 0, 0 }, { s + w, 0 }, { 0, Down(f, s + w) } });
    }
}

void DiagonalBottomLeft(Frame& f)
{
    const int w = f.w;
    const int h = f.h;
    const int s = f.s;
    // The branches meet at s=w, where the half above the line from (0,0) to (w,h) shows. Above w,
    // a white top-right triangle shrinks to nothing at s=2w. Below w, a black bottom-left triangle
    // grows from nothing at s=0.
    if (s > w) {
        MaskPolygon(f, false, { { s - w, 0 }, { w, 0 }, { w, Down(f, 2 * w - s) } });
    } else {
        MaskPolygon(f, true, { { 0, h }, { s, h }, { 0, static_cast<int>(std::trunc(h - s * Q(f))) } });
    }
}

void DiagonalTopRight(Frame& f)
{
    const int w = f.w;
    const int h = f.h;
    const int s = f.s;
    // The shapes of DiagonalBottomLeft with the backgrounds swapped, so the shown and hidden parts
    // trade places.
    if (s > w) {
        MaskPolygon(f, true, { { s - w, 0 }, { w, 0 }, { w, Down(f, 2 * w - s) } });
    } else {
        MaskPolygon(f, false, { { 0, h }, { s, h }, { 0, static_cast<int>(std::trunc(h - s * Q(f))) } });
    }
}

void DiagonalBottomRight(Frame& f)
{
    const int w = f.w;
    const int h = f.h;
    const int s = f.s;
    // The shapes of DiagonalTopLeft with the backgrounds swapped.
    if (s < 0) {
        MaskPolygon(f, false, { { 0, 0 }, { s + w, 0 }, { 0, Down(f, s + w) } });
    } else {
        MaskPolygon(f, true, { { w, h }, { s, h }, { w, Down(f, s) } });
    }
}

void CopyWholeAt(Frame& f, int x, int y)
{
    f.target.Copy(f.source, f.source.Bounds(), QPoint(x, y));
}
void SlideFromBottomRight(Frame& f)
{
    // At s=0 the copy sits at (w, h), wholly outside. At s=h it reaches (w-k*h, 0), which is the
    // origin only when h divides w.
    CopyWholeAt(f, f.w - K(f) * f.s, f.h - f.s);
}
void SlideFromTopRight(Frame& f)
{
    CopyWholeAt(f, -K(f) * f.s, f.s);
}
void SlideFromBottomLeft(Frame& f)
{
    CopyWholeAt(f, K(f) * f.s - f.w, f.h - f.s);
}
void SlideFromTopLeft(Frame& f)
{
    CopyWholeAt(f, K(f) * f.s, f.s);
}

void DiamondIn(Frame& f)
{
    Diamond(f, true);
}

Rect Centred(const Frame& f)
{
    // Inset k*s columns and s rows on each side: w=64, h=16, s=4 gives (16,4)-(48,12).
    return { K(f) * f.s, f.s, f.w - K(f) * f.s, f.h - f.s };
}
void RectangleIn(Frame& f)
{
    MaskRects(f, true, { Centred(f) });
}
void RectangleOut(Frame& f)
{
    MaskRects(f, false, { Centred(f) });
}

void CircleIn(Frame& f)
{
    // The vertical inset is s in the area's proportion. w=64, h=16, s=8 gives 2, so the black
    // ellipse spans (8,2)-(56,14) and the content shows around it.
    const int c = static_cast<int>(std::trunc(static_cast<float>(f.s) * QSingle(f)));
    MaskShapes(f, true, [&] { f.target.Ellipse({ f.s, c, f.w - f.s, f.h - c }); });
}

void CircleOut(Frame& f)
{
    const int c = static_cast<int>(std::trunc(static_cast<float>(f.s) * QSingle(f)));
    MaskShapes(f, false, [&] {
        f.target.Ellipse({ f.w / 2 - f.s, f.h / 2 + c, f.w / 2 + f.s, f.h / 2 - c });
    });
}

void CrossShape(Frame& f, bool whiteBackground)
{
    // b is s in the area's proportion. w=64, h=16, s=8 gives b=2, with bands at x 8..56 and y
    // 2..14 whose union is a plus sign.
    const int b = static_cast<int>(std::trunc(static_cast<float>(f.s) / static_cast<float>(f.w) * f.h));
    MaskRects(f, whiteBackground, { { f.s, 0, f.w - f.s, f.h }, { 0, b, f.w, f.h - b } });
}

void CrossIn(Frame& f)
{
    CrossShape(f, true);
}
void CrossOut(Frame& f)
{
    CrossShape(f, false);
}

void Grow(Frame& f)
{
    const int k = K(f);
    // The destination is centred, 2*k*s wide and 2*s tall.
    const int left = f.w / 2 - k * f.s;
    const int top = f.h / 2 - f.s;
    const Rect to { left, top, left + 2 * k * f.s, top + 2 * f.s };
    if (!SummedArea::Suits(f.source)) {
        f.target.StretchHalftone(f.source, f.source.Bounds(), to);
        return;
    }
    // The totals are built once and kept across frames until the source changes, so each later
    // frame costs only the stretch.
    if (!f.sourceTotals || !f.sourceTotals->Matches(f.source)) {
        f.sourceTotals.emplace(f.source);
    }
    f.target.StretchHalftone(*f.sourceTotals, f.source.Bounds(), to);
}

void Scroll(Frame& f)
{
    const int left = f.w - f.s;
    // left + width is s for even w and s+1 for odd w, so the band from column w-s to s is copied.
    // w=64, s=40 copies columns 24 to 40; for s <= w/2 the width is zero or less.
    const int width = 2 * f.s - 2 * (f.w / 2);
    f.target.Copy(f.source, { left, 0, left + width, f.h }, QPoint(left, 0));
    f.target.Line({ f.s, 0 }, { f.s, f.h });
    f.target.Line({ f.w - f.s, 0 }, { f.w - f.s, f.h });
}

void Fan(Frame& f)
{
    const int w = f.w;
    const int h = f.h;
    const int s = f.s;
    std::array<QPoint, 5> points;
    // Past s=w, the fan reaches both sides at row s-w and takes the top corners, forming a
    // pentagon. Up to w it is a triangle from the bottom centre to columns w-s and s of the top
    // row, with doubled points keeping five vertices. For w=64, s=40 the top edge runs from 24 to
    // 40.
    if (s > w) {
        points = { QPoint(w / 2, h), QPoint(0, s - w), QPoint(0, 0), QPoint(w, 0), QPoint(w, s - w) };
    } else {
        points = { QPoint(w / 2, h), QPoint(w - s, 0), QPoint(w - s, 0), QPoint(s, 0), QPoint(s, 0) };
    }
    PaintedMask(f, [&] {
        f.target.Polygon(points);
        f.target.FillPolygonRegion(points, kWhite);
    });
}

// Seven black frames, three shown, six times over.
void Blink(Frame& f)
{
    // Steps 0 to 59 whose last digit is 0 to 6 draw nothing and leave the target as it is. Every
    // other step, including any outside 0..59, copies the page.
    if (f.s >= 0 && f.s < 60 && f.s % 10 <= 6) {
        return;
    }
    CopyPage(f);
}

// Indexed by code - 25.
constexpr std::array<Routine, kLastEffect - kFirstFrameEffect + 1> kFrames = {
    Stretch, // 25
    Cross, // 26
    Stars, // 27
    Flowers, // 28
    Windmill, // 29
    DiamondOut, // 30
    Flip, // 31
    Rotate, // 32
    Rotate, // 33
    Snow, // 34
    SnowEverywhere, // 35
    FromBottomRight, // 36
    FromBottomLeft, // 37
    FromTopRight, // 38
    FromTopLeft, // 39
    DiagonalTopLeft, // 40
    DiagonalBottomLeft, // 41
    DiagonalTopRight, // 42
    DiagonalBottomRight, // 43
    SlideFromBottomRight, // 44
    SlideFromTopRight, // 45
    SlideFromBottomLeft, // 46
    SlideFromTopLeft, // 47
    DiamondIn, // 48
    RectangleIn, // 49
    CircleIn, // 50
    CrossIn, // 51
    DiamondOut, // 52
    RectangleOut, // 53
    CircleOut, // 54
    CrossOut, // 55
    Grow, // 56
    Scroll, // 57
    Fan, // 58
    Blink, // 59
};
// A new effect code without its routine would leave an empty entry.
static_assert(std::ranges::none_of(kFrames, [](Routine r) { return r == nullptr; }),
    "every effect code of the family has its routine");

} // namespace

void ScatterStars(uint32_t* pixels, int w, int h, int64_t stars, FastRandom& random, uint32_t star)
{
    const Divider rows(static_cast<uint32_t>(h));
    const Divider columns(static_cast<uint32_t>(w));
    auto place = [&](FastRandom& run) {
        const uint32_t y = rows.Remainder(run.Next());
        const uint32_t x = columns.Remainder(run.Next());
        return static_cast<size_t>(y) * w + x;
    };
    // Every draw waits for the one before it, so one run of the generator
    // is slow; four runs started a quarter of the draws apart place the same
    // stars side by side (all stars are alike, their order does not show).
    // The last run takes the stars left over and ends where one run would.
    constexpr int64_t kMinStarsForRuns = 64;
    // With fewer than 64 stars, share is 0 and d alone places every star.
    const int64_t share = stars >= kMinStarsForRuns ? stars / 4 : 0;
    FastRandom a = random;
    // Each star takes two draws. Run b starts where a ends after `share` stars; c and d follow the
    // same pattern, so together the four runs make the same draws as one run.
    FastRandom b = random.Ahead(2 * static_cast<uint64_t>(share));
    FastRandom c = random.Ahead(4 * static_cast<uint64_t>(share));
    FastRandom d = random.Ahead(6 * static_cast<uint64_t>(share));
    for (int64_t i = 0; i < share; ++i) {
        const size_t at[] = { place(a), place(b), place(c), place(d) };
        for (size_t p : at) {
            pixels[p] = star;
        }
    }
    // By here d has made 8*share draws, which is where one run would stand after 4*share stars.
    // The leftovers continue that sequence: 103 stars give share 25 and three stars from d.
    for (int64_t i = 4 * share; i < stars; ++i) {
        pixels[place(d)] = star;
    }
    random = d;
}

Routine FrameRoutine(int code)
{
    // kFrames is indexed from kFirstFrameEffect. IsFrameEffect keeps the index in range; codes
    // outside the family get nullptr.
    return IsFrameEffect(code) ? kFrames[code - kFirstFrameEffect] : nullptr;
}

} // namespace kavet::effects
