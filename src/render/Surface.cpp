#include "render/Surface.h"

#include "render/Divider.h"
#include "render/Fonts.h"
#include "render/RectOps.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace kavet {

namespace {

constexpr QRgb kBlackPixel = 0xFF000000u;

QColor ToQColor(Rgb c)
{
    return QColor(ToPixel(c));
}

// First source index of each of `targetCount` target positions, plus the end
// of the last; every target position gets at least one source position.
std::vector<int> SourceSpans(int sourceCount, int targetCount)
{
    std::vector<int> spans(targetCount + 1);
    for (int t = 0; t <= targetCount; ++t) {
        spans[t] = static_cast<int>(static_cast<int64_t>(t) * sourceCount / targetCount);
    }
    return spans;
}

// An ellipse's pixels for one box size and pen width: runs of touched
// pixels per row, relative to the box's top left corner, and for every pixel
// of the runs (one after another) whether the outline or the fill covers it.
struct EllipseRun {
    int dy;
    int left;
    int right; // exclusive
    size_t first; // index of the run's first pixel in `outline`
};
struct EllipseStamp {
    std::vector<EllipseRun> runs;
    std::vector<uint8_t> outline;
};

// Boxes up to this side use ellipse stamps; larger ones go to the painter.
constexpr int kMaxStampSide = 128;
constexpr size_t kMaxStamps = 256;

void SetUpShapePainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// The stamp of an ellipse filling a `width` x `height` box with an outline
// `penWidth` pixels wide (0: none). Without smoothing the painter lights the
// same pixels of an ellipse on a whole-pixel box wherever the box lies, so
// the ellipse is drawn once per size into a scratch image and its stamp is
// reused at every position. The reference lasts until the next call.
const EllipseStamp& StampFor(int width, int height, int penWidth)
{
    thread_local std::map<std::tuple<int, int, int>, EllipseStamp> stamps;
    const auto key = std::make_tuple(width, height, penWidth);
    if (auto it = stamps.find(key); it != stamps.end()) {
        return it->second;
    }
    if (stamps.size() >= kMaxStamps) {
        stamps.clear();
    }
    constexpr QRgb kUntouched = 0xFF000000u;
    constexpr QRgb kOutline = 0xFFFF0000u;
    const int margin = penWidth + 2;
    QImage scratch(width + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
    scratch.fill(kUntouched);
    {
        QPainter painter(&scratch);
        SetUpShapePainter(painter);
        painter.setPen(penWidth > 0 ? QPen(QColor(kOutline), penWidth) : QPen(Qt::NoPen));
        painter.setBrush(QColor(0xFF00FF00u));
        painter.drawEllipse(QRect(margin, margin, width - 1, height - 1));
    }
    EllipseStamp& stamp = stamps[key];
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width();) {
            if (row[x] == kUntouched) {
                ++x;
                continue;
            }
            const int start = x;
            const size_t first = stamp.outline.size();
            for (; x < scratch.width() && row[x] != kUntouched; ++x) {
                stamp.outline.push_back(row[x] == kOutline ? 1 : 0);
            }
            stamp.runs.push_back({ y - margin, start - margin, x - margin, first });
        }
    }
    return stamp;
}

} // namespace

bool CSurface::Create(int width, int height)
{
    image_ = QImage();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull()) {
        return false;
    }
    image_.fill(kBlackPixel);
    ResetContext();
    return true;
}

void CSurface::ResetContext()
{
    ResetShapes();
    textColor_ = kRed;
    characterSpacing_ = 0;
    fontReady_ = false;
}

void CSurface::ResetShapes()
{
    penColor_ = kBlack;
    penWidth_ = 1;
    brushColor_ = kWhite;
    hasBrush_ = true;
    clip_ = Bounds();
}

void CSurface::SetFont(const FontDescription& font)
{
    font_ = font;
    fontReady_ = false;
}

void CSurface::SetCharacterSpacing(int pixels)
{
    characterSpacing_ = pixels;
    fontReady_ = false;
}

void CSurface::SetPen(Rgb color, int width)
{
    penColor_ = color;
    penWidth_ = std::max(0, width);
}

void CSurface::SetBrush(Rgb color)
{
    brushColor_ = color;
    hasBrush_ = true;
}

