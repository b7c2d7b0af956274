#include "render/Surface.h"

#include "render/Divider.h"
#include "render/Fonts.h"
#include "render/PolygonRaster.h"
#include "render/RectOps.h"
#include "render/SummedArea.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavet {

namespace {

constexpr QRgb kBlackPixel = 0xFF000000u;

QColor ToQColor(Rgb c)
{
    return QColor(ToPixel(c));
}

// Per source column the sums of its four byte lanes (blue, green, red,
// unused) over the source rows of one target row. 16-bit lanes hold up to
// 257 rows of 255 and halve the memory the rows pass through; taller spans
// take 32-bit lanes.
constexpr int kMaxRowsInShortLanes = 65535 / 255;

template<typename Lane> void SetLanes(Lane* lanes, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        lanes[i] = bytes[i];
    }
}

template<typename Lane> void AddLanes(Lane* lanes, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        lanes[i] = static_cast<Lane>(lanes[i] + bytes[i]);
    }
}

// The lane totals of columns [x0, x1), four lanes a column.
template<typename Lane> void AddColumnLanes(const Lane* lanes, int x0, int x1, uint32_t total[4])
{
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    for (int x = x0; x < x1; ++x) {
        const Lane* at = lanes + 4 * static_cast<size_t>(x);
        if constexpr (sizeof(Lane) == 2) {
            acc = _mm_add_epi32(acc,
                _mm_unpacklo_epi16(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), _mm_setzero_si128()));
        } else {
            acc = _mm_add_epi32(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(total), acc);
#else
    std::fill(total, total + 4, 0u);
    for (int x = x0; x < x1; ++x) {
        for (int c = 0; c < 4; ++c) {
            total[c] += lanes[4 * static_cast<size_t>(x) + c];
        }
    }
#endif
}

constexpr uint32_t kMaxCountByReciprocal = 2048;
constexpr float kNudge = 1.0f / 4096;

#if defined(__SSE2__)
// The channels (32-bit lanes) of the lane totals plus half their count,
// times the count's reciprocal, nudged and cut: see RowAverager.
__m128i ChannelsByReciprocal(__m128i total, __m128i half, __m128 reciprocal)
{
    const __m128 n = _mm_cvtepi32_ps(_mm_add_epi32(total, half));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(n, reciprocal), _mm_set1_ps(kNudge)));
}

// The pixel of channels in 32-bit lanes.
uint32_t PixelOf(__m128i channels)
{
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, channels), channels);
    return kBlackPixel | (static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) & 0x00FFFFFFu);
}

// Two pixels side by side, as PixelOf makes each.
uint64_t PixelsOf(__m128i first, __m128i second)
{
    const __m128i words = _mm_packs_epi32(first, second);
    uint64_t pixels;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&pixels), _mm_packus_epi16(words, words));
    constexpr uint64_t kColours = 0x00FFFFFF00FFFFFFull;
    constexpr uint64_t kOpaque = 0xFF000000FF000000ull;
    return (pixels & kColours) | kOpaque;
}

uint32_t AverageByReciprocal(__m128i total, __m128i half, __m128 reciprocal)
{
    return PixelOf(ChannelsByReciprocal(total, half, reciprocal));
}
#endif

