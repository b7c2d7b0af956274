/*
 * Shows how an image will look on an LED board after it has been packed into the board's format.
 * ReadBackLeds packs an RGB32 image with PackPixels and reads the bits back into a LedGrid holding
 * one colour per LED. The scan mode's packing decides which of three readers is used, so the
 * preview shows only what survives packing. PaintLeds draws each LED as a round dot in its cell of
 * a zoomed image; RenderLedView joins the two steps, and LedViewFor binds a screen's colours and
 * scan mode into a function. CopyLeds moves a rectangle of LEDs between grids of the same density,
 * and ScalePixels enlarges pixels plainly.
 */
#include "preview/LedView.h"

#include "model/CScreenInfo.h"
#include "model/ScanMode.h"

#include <algorithm>
#include <cstdint>

namespace kavet {

namespace {

// The packed bytes read as one stream of bits, the first bit of a byte in
// bit 7; bits past the end read as dark.
class BitReader {
public:
    explicit BitReader(const std::vector<uint8_t>& bytes)
        : bytes_(bytes)
    {
    }
    // Bit 10, for example, is byte 1 with the mask 0x20.
    bool Bit(size_t index) const
    {
        const size_t byte = index / 8;
        return byte < bytes_.size() && (bytes_[byte] & (0x80 >> (index % 8))) != 0;
    }

private:
    const std::vector<uint8_t>& bytes_;
};

// Opaque, with each channel either full or off.
constexpr QRgb Lit(bool red, bool green, bool blue)
{
    return 0xFF000000u | (red ? 0xFF0000u : 0u) | (green ? 0x00FF00u : 0u) | (blue ? 0x0000FFu : 0u);
}

// Plane packing: one plane after the other, a bit per pixel; the planes
// the colour mode does not have stay dark.
void ReadPlanes(const BitReader& bits, int colors, LedGrid& leds)
{
    const size_t count = static_cast<size_t>(leds.width) * leds.height;
    // A run of fewer than 8 pixels at the end is not packed.
    const size_t plane = count / 8 * 8;
    // For 5 x 3 pixels, count is 15 and plane is 8, so pixels 8 to 14 are dark, green starts at
    // bit 8 and blue at bit 16.
    for (size_t i = 0; i < count; ++i) {
        const bool packed = i < plane;
        const bool red = packed && bits.Bit(i);
        const bool green = packed && colors >= 1 && bits.Bit(plane + i);
        const bool blue = packed && colors >= 2 && bits.Bit(2 * plane + i);
        leds.colors[i] = Lit(red, green, blue);
    }
}

// Sub-pixel packing: a grid of 2W x 2H values whose rows are padded to
// whole bytes; of each 2 x 2 block the top left and bottom right LEDs are
// red, the top right green and the bottom left blue.
void ReadSubPixels(const BitReader& bits, LedGrid& leds)
{
    // leds.width is already 2W here; 10 LEDs give 16 bits to a row.
    const size_t rowBits = (static_cast<size_t>(leds.width) + 7) / 8 * 8;
    for (int y = 0; y < leds.height; ++y) {
        for (int x = 0; x < leds.width; ++x) {
            const bool on = bits.Bit(y * rowBits + x);
            const bool top = y % 2 == 0;
            const bool left = x % 2 == 0;
            // top == left is true both for the top left LED and for the bottom right one.
            const bool red = on && top == left;
            const bool green = on && top && !left;
            const bool blue = on && !top && left;
            leds.colors[static_cast<size_t>(y) * leds.width + x] = Lit(red, green, blue);
        }
    }
}

// Grey-level packing: 24 planes of a bit per pixel, red bit 7 first and
// blue bit 0 last, one stream without padding between the planes.
void ReadGreyLevels(const BitReader& bits, LedGrid& leds)
{
    const size_t count = static_cast<size_t>(leds.width) * leds.height;
    for (size_t i = 0; i < count; ++i) {
        int channels[3] = { 0, 0, 0 };
        for (int plane = 0; plane < 24; ++plane) {
            // Pixel i of plane p is bit p * count + i; plane 9, for example, sets green with the
            // mask 0x40.
            if (bits.Bit(plane * count + i)) {
                channels[plane / 8] |= 0x80 >> (plane % 8);
            }
        }
        leds.colors[i] = qRgb(channels[0], channels[1], channels[2]);
    }
}

// The display pixel where LED `index` of a row of LEDs starts.
int CellEdge(int index, int zoom, int ledsPerPixel)
{
    // Integer division shares `zoom` display pixels among the LEDs of a pixel: zoom 5 with 2 LEDs
    // gives edges 0, 2 and 5, so the cells are 2 and 3 wide.
    return index * zoom / ledsPerPixel;
}

// Dots of the cell sizes one view uses (at most two per side), one byte
// per display pixel.
class DotCache {
public:
    // A linear search is enough for the few sizes one view uses. The reference stays valid only
    // until a later call adds an entry.
    const std::vector<uint8_t>& Dot(int width, int height)
    {
        for (const Entry& e : entries_) {
            if (e.width == width && e.height == height) {
                return e.dot;
            }
        }
        // Copied into bytes so that rows can be read through a pointer.
        const std::vector<bool> dot = LedDot(width, height);
        entries_.push_back({ width, height, std::vector<uint8_t>(dot.begin(), dot.end()) });
        return entries_.back().dot;
    }

private:
    struct Entry {
        int width;
        int height;
        std::vector<uint8_t> dot;
    };
    std::vector<Entry> entries_;
};

} // namespace

LedGrid ReadBackLeds(const QImage& pixels, PackFormat format)
{
    LedGrid leds;
    // A null image gives an empty grid.
    if (pixels.isNull()) {
        return leds;
    }
    const QImage image
        = pixels.format() == QImage::Format_RGB32 ? pixels : pixels.convertToFormat(QImage::Format_RGB32);
    // One frame is one page.
    format.pageHeight = image.height();
    std::vector<uint8_t> packed;
    PackPixels(reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(), format,
        packed, 1);
    const scanmode::Packing packing = scanmode::PackingOf(format.scanMode);
    // Sub-pixel packing turns each pixel into a 2 x 2 block of LEDs.
    leds.ledsPerPixel = packing == scanmode::Packing::SubPixels ? 2 : 1;
    leds.width = image.width() * leds.ledsPerPixel;
    leds.height = image.height() * leds.ledsPerPixel;
    // All LEDs start dark (0) before a reader fills them in.
    leds.colors.assign(static_cast<size_t>(leds.width) * leds.height, 0);
    const BitReader bits(packed);
    switch (packing) {
    case scanmode::Packing::Planes:
        ReadPlanes(bits, format.colors, leds);
        break;
    case scanmode::Packing::SubPixels:
        ReadSubPixels(bits, leds);
        break;
    case scanmode::Packing::GreyLevels:
        ReadGreyLevels(bits, leds);
        break;
    }
    return leds;
}

std::vector<bool> LedDot(int width, int height)
{
    // Negative sizes give an empty dot.
    std::vector<bool> dot(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), false);
    const int side = std::min(width, height);
    if (side <= 0) {
        return dot;
    }
    // The dot is sized by the shorter side and placed at the top left, leaving the gap on the
    // right and at the bottom. Side 10 gives gap 2 and radius 4, so a pixel is lit when its centre
    // is within 4 of (4, 4); side 1 has no gap.
    const int gap = side < 2 ? 0 : std::max(1, side / 5);
    const double diameter = side - gap;
    const double radius = diameter / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            dot[static_cast<size_t>(y) * width + x] = dx * dx + dy * dy <= radius * radius;
        }
    }
    return dot;
}