void CSurface::SetClip(const Rect& clip)
{
    clip_ = Intersect(Normalized(clip), Bounds());
}

Rect CSurface::Clipped(const Rect& r) const
{
    return Intersect(Normalized(r), clip_);
}

template<class Paint> void CSurface::WithPainter(Paint&& paint, bool forText)
{
    if (IsNull() || clip_.Width() <= 0 || clip_.Height() <= 0) {
        return;
    }
    QPainter painter(&image_);
    SetUpShapePainter(painter);
    painter.setClipRect(QRect(clip_.left, clip_.top, clip_.Width(), clip_.Height()));
    if (forText) {
        painter.setFont(QtFont());
        painter.setPen(ToQColor(textColor_));
    } else {
        painter.setPen(penWidth_ > 0 ? QPen(ToQColor(penColor_), penWidth_) : QPen(Qt::NoPen));
        painter.setBrush(hasBrush_ ? QBrush(ToQColor(brushColor_)) : QBrush(Qt::NoBrush));
    }
    paint(painter);
}

void CSurface::FillRect(const Rect& rect, Rgb color)
{
    const Rect r = Clipped(rect);
    const QRgb pixel = ToPixel(color);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = Pixels() + static_cast<size_t>(y) * Width();
        std::fill(row + r.left, row + r.right, pixel);
    }
}

void CSurface::SetPixel(int x, int y, Rgb color)
{
    if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom) {
        Pixels()[static_cast<size_t>(y) * Width() + x] = ToPixel(color);
    }
}

Rgb CSurface::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return kBlack;
    }
    return FromPixel(Pixels()[static_cast<size_t>(y) * Width() + x]);
}

void CSurface::Rectangle(const Rect& rect)
{
    const Rect r = Normalized(rect);
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    if (hasBrush_) {
        FillRect(r, brushColor_);
    }
    if (penWidth_ <= 0) {
        return;
    }
    if (penWidth_ == 1 && (r.Width() == 1 || r.Height() == 1)) {
        FillRect(r, penColor_);
        return;
    }
    WithPainter([&](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    });
}

void CSurface::Ellipse(const Rect& box)
{
    const Rect r = Normalized(box);
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    WithPainter([&](QPainter& p) { p.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1)); });
}

void CSurface::Ellipses(std::span<const FilledEllipse> ellipses)
{
    if (IsNull() || clip_.Width() <= 0 || clip_.Height() <= 0) {
        return;
    }
    const QRgb pen = ToPixel(penColor_);
    std::vector<uint32_t> painted; // the stamp's pixels in the last ellipse's colours
    Size paintedSize;
    QRgb paintedFill = 0;
    for (const FilledEllipse& e : ellipses) {
        const Rect r = Normalized(e.box);
        if (r.Width() <= 0 || r.Height() <= 0) {
            continue;
        }
        if (r.Width() > kMaxStampSide || r.Height() > kMaxStampSide || penWidth_ > 1) {
            WithPainter([&](QPainter& p) {
                p.setBrush(ToQColor(e.fill));
                p.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
            });
            paintedSize = {};
            continue;
        }
        const EllipseStamp& stamp = StampFor(r.Width(), r.Height(), penWidth_);
        const QRgb fill = ToPixel(e.fill);
        if (paintedSize != Size { r.Width(), r.Height() } || paintedFill != fill) {
            painted.resize(stamp.outline.size());
            for (size_t i = 0; i < painted.size(); ++i) {
                painted[i] = stamp.outline[i] ? pen : fill;
            }
            paintedSize = { r.Width(), r.Height() };
            paintedFill = fill;
        }
        for (const EllipseRun& run : stamp.runs) {
            const int y = r.top + run.dy;
            const int left = std::max(r.left + run.left, clip_.left);
            const int right = std::min(r.left + run.right, clip_.right);
            if (y >= clip_.top && y < clip_.bottom && left < right) {
                std::memcpy(Pixels() + static_cast<size_t>(y) * Width() + left,
                    painted.data() + run.first + (left - r.left - run.left),
                    static_cast<size_t>(right - left) * 4);
            }
        }
    }
}

