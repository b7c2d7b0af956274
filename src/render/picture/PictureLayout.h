#pragma once

#include "model/EffectCodes.h"
#include "model/Geometry.h"

#include <QImage>
#include <QStringList>
#include <cstdint>

namespace kavet {

class CSurface;

// How a picture (or a table image) is scaled by its zoom mode, cut into
// area-sized pages and laid out in the content bitmap for its effect.
namespace PictureLayout {

// Zoom modes: the picture's own size, height to the area, width to the
// area, both to the area.
enum ZoomMode : int { kOwnSize = 0, kFitHeight = 1, kFitWidth = 2, kFitArea = 3 };
// The zoom modes' names in mode order, as the editors list them.
QStringList ZoomModeNames();

// Sideways-paged effects put the pages side by side; sideways scrolls play
// the rows of the picture as one long strip; every other effect stacks the
// pages.
struct Plan {
    Size zoomed; // the scaled picture
    int64_t cols = 0; // pages across the scaled picture
    int64_t rows = 0; // pages down the scaled picture
    int64_t contentWidth = 0;
    int64_t contentHeight = 0;
    int32_t frameCount = 0;

    int64_t Pages() const { return cols * rows; }
    // Whether the content fits one bitmap (sides 1 to 65536, bounded pixels).
    bool ContentFits() const;
    // The content size, cut to the int range when it is too large.
    Size ContentSize() const;
};

// Largest number of pixels of a picture's content bitmap.
constexpr int64_t kMaxContentPixels = int64_t(1) << 28;

// The layout of a `picture`-sized image in an `area`-sized area whose
// visible part starts `visibleLeft` pixels from its left edge. Zoom modes
// outside 0 to 3 act as 0. The area must not be empty.
Plan MakePlan(int zoomMode, int effect, Size picture, Size area, int visibleLeft);

// The picture scaled to the plan's zoomed size with the zoom mode's
// stretching: averaged when the zoom mode scales, lit pixels win
// otherwise.
void Scale(CSurface& target, const CSurface& source, const Rect& from, const Rect& to, int zoomMode);

// Draws the pages of `scaled` (the picture at the plan's zoomed size) into
// `content` (the plan's content size, black) for `effect`: side by side,
// one strip, or stacked one area height apart, each page into the
// `visible` part of its slot.
void DrawPages(const CSurface& scaled, const Plan& plan, int zoomMode, int effect, Size area,
    const Rect& visible, CSurface& content);

// The part of the area the content is drawn into: `visible` within the
// area, or the whole area when it is empty.
Rect DrawingRect(const Rect& visible, Size area);

// Copies an RGB32 image into `surface` (made in the image's size); false
// for a null image or one a surface cannot hold.
bool CopyImage(const QImage& image, CSurface& surface);

} // namespace PictureLayout

} // namespace kavet