void PaintLeds(QImage& target, QPoint at, const LedGrid& leds, int zoom, const QRect& part)
{
    // Rows are written as QRgb, so the target must be RGB32.
    if (target.format() != QImage::Format_RGB32) {
        target = target.convertToFormat(QImage::Format_RGB32);
    }
    const int n = leds.ledsPerPixel;
    // The rectangle is in image pixels; a null `part` paints them all.
    QRect pixels(0, 0, leds.width / n, leds.height / n);
    if (!part.isNull()) {
        pixels = pixels.intersected(part);
    }
    DotCache dots;
    for (int ly = pixels.top() * n; ly < (pixels.bottom() + 1) * n; ++ly) {
        const int top = at.y() + CellEdge(ly, zoom, n);
        const int cellHeight = CellEdge(ly + 1, zoom, n) - CellEdge(ly, zoom, n);
        const QRgb* colors = leds.colors.data() + static_cast<size_t>(ly) * leds.width;
        // Cell rows above or below the target are skipped; columns are clipped by `from` and `to`
        // below.
        for (int y = std::max(0, -top); y < cellHeight && top + y < target.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(target.scanLine(top + y));
            for (int lx = pixels.left() * n; lx < (pixels.right() + 1) * n; ++lx) {
                const int left = at.x() + CellEdge(lx, zoom, n);
                const int cellWidth = CellEdge(lx + 1, zoom, n) - CellEdge(lx, zoom, n);
                const uint8_t* dot
                    = dots.Dot(cellWidth, cellHeight).data() + static_cast<size_t>(y) * cellWidth;
                // An LED whose RGB is black is drawn in kLedDark, so an unlit LED still shows on
                // the board.
                const QRgb shown = (colors[lx] & 0xFFFFFFu) == 0 ? kLedDark : colors[lx];
                const int from = std::max(0, -left);
                const int to = std::min(cellWidth, target.width() - left);
                for (int x = from; x < to; ++x) {
                    row[left + x] = dot[x] != 0 ? shown : kLedBoard;
                }
            }
        }
    }
}

