// Preview frames of the controller-played effects 1 to 24, drawn on the
// editing canvas only; the controller draws these effects itself.

#include "render/EffectRoutines.h"

#include <array>

namespace kavet::effects {

namespace {

// Copies the page's part `r` (page coordinates) to the same place.
void CopyBand(Frame& f, const Rect& r)
{
    f.target.Copy(
        f.source, { f.x0 + r.left, f.y0 + r.top, f.x0 + r.right, f.y0 + r.bottom }, QPoint(r.left, r.top));
}

// The page shifted by (dx, dy) in source coordinates.
void CopyShifted(Frame& f, int dx, int dy)
{
    const int x = f.x0 + dx;
    const int y = f.y0 + dy;
    f.target.Copy(f.source, { x, y, x + f.w, y + f.h }, QPoint(0, 0));
}

void CurtainUp(Frame& f)
{
    CopyBand(f, { 0, f.h - f.s, f.w, f.h });
}
void CurtainDown(Frame& f)
{
    CopyBand(f, { 0, 0, f.w, f.s });
}
void CurtainLeft(Frame& f)
{
    CopyBand(f, { f.w - f.s, 0, f.w, f.h });
}
void CurtainRight(Frame& f)
{
    CopyBand(f, { 0, 0, f.s, f.h });
}

void CloseVertically(Frame& f)
{
    CurtainDown(f);
    CurtainUp(f);
}

void OpenVertically(Frame& f)
{
    const int mid = f.h / 2;
    CopyBand(f, { 0, mid - f.s, f.w, mid });
    CopyBand(f, { 0, mid, f.w, mid + f.s });
}

void CloseHorizontally(Frame& f)
{
    CurtainRight(f);
    CurtainLeft(f);
}

void OpenHorizontally(Frame& f)
{
    CopyBand(f, { f.w / 2 - f.s, 0, f.w / 2 + f.s, f.h });
}

void VerticalBlinds(Frame& f)
{
    for (int x = 0; x < f.w; x += 16) {
        CopyBand(f, { x, 0, x + f.s, f.h });
    }
}

void HorizontalBlinds(Frame& f)
{
    for (int y = 0; y < f.h; y += 4) {
        CopyBand(f, { 0, y, f.w, y + f.s });
    }
}

void MoveUp(Frame& f)
{
    CopyShifted(f, 0, f.s - f.h);
}
void MoveDown(Frame& f)
{
    CopyShifted(f, 0, f.h - f.s);
}
void MoveLeft(Frame& f)
{
    CopyShifted(f, f.s - f.w, 0);
}
void MoveRight(Frame& f)
{
    CopyShifted(f, f.w - f.s, 0);
}

// Scrolling keeps the previous frame and brings in `increment` new rows or
// columns of the whole content.
void ScrollUp(Frame& f)
{
    if (f.s == f.range.end) {
        return;
    }
    const int n = f.range.increment;
    f.target.Scroll(0, -n);
    f.target.Copy(f.source, { 0, f.s, f.w, f.s + n }, QPoint(0, f.h - n));
}

void ScrollDown(Frame& f)
{
    if (f.s == 0) {
        return;
    }
    const int n = f.range.increment;
    const int from = f.source.Height() - f.s;
    f.target.Scroll(0, n);
    f.target.Copy(f.source, { 0, from, f.w, from + n }, QPoint(0, 0));
}

void ScrollLeft(Frame& f)
{
    if (f.s == f.range.end) {
        return;
    }
    const int n = f.range.increment;
    f.target.Scroll(-n, 0);
    f.target.Copy(f.source, { f.s, 0, f.s + n, f.h }, QPoint(f.w - n, 0));
}

void ScrollRight(Frame& f)
{
    if (f.s == 0) {
        return;
    }
    const int n = f.range.increment;
    const int from = f.source.Width() - f.s;
    f.target.Scroll(n, 0);
    f.target.Copy(f.source, { from, 0, from + n, f.h }, QPoint(0, 0));
}

// Laser: the curtain, then a beam from the opposite edge to the reveal line
// for every lit (red or green) pixel on that line, in the pixel's colour.
Rgb BeamColor(const Frame& f, int x, int y)
{
    const Rgb p = f.source.GetPixel(f.x0 + x, f.y0 + y);
    return MakeRgb(RedOf(p), GreenOf(p), 0);
}

void LaserUp(Frame& f)
{
    CurtainUp(f);
    const int row = f.h - f.s;
    for (int x = 0; f.s > 0 && row >= 0 && x < f.w; ++x) {
        if (const Rgb c = BeamColor(f, x, row)) {
            f.target.FillRect({ x, 0, x + 1, row + 1 }, c);
        }
    }
}

void LaserDown(Frame& f)
{
    CurtainDown(f);
    const int row = f.s;
    for (int x = 0; row < f.h && x < f.w; ++x) {
        if (const Rgb c = BeamColor(f, x, row)) {
            f.target.FillRect({ x, row, x + 1, f.h }, c);
        }
    }
}

void LaserLeft(Frame& f)
{
    CurtainRight(f);
    const int col = f.s;
    for (int y = 0; col < f.w && y < f.h; ++y) {
        if (const Rgb c = BeamColor(f, col, y)) {
            f.target.FillRect({ col, y, f.w, y + 1 }, c);
        }
    }
}

void LaserRight(Frame& f)
{
    CurtainLeft(f);
    const int col = f.w - f.s;
    for (int y = 0; f.s > 0 && col >= 0 && y < f.h; ++y) {
        if (const Rgb c = BeamColor(f, col, y)) {
            f.target.FillRect({ 0, y, col + 1, y + 1 }, c);
        }
    }
}

// Indexed by code; code 2 draws with the routine of the code it picked.
constexpr std::array<Routine, 25> kPreview = {
    nullptr,
    CopyPage,
    CopyPage,
    CurtainUp,
    CurtainDown,
    CurtainLeft,
    CurtainRight,
    CloseVertically,
    OpenVertically,
    CloseHorizontally,
    OpenHorizontally,
    VerticalBlinds,
    HorizontalBlinds,
    MoveUp,
    MoveDown,
    MoveLeft,
    MoveRight,
    ScrollUp,
    ScrollDown,
    ScrollLeft,
    ScrollRight,
    LaserUp,
    LaserDown,
    LaserLeft,
    LaserRight,
};

} // namespace

Routine PreviewRoutine(int code)
{
    return code >= 1 && code < static_cast<int>(kPreview.size()) ? kPreview[code] : nullptr;
}

} // namespace kavet::effects