// Rounds the lane totals of a target pixel (blue, green, red, unused) to the
// average of its source pixels, rounded to nearest, for one target row: every
// pixel of the row covers the row's source rows times its own column span.
// Small counts multiply by a single-precision reciprocal and a nudge of 2^-12
// before cutting: with totals below 2^24 the product errs by less than
// 2^-15, so the cut lands on the integer quotient for counts up to 3449.
// Counts up to 65536 divide in single precision (exact: the quotient of
// exactly converted totals is never rounded across an integer), larger ones
// in integers.
class RowAverager {
public:
    void Prepare(int rowCount, int widestSpan)
    {
        rowCount_ = rowCount;
        dividers_.clear();
        reciprocals_.clear();
#if defined(__SSE2__)
        // Counts the float lanes take need no divider.
        const bool needsDividers = int64_t { widestSpan } * rowCount > kMaxCountInFloatLanes;
#else
        const bool needsDividers = true;
#endif
        for (int span = 0; span <= widestSpan; ++span) {
            const uint32_t count = static_cast<uint32_t>(std::max(1, span * rowCount));
            if (needsDividers) {
                dividers_.emplace_back(count);
            }
            reciprocals_.push_back(1.0f / static_cast<float>(count));
        }
    }

#if defined(__SSE2__)
    // The same for totals held in the four 32-bit lanes of a register.
    uint32_t Of(__m128i total, int span) const
    {
        const uint32_t count = static_cast<uint32_t>(std::max(1, span * rowCount_));
        if (count > kMaxCountInFloatLanes) {
            uint32_t lanes[4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), total);
            return OfByDivider(lanes, span);
        }
        const __m128i half = _mm_set1_epi32(static_cast<int>(count / 2));
        if (count <= kMaxCountByReciprocal) {
            return AverageByReciprocal(total, half, _mm_set1_ps(reciprocals_[span]));
        }
        const __m128 n = _mm_cvtepi32_ps(_mm_add_epi32(total, half));
        return PixelOf(_mm_cvttps_epi32(_mm_div_ps(n, _mm_set1_ps(static_cast<float>(count)))));
    }
#endif

    uint32_t Of(const uint32_t total[4], int span) const
    {
#if defined(__SSE2__)
        return Of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(total)), span);
#else
        return OfByDivider(total, span);
#endif
    }

private:
    uint32_t OfByDivider(const uint32_t total[4], int span) const
    {
        const uint32_t count = static_cast<uint32_t>(std::max(1, span * rowCount_));
        const uint32_t half = count / 2;
        const Divider& d = dividers_[span];
        return kBlackPixel | d.Quotient(total[2] + half) << 16 | d.Quotient(total[1] + half) << 8
            | d.Quotient(total[0] + half);
    }

    static constexpr uint32_t kMaxCountInFloatLanes = 65536;

    int rowCount_ = 1;
    std::vector<Divider> dividers_;
    std::vector<float> reciprocals_;
};

#if defined(__SSE2__)
// The averages of the pixels of a row when every pixel's count takes the
// reciprocal: per column the half count and the reciprocal, worked out once
// per number of source rows (a row of a scaled copy takes one of two).
class ColumnAverager {
public:
    // False when a column's count is too large for the reciprocal.
    bool Prepare(int rowCount, const std::vector<int>& spans)
    {
        for (const Columns& c : kept_) {
            if (c.rows == rowCount) {
                current_ = &c;
                return c.usable;
            }
        }
        if (kept_.size() == kKept) {
            kept_.pop_front();
        }
        Columns& c = kept_.emplace_back();
        c.rows = rowCount;
        c.scales.reserve(spans.size());
        current_ = &c;
        for (int span : spans) {
            const uint32_t count = static_cast<uint32_t>(std::max(1, span * rowCount));
            if (count > kMaxCountByReciprocal) {
                c.usable = false;
                break;
            }
            c.scales.push_back({ _mm_set1_epi32(static_cast<int>(count / 2)),
                _mm_set1_ps(1.0f / static_cast<float>(count)) });
        }
        return c.usable;
    }

    __m128i Channels(__m128i total, size_t column) const
    {
        const Scale& scale = current_->scales[column];
        return ChannelsByReciprocal(total, scale.half, scale.reciprocal);
    }

private:
    struct Scale {
        __m128i half;
        __m128 reciprocal;
    };
    struct Columns {
        int rows = 0;
        bool usable = true;
        std::vector<Scale> scales;
    };
    static constexpr size_t kKept = 2;
    std::deque<Columns> kept_;
    const Columns* current_ = nullptr;
};
#endif