void CopyLeds(const LedGrid& from, const QRect& part, LedGrid& to, QPoint at)
{
    const int n = from.ledsPerPixel;
    // Grids of different densities are left unchanged.
    if (n != to.ledsPerPixel) {
        return;
    }
    const QRect source = QRect(0, 0, from.width / n, from.height / n).intersected(part);
    const QRect target = source.translated(at).intersected(QRect(0, 0, to.width / n, to.height / n));
    // `copied` is the part of `part` that lands inside `to`: `part` (0, 0, 4, 4) moved to (2, 0)
    // in a grid 5 pixels wide gives (0, 0, 3, 4).
    const QRect copied = target.translated(-at);
    for (int ly = copied.top() * n; ly < (copied.bottom() + 1) * n; ++ly) {
        const QRgb* in = from.colors.data() + static_cast<size_t>(ly) * from.width + copied.left() * n;
        // The destination row and column are offset by `at`, counted in LEDs (times n).
        QRgb* out = to.colors.data() + static_cast<size_t>(ly + at.y() * n) * to.width
            + (copied.left() + at.x()) * n;
        std::copy_n(in, copied.width() * n, out);
    }
}

QImage RenderLedView(const QImage& pixels, const PackFormat& format, int zoom)
{
    zoom = std::max(zoom, 1);
    QImage view(pixels.width() * zoom, pixels.height() * zoom, QImage::Format_RGB32);
    // The image is null when it is empty or cannot be allocated.
    if (view.isNull()) {
        return view;
    }
    view.fill(kLedBoard);
    PaintLeds(view, QPoint(0, 0), ReadBackLeds(pixels, format), zoom);
    return view;
}

LedViewFunction LedViewFor(const CScreenInfo& screen)
{
    PackFormat format;
    format.colors = screen.Colors;
    format.scanMode = screen.ScanMode;
    // The format is captured by value, so the function keeps the screen's colours and scan mode as
    // they were when LedViewFor was called.
    return
        [format](const QImage& screenPixels, int zoom) { return RenderLedView(screenPixels, format, zoom); };
}

QImage ScalePixels(const QImage& pixels, int zoom)
{
    zoom = std::max(zoom, 1);
    const QImage source
        = pixels.format() == QImage::Format_RGB32 ? pixels : pixels.convertToFormat(QImage::Format_RGB32);
    QImage scaled(source.width() * zoom, source.height() * zoom, QImage::Format_RGB32);
    if (scaled.isNull()) {
        return scaled;
    }
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(scaled.scanLine(y * zoom));
        for (int x = 0; x < source.width(); ++x) {
            std::fill_n(out + x * zoom, zoom, in[x]);
        }
        for (int r = 1; r < zoom; ++r) {
            std::copy_n(out, scaled.width(), reinterpret_cast<QRgb*>(scaled.scanLine(y * zoom + r)));
        }
    }
    return scaled;
}

} // namespace kavet