void CSurface::Polygon(std::span<const QPoint> points)
{
    Polygons(std::span<const std::span<const QPoint>>(&points, 1));
}

void CSurface::Polygons(std::span<const std::span<const QPoint>> polygons)
{
    WithPainter([&](QPainter& p) {
        for (std::span<const QPoint> points : polygons) {
            if (points.size() >= 2) {
                p.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
            }
        }
    });
}

void CSurface::FillPolygonRegion(std::span<const QPoint> points, Rgb color)
{
    if (points.size() < 3) {
        return;
    }
    WithPainter([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(color));
        p.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    });
}

void CSurface::Line(QPoint from, QPoint to)
{
    if (penWidth_ <= 0) {
        return;
    }
    WithPainter([&](QPainter& p) { p.drawLine(from, to); });
}

void CSurface::Copy(const CSurface& source, const Rect& sourceRect, QPoint to)
{
    if (IsNull() || source.IsNull()) {
        return;
    }
    // Source part inside the source bitmap, moved with the target position.
    Rect src = Intersect(Normalized(sourceRect), source.Bounds());
    QPoint at(to.x() + src.left - std::min(sourceRect.left, sourceRect.right),
        to.y() + src.top - std::min(sourceRect.top, sourceRect.bottom));
    Rect dst = Intersect({ at.x(), at.y(), at.x() + src.Width(), at.y() + src.Height() }, clip_);
    const int width = dst.Width();
    if (width <= 0 || dst.Height() <= 0) {
        return;
    }
    const int sx = src.left + (dst.left - at.x());
    const int sy = src.top + (dst.top - at.y());
    const uint32_t* from = source.Pixels();
    uint32_t* into = Pixels();
    // Bottom-up when copying downwards within one bitmap, so rows are read before they are overwritten.
    const bool upwards = &source == this && dst.top > sy;
    for (int i = 0; i < dst.Height(); ++i) {
        const int row = upwards ? dst.Height() - 1 - i : i;
        std::memmove(into + static_cast<size_t>(dst.top + row) * Width() + dst.left,
            from + static_cast<size_t>(sy + row) * source.Width() + sx, static_cast<size_t>(width) * 4);
    }
}

void CSurface::StretchHalftone(const CSurface& source, const Rect& sourceRect, const Rect& targetRect)
{
    Stretch(source, sourceRect, targetRect, true);
}

void CSurface::StretchLit(const CSurface& source, const Rect& sourceRect, const Rect& targetRect)
{
    Stretch(source, sourceRect, targetRect, false);
}