// Lines drawn without the painter: upright or level, with end points near
// enough to the bitmap for whole-pixel sides.
constexpr int kMaxLineCoordinate = 1 << 20;
bool IsStraightLine(QPoint from, QPoint to)
{
    for (const QPoint& p : { from, to }) {
        if (std::abs(p.x()) > kMaxLineCoordinate || std::abs(p.y()) > kMaxLineCoordinate) {
            return false;
        }
    }
    return from.x() == to.x() || from.y() == to.y();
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

// Boxes up to this side use ellipse stamps (a stamp holds about a byte per
// pixel of its box); larger ones go to the painter.
constexpr int kMaxStampSide = 256;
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
    if (!Fits(width, height)) {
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
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    const QRgb pixel = ToPixel(color);
    const size_t width = static_cast<size_t>(Width());
    uint32_t* pixels = Pixels();
    if (r.left == 0 && r.right == Width()) {
        // Whole rows: one run.
        std::fill(pixels + r.top * width, pixels + r.bottom * width, pixel);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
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
    if (penWidth_ == 1) {
        // A one-pixel pen lights the rectangle's border pixels, as the
        // painter draws it.
        FillRect({ r.left, r.top, r.right, r.top + 1 }, penColor_);
        FillRect({ r.left, r.bottom - 1, r.right, r.bottom }, penColor_);
        FillRect({ r.left, r.top, r.left + 1, r.bottom }, penColor_);
        FillRect({ r.right - 1, r.top, r.right, r.bottom }, penColor_);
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
    if (hasBrush_) {
        // Drawn from the kept stamp of its size where one suits.
        const FilledEllipse filled { r, brushColor_ };
        Ellipses(std::span<const FilledEllipse>(&filled, 1));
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
    uint32_t* pixels = Pixels();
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
            continue;
        }
        const EllipseStamp& stamp = StampFor(r.Width(), r.Height(), penWidth_);
        const QRgb fill = ToPixel(e.fill);
        // Only the runs' pixels inside the clip are coloured.
        for (const EllipseRun& run : stamp.runs) {
            const int y = r.top + run.dy;
            const int left = std::max(r.left + run.left, clip_.left);
            const int right = std::min(r.left + run.right, clip_.right);
            if (y < clip_.top || y >= clip_.bottom || left >= right) {
                continue;
            }
            const uint8_t* outline = stamp.outline.data() + run.first + (left - r.left - run.left);
            uint32_t* into = pixels + static_cast<size_t>(y) * Width() + left;
            for (int i = 0; i < right - left; ++i) {
                into[i] = outline[i] ? pen : fill;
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
    if (IsNull() || clip_.Width() <= 0 || clip_.Height() <= 0) {
        return;
    }
    for (std::span<const QPoint> points : polygons) {
        if (points.size() < 2) {
            continue;
        }
        if (penWidth_ > 1 || !polygon_raster::Suits(points, Width(), Height())) {
            WithPainter([&](QPainter& p) {
                p.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
            });
            continue;
        }
        if (hasBrush_) {
            polygon_raster::Fill(Pixels(), Width(), clip_, points, ToPixel(brushColor_));
        }
        if (penWidth_ == 1) {
            polygon_raster::Outline(Pixels(), Width(), Height(), clip_, points, ToPixel(penColor_));
        }
    }
}

void CSurface::FillPolygonRegion(std::span<const QPoint> points, Rgb color)
{
    if (points.size() < 3 || IsNull() || clip_.Width() <= 0 || clip_.Height() <= 0) {
        return;
    }
    if (polygon_raster::Suits(points, Width(), Height())) {
        polygon_raster::Fill(Pixels(), Width(), clip_, points, ToPixel(color));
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
    if (IsStraightLine(from, to) && penWidth_ == 1) {
        // A one-pixel pen lights every pixel of an upright or level line
        // from end to end, as the painter draws it.
        FillRect({ std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()) + 1,
                     std::max(from.y(), to.y()) + 1 },
            penColor_);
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

// Which source rows and columns fall on each target row and column of a
// scaled copy, and the part of the target that is drawn.
struct CSurface::StretchPlan {
    StretchPlan(const Rect& sourceRect, const Rect& targetRect, const Rect& clip)
        : t(Normalized(targetRect))
        , flipX(targetRect.Width() < 0)
        , flipY(targetRect.Height() < 0)
        , cols(SourceSpans(sourceRect.Width(), std::abs(targetRect.Width())))
        , rows(SourceSpans(sourceRect.Height(), std::abs(targetRect.Height())))
        , visible(Intersect(t, clip))
    {
        for (size_t ix = 0; ix + 1 < cols.size(); ++ix) {
            widestSpan = std::max(widestSpan, cols[ix + 1] - cols[ix]);
        }
    }
    // Source columns [x0, x1) of target column tx, relative to the source rectangle.
    std::pair<int, int> Columns(int tx) const
    {
        const int ix = flipX ? t.right - 1 - tx : tx - t.left;
        return { cols[ix], std::max(cols[ix + 1], cols[ix] + 1) };
    }
    std::pair<int, int> Rows(int ty) const
    {
        const int iy = flipY ? t.bottom - 1 - ty : ty - t.top;
        return { rows[iy], std::max(rows[iy + 1], rows[iy] + 1) };
    }

    // A target row whose pixels each take one source pixel, from source row
    // `y`: the pixel or, outside the source, black. `left` and `right` hold the
    // clamped corner columns (4 per column) of each visible target column.
    void CopyNearestRow(const CSurface& source, int y, uint32_t* out, const std::vector<int>& left,
        const std::vector<int>& right) const
    {
        const bool inside = y >= 0 && y < source.Height();
        const uint32_t* in = inside ? source.Pixels() + static_cast<size_t>(y) * source.Width() : nullptr;
        for (size_t i = 0; i < left.size(); ++i) {
            out[i] = inside && right[i] > left[i] ? in[left[i] / 4] | kBlackPixel : kBlackPixel;
        }
    }

    Rect t;
    bool flipX;
    bool flipY;
    std::vector<int> cols;
    std::vector<int> rows;
    Rect visible;
    int widestSpan = 1;
};

// Every target pixel takes the source pixels that fall on it (at least one):
// their per-channel average, or their OR. Source pixels outside the source
// bitmap count as black. Rows first: the source rows of one target row are
// merged into one row, whose columns are then merged per target pixel.
void CSurface::Stretch(const CSurface& source, const Rect& sourceRect, const Rect& targetRect, bool average)
{
    const int sw = sourceRect.Width();
    if (IsNull() || source.IsNull() || sw <= 0 || sourceRect.Height() <= 0 || targetRect.Width() == 0
        || targetRect.Height() == 0) {
        return;
    }
    const StretchPlan plan(sourceRect, targetRect, clip_);
    const int inLeft = std::clamp(sourceRect.left, 0, source.Width());
    const int inRight = std::clamp(sourceRect.right, 0, source.Width());
    const int first = inLeft - sourceRect.left; // first source column inside the bitmap
    const size_t inLanes = 4 * static_cast<size_t>(std::max(0, inRight - inLeft));
    std::vector<uint32_t> lit(average ? 0 : sw); // OR of the rows
    // Columns outside the bitmap are never written and stay black (0).
    std::vector<uint16_t> shortLanes(average ? 4 * static_cast<size_t>(sw) : 0);
    std::vector<uint32_t> longLanes;
    RowAverager averager;
    // When every target column takes one source column: that column of each
    // visible target column.
    std::vector<int> litColumns;
    if (!average && plan.widestSpan == 1) {
        for (int tx = plan.visible.left; tx < plan.visible.right; ++tx) {
            litColumns.push_back(plan.Columns(tx).first);
        }
    }

    // Sums the source rows [y0, y1) into `lanes`; rows outside the bitmap are black.
    auto sumRows = [&](auto* lanes, int y0, int y1) {
        auto* into = lanes + 4 * static_cast<size_t>(first);
        const int from = std::max(y0, 0);
        const int to = std::min(y1, source.Height());
        if (from >= to) {
            std::fill(into, into + inLanes, 0);
            return;
        }
        for (int y = from; y < to; ++y) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(
                source.Pixels() + static_cast<size_t>(y) * source.Width() + inLeft);
            if (y == from) {
                SetLanes(into, bytes, inLanes);
            } else {
                AddLanes(into, bytes, inLanes);
            }
        }
    };
    // Writes target row `ty` from the column lanes of its source rows.
    auto averageRow = [&](const auto* lanes, int ty) {
        uint32_t* out = Pixels() + static_cast<size_t>(ty) * Width();
        for (int tx = plan.visible.left; tx < plan.visible.right; ++tx) {
            const auto [x0, x1] = plan.Columns(tx);
            uint32_t total[4]; // blue, green, red, unused
            AddColumnLanes(lanes, x0, x1, total);
            out[tx] = averager.Of(total, x1 - x0);
        }
    };

    for (int ty = plan.visible.top; ty < plan.visible.bottom; ++ty) {
        const auto [r0, r1] = plan.Rows(ty);
        const int y0 = sourceRect.top + r0;
        const int y1 = sourceRect.top + r1;
        if (average) {
            averager.Prepare(y1 - y0, plan.widestSpan);
            if (y1 - y0 <= kMaxRowsInShortLanes) {
                sumRows(shortLanes.data(), y0, y1);
                averageRow(shortLanes.data(), ty);
            } else {
                longLanes.resize(4 * static_cast<size_t>(sw));
                sumRows(longLanes.data(), y0, y1);
                averageRow(longLanes.data(), ty);
            }
            continue;
        }
        std::fill(lit.begin(), lit.end(), kBlackPixel);
        const uint32_t* sourcePixels = source.Pixels();
        for (int y = std::max(y0, 0); y < std::min(y1, source.Height()); ++y) {
            const uint32_t* in = sourcePixels + static_cast<size_t>(y) * source.Width() + inLeft;
            uint32_t* into = lit.data() + (inLeft - sourceRect.left);
            for (int i = 0; i < inRight - inLeft; ++i) {
                into[i] |= in[i];
            }
        }
        uint32_t* out = Pixels() + static_cast<size_t>(ty) * Width();
        if (!litColumns.empty()) {
            for (size_t i = 0; i < litColumns.size(); ++i) {
                out[plan.visible.left + i] = lit[litColumns[i]];
            }
            continue;
        }
        for (int tx = plan.visible.left; tx < plan.visible.right; ++tx) {
            const auto [x0, x1] = plan.Columns(tx);
            uint32_t value = lit[x0];
            for (int x = x0 + 1; x < x1; ++x) {
                value |= lit[x];
            }
            out[tx] = value;
        }
    }
}

void CSurface::StretchHalftone(const SummedArea& source, const Rect& sourceRect, const Rect& targetRect)
{
    if (IsNull() || sourceRect.Width() <= 0 || sourceRect.Height() <= 0 || targetRect.Width() == 0
        || targetRect.Height() == 0) {
        return;
    }
    const StretchPlan plan(sourceRect, targetRect, clip_);
    // Per visible target column: its corner columns inside the source and its width in source pixels.
    const int visibleWidth = std::max(0, plan.visible.Width());
    std::vector<int> left(visibleWidth);
    std::vector<int> right(visibleWidth);
    std::vector<int> span(visibleWidth);
    for (int i = 0; i < visibleWidth; ++i) {
        const auto [x0, x1] = plan.Columns(plan.visible.left + i);
        left[i] = 4 * std::clamp(sourceRect.left + x0, 0, source.Width());
        right[i] = 4 * std::clamp(sourceRect.left + x1, 0, source.Width());
        span[i] = x1 - x0;
    }
    RowAverager averager;
#if defined(__SSE2__)
    ColumnAverager columns;
    bool adjoining = visibleWidth > 0;
    for (int i = 0; i + 1 < visibleWidth && adjoining; ++i) {
        adjoining = left[i + 1] == right[i];
    }
#endif
    for (int ty = plan.visible.top; ty < plan.visible.bottom; ++ty) {
        const auto [r0, r1] = plan.Rows(ty);
        const uint32_t* top = source.CornerRow(std::clamp(sourceRect.top + r0, 0, source.Height()));
        const uint32_t* bottom = source.CornerRow(std::clamp(sourceRect.top + r1, 0, source.Height()));
        uint32_t* out = Pixels() + static_cast<size_t>(ty) * Width() + plan.visible.left;
        if (r1 - r0 == 1 && plan.widestSpan == 1) {
            // One source pixel per target pixel: its average is itself.
            plan.CopyNearestRow(source.Source(), sourceRect.top + r0, out, left, right);
            continue;
        }
#if defined(__SSE2__)
        auto corner = [](const uint32_t* row, int at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
        };
        auto totalOf = [&](int i) {
            return _mm_add_epi32(_mm_sub_epi32(corner(bottom, right[i]), corner(bottom, left[i])),
                _mm_sub_epi32(corner(top, left[i]), corner(top, right[i])));
        };
        if (columns.Prepare(r1 - r0, span) && adjoining) {
            // Each column's right corners are the next one's left: the
            // difference of the two corner rows is taken once per corner,
            // and two pixels are made at a time.
            auto down = [&](int at) { return _mm_sub_epi32(corner(bottom, at), corner(top, at)); };
            __m128i before = down(left[0]);
            int i = 0;
            for (; i + 1 < visibleWidth; i += 2) {
                const __m128i middle = down(right[i]);
                const __m128i after = down(right[i + 1]);
                const uint64_t two = PixelsOf(columns.Channels(_mm_sub_epi32(middle, before), i),
                    columns.Channels(_mm_sub_epi32(after, middle), i + 1));
                std::memcpy(out + i, &two, sizeof two);
                before = after;
            }
            if (i < visibleWidth) {
                out[i] = PixelOf(columns.Channels(_mm_sub_epi32(down(right[i]), before), i));
            }
            continue;
        }
        if (columns.Prepare(r1 - r0, span)) {
            for (int i = 0; i < visibleWidth; ++i) {
                out[i] = PixelOf(columns.Channels(totalOf(i), static_cast<size_t>(i)));
            }
            continue;
        }
#endif
        averager.Prepare(r1 - r0, plan.widestSpan);
        for (int i = 0; i < visibleWidth; ++i) {
#if defined(__SSE2__)
            const __m128i total = totalOf(i);
#else
            uint32_t total[4];
            for (int lane = 0; lane < 4; ++lane) {
                total[lane] = bottom[right[i] + lane] - bottom[left[i] + lane] - top[right[i] + lane]
                    + top[left[i] + lane];
            }
#endif
            out[i] = averager.Of(total, span[i]);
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
    if (IsNull() || clip_.Width() <= 0 || clip_.Height() <= 0) {
        return;
    }
    // An image takes neither pen nor brush, and a clip of the whole bitmap
    // is no clip: the painter is set up for the image alone.
    QPainter painter(&image_);
    SetUpShapePainter(painter);
    if (clip_ != Bounds()) {
        painter.setClipRect(QRect(clip_.left, clip_.top, clip_.Width(), clip_.Height()));
    }
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), source.image_);
}

void CSurface::AndWith(const CSurface& source)
{
    if (IsNull()) {
        return;
    }
    const int width = Width();
    const int shared = source.IsNull() ? 0 : std::min(width, source.Width());
    const int sharedRows = source.IsNull() ? 0 : std::min(Height(), source.Height());
    uint32_t* pixels = Pixels();
    const uint32_t* from = source.IsNull() ? nullptr : source.Pixels();
    if (shared == width && source.Width() == width) {
        // Rows of equal width: one run.
        const size_t count = static_cast<size_t>(sharedRows) * width;
        for (size_t i = 0; i < count; ++i) {
            pixels[i] &= from[i];
        }
        std::fill(pixels + count, pixels + static_cast<size_t>(Height()) * width, kBlackPixel);
        return;
    }
    for (int y = 0; y < Height(); ++y) {
        uint32_t* out = pixels + static_cast<size_t>(y) * width;
        int x = 0;
        if (y < sharedRows) {
            const uint32_t* in = from + static_cast<size_t>(y) * source.Width();
            for (; x < shared; ++x) {
                out[x] &= in[x];
            }
        }
        std::fill(out + x, out + width, kBlackPixel);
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