// Every target pixel takes the source pixels that fall on it (at least one):
// their per-channel average, or their OR. Source pixels outside the source
// bitmap count as black. Rows first: the source rows of one target row are
// merged into one row, whose columns are then merged per target pixel.
void CSurface::Stretch(const CSurface& source, const Rect& sourceRect, const Rect& targetRect, bool average)
{
    const int sw = sourceRect.Width();
    const int sh = sourceRect.Height();
    const int tw = std::abs(targetRect.Width());
    const int th = std::abs(targetRect.Height());
    if (IsNull() || source.IsNull() || sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) {
        return;
    }
    const Rect t = Normalized(targetRect);
    const bool flipX = targetRect.Width() < 0;
    const bool flipY = targetRect.Height() < 0;
    const std::vector<int> cols = SourceSpans(sw, tw);
    const std::vector<int> rows = SourceSpans(sh, th);
    const Rect visible = Intersect(t, clip_);
    const int inLeft = std::clamp(sourceRect.left, 0, source.Width());
    const int inRight = std::clamp(sourceRect.right, 0, source.Width());
    int widestSpan = 1;
    for (int ix = 0; ix < tw; ++ix) {
        widestSpan = std::max(widestSpan, cols[ix + 1] - cols[ix]);
    }
    std::vector<uint32_t> lit(average ? 0 : sw); // OR of the rows
    // Per source column the sums of its four bytes (blue, green, red, unused).
    std::vector<uint32_t> sums(average ? 4 * static_cast<size_t>(sw) : 0);
    std::vector<Divider> dividers; // by column span: the pixel count of a target pixel
    for (int ty = visible.top; ty < visible.bottom; ++ty) {
        const int iy = flipY ? t.bottom - 1 - ty : ty - t.top;
        const int y0 = sourceRect.top + rows[iy];
        const int y1 = sourceRect.top + std::max(rows[iy + 1], rows[iy] + 1);
        std::fill(lit.begin(), lit.end(), kBlackPixel);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = std::max(y0, 0); y < std::min(y1, source.Height()); ++y) {
            const uint32_t* in = source.Pixels() + static_cast<size_t>(y) * source.Width();
            const int first = inLeft - sourceRect.left;
            if (average) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(in + inLeft);
                uint32_t* into = sums.data() + 4 * static_cast<size_t>(first);
                for (int i = 0; i < 4 * (inRight - inLeft); ++i) {
                    into[i] += bytes[i];
                }
            } else {
                for (int sx = inLeft; sx < inRight; ++sx) {
                    lit[sx - sourceRect.left] |= in[sx];
                }
            }
        }
        if (average) {
            dividers.clear();
            for (int span = 0; span <= widestSpan; ++span) {
                dividers.emplace_back(static_cast<uint32_t>(std::max(1, span * (y1 - y0))));
            }
        }
        uint32_t* out = Pixels() + static_cast<size_t>(ty) * Width();
        for (int tx = visible.left; tx < visible.right; ++tx) {
            const int ix = flipX ? t.right - 1 - tx : tx - t.left;
            const int x0 = cols[ix];
            const int x1 = std::max(cols[ix + 1], x0 + 1);
            if (!average) {
                uint32_t value = lit[x0];
                for (int x = x0 + 1; x < x1; ++x) {
                    value |= lit[x];
                }
                out[tx] = value;
                continue;
            }
            uint32_t total[4] = {}; // blue, green, red, unused: four lanes added at once
            for (int x = x0; x < x1; ++x) {
                for (int c = 0; c < 4; ++c) {
                    total[c] += sums[4 * x + c];
                }
            }
            const uint32_t half = static_cast<uint32_t>((x1 - x0) * (y1 - y0)) / 2;
            const Divider& d = dividers[x1 - x0];
            out[tx] = kBlackPixel | d.Quotient(total[2] + half) << 16 | d.Quotient(total[1] + half) << 8
                | d.Quotient(total[0] + half);
        }
    }
}

void CSurface::DrawParallelogram(const CSurface& source, QPointF p0, QPointF p1, QPointF p2)
{
    if (source.IsNull()) {
        return;
    }
    const double sw = source.Width();
    const double sh = source.Height();
    const QTransform transform((p1.x() - p0.x()) / sw, (p1.y() - p0.y()) / sw, (p2.x() - p0.x()) / sh,
        (p2.y() - p0.y()) / sh, p0.x(), p0.y());
    if (!transform.isInvertible()) {
        return;
    }
    WithPainter([&](QPainter& p) {
        p.setTransform(transform);
        p.drawImage(QPointF(0, 0), source.image_);
    });
}

void CSurface::AndWith(const CSurface& source)
{
    if (IsNull()) {
        return;
    }
    const int shared = source.IsNull() ? 0 : std::min(Width(), source.Width());
    const int sharedRows = source.IsNull() ? 0 : std::min(Height(), source.Height());
    for (int y = 0; y < Height(); ++y) {
        uint32_t* out = Pixels() + static_cast<size_t>(y) * Width();
        int x = 0;
        if (y < sharedRows) {
            const uint32_t* in = source.Pixels() + static_cast<size_t>(y) * source.Width();
            for (; x < shared; ++x) {
                out[x] &= in[x];
            }
        }
        std::fill(out + x, out + Width(), kBlackPixel);
    }
}

void CSurface::Scroll(int dx, int dy)
{
    Copy(*this, Bounds(), QPoint(dx, dy));
}

void CSurface::DrawTextLine(const QString& text, QPoint at)
{
    if (text.isEmpty()) {
        return;
    }
    WithPainter(
        [&](QPainter& p) {
            const CellFont& cell = Cell();
            const int spare = CellHeight() - (cell.ascent + cell.descent);
            p.drawText(QPoint(at.x(), at.y() + std::max(0, spare) / 2 + cell.ascent), text);
        },
        true);
}

} // namespace kavet
