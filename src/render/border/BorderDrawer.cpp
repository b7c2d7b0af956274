/*
 * Draws a program's border and turns it into controller data. PrepareStrips picks the catalogue
 * entry, makes four black strips Steps × pattern length longer than the screen, and repeats the
 * shape's pieces along them. It then sets the starting offsets by Style. AdvanceBorder moves those
 * offsets on each canvas tick, or toggles visibility, and Compose reads each strip from its offset
 * onto a screen bitmap. AppendBorderData prepares strips only one pattern long, cuts one pattern
 * from each side and packs the pieces into bit lists, one byte per eight bits.
 */
#include "render/border/BorderDrawer.h"

#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ScanMode.h"

namespace kavet {

namespace {

// The size_t product keeps a large width × height from overflowing int.
StripBitmap BlackStrip(int width, int height)
{
    StripBitmap strip;
    strip.width = width;
    strip.height = height;
    strip.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return strip;
}

// Repeats one piece of the shape along a strip from position 0.
void DrawPiece(StripBitmap& strip, BorderSide side, const BorderEntry& entry)
{
    const std::vector<QString> lines = BorderCatalogue::Piece(entry.shape, side, entry.height);
    const bool horizontal = side == kTop || side == kBottom;
    const int along = horizontal ? strip.width : strip.height;
    // Only as many lines as the piece has, and as the strip is thick, are drawn.
    const int across = std::min<int>(horizontal ? strip.height : strip.width, static_cast<int>(lines.size()));
    for (int line = 0; line < across; ++line) {
        const QString& pattern = lines[line];
        for (int pos = 0; pos < along; ++pos) {
            // The pattern is read modulo its length so it repeats along the strip. On an
            // 8-character row, position 9 reads character 1.
            const uint32_t rgb = BorderCatalogue::LetterColor(pattern[pos % pattern.size()], entry.color);
            if (horizontal) {
                strip.Set(pos, line, rgb);
            } else {
                strip.Set(line, pos, rgb);
            }
        }
    }
}

// Keeps an offset within 0..span inclusive, jumping across the ends. With span 16, stepping 0 by
// -2 gives 16, and stepping 16 by +2 gives 0.
int Wrap(int offset, int span)
{
    if (offset < 0) {
        return span;
    }
    return offset > span ? 0 : offset;
}

// Collects bits eight to a byte, the first in bit 7.
class BitList {
public:
    void Add(bool bit)
    {
        // The newest bit goes into bit 0, so after eight adds the first bit sits in bit 7. Bits
        // after the last full byte stay in current_ and never reach `bytes`.
        current_ = static_cast<uint8_t>((current_ << 1) | (bit ? 1 : 0));
        if (++count_ == 8) {
            bytes.push_back(current_);
            current_ = 0;
            count_ = 0;
        }
    }
    std::vector<uint8_t> bytes;

private:
    uint8_t current_ = 0;
    int count_ = 0;
};

bool Lit(uint32_t rgb, int shift)
{
    // A channel counts as lit only when it is above 1, so the values 0 and 1 both stay dark.
    return ((rgb >> shift) & 0xFF) > 1;
}

// Packs one piece: every pixel into the red, green and blue lists, or on
// sub-pixel screens as a 2 x 2 sub-pixel block into the red list alone.
void PackPiece(const StripBitmap& piece, bool subPixel, std::array<BitList, 3>& lists)
{
    // Ordinary screens get one bit per pixel in each colour list, row by row, left to right.
    if (!subPixel) {
        for (uint32_t rgb : piece.pixels) {
            lists[0].Add(Lit(rgb, 0));
            lists[1].Add(Lit(rgb, 8));
            lists[2].Add(Lit(rgb, 16));
        }
        return;
    }
    // Each pixel row is sent as two half-rows of 2 × width bits. The first half-row holds red then
    // green for each pixel, the second blue then red. Each half-row is padded with zeros to a
    // multiple of 8, so width 3 gives 6 bits plus 2 padding bits.
    const int gridWidth = 2 * piece.width;
    const int padded = (gridWidth + 7) / 8 * 8;
    for (int y = 0; y < piece.height; ++y) {
        for (int half = 0; half < 2; ++half) {
            for (int x = 0; x < piece.width; ++x) {
                const uint32_t rgb = piece.At(x, y);
                lists[0].Add(Lit(rgb, half == 0 ? 0 : 16));
                lists[0].Add(Lit(rgb, half == 0 ? 8 : 0));
            }
            for (int pad = gridWidth; pad < padded; ++pad) {
                lists[0].Add(false);
            }
        }
    }
}

// The part of a strip that is sent: L x H of a horizontal strip, or the H
// columns of a vertical strip placed in a black piece 8 / k wide.
StripBitmap CutPiece(const StripBitmap& strip, BorderSide side, int length, int height, int k)
{
    // A horizontal piece is the first `length` columns of the strip, `height` rows deep.
    if (side == kTop || side == kBottom) {
        StripBitmap piece = BlackStrip(length, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < length; ++x) {
                piece.Set(x, y, strip.At(x, y));
            }
        }
        return piece;
    }
    // A vertical piece is 8 / k columns wide. Left strips sit at its left edge; right strips end
    // at its right edge. With k 1 and height 3, the right columns land at 5–7. The loop condition
    // keeps every write inside the piece.
    const int width = 8 / k;
    StripBitmap piece = BlackStrip(width, length);
    const int first = side == kLeft ? 0 : width - height;
    for (int y = 0; y < length; ++y) {
        for (int c = 0; c < height && first + c >= 0 && first + c < width; ++c) {
            piece.Set(first + c, y, strip.At(c, y));
        }
    }
    return piece;
}

} // namespace

bool BorderDrawer::PrepareStrips(
    const CProgramInfo& program, const CScreenInfo& screen, int screenWidth, int screenHeight)
{
    // A hidden border leaves the strips and offsets as they were.
    if (!program.Show) {
        return false;
    }
    const BorderEntry& entry = BorderCatalogue::EntryFor(screen, program.Border);
    // The extra span lets an offset move up to span while a full screen's length can still be
    // read. With Steps 2 and length 8, span is 16, so a 64-wide screen gets top and bottom strips
    // 80 long.
    const int span = program.Steps * entry.patternLength;
    const int a = screenWidth + span;
    const int b = screenHeight + span;
    strips_[kTop] = BlackStrip(a, entry.height);
    strips_[kBottom] = BlackStrip(a, entry.height);
    strips_[kLeft] = BlackStrip(entry.height, b);
    strips_[kRight] = BlackStrip(entry.height, b);
    for (int side = 0; side < 4; ++side) {
        DrawPiece(strips_[side], static_cast<BorderSide>(side), entry);
    }
    // With Steps 0 the strips are drawn but the offsets keep their values. Returning false makes
    // AppendBorderData append nothing.
    if (program.Steps == 0) {
        return false;
    }
    // Each offset starts at the end it moves away from. Style 2 moves top and right up from 0 and
    // bottom and left down from span; every other style does the opposite.
    offsets_ = program.Style == 2 ? std::array<int, 4> { 0, span, span, 0 }
                                  : std::array<int, 4> { span, 0, 0, span };
    return true;
}

StripBitmap BorderDrawer::Compose(int width, int height) const
{
    // Negative sizes become an empty bitmap.
    StripBitmap screen = BlackStrip(std::max(0, width), std::max(0, height));
    // Copies `strip` at screen position (x0, y0); along the strip it starts
    // at `offset`.
    const auto paint = [&screen](const StripBitmap& strip, bool horizontal, int offset, int x0, int y0) {
        const int across = horizontal ? strip.height : strip.width;
        const int along = horizontal ? screen.width : screen.height;
        for (int a = 0; a < along; ++a) {
            for (int c = 0; c < across; ++c) {
                const int sx = horizontal ? offset + a : c;
                const int sy = horizontal ? c : offset + a;
                const int x = horizontal ? a : x0 + c;
                const int y = horizontal ? y0 + c : a;
                // Pixels past a strip's end or outside the screen are skipped. A screen larger
                // than the one the strips were prepared for is left black there.
                if (sx < strip.width && sy < strip.height && x >= 0 && x < screen.width && y >= 0
                    && y < screen.height) {
                    screen.Set(x, y, strip.At(sx, sy));
                }
            }
        }
    };
    // Later strips overwrite earlier ones in the corners, so the right strip wins at both right
    // corners and the top strip wins at the top left.
    paint(strips_[kBottom], true, offsets_[kBottom], 0, height - strips_[kBottom].height);
    paint(strips_[kLeft], false, offsets_[kLeft], 0, 0);
    paint(strips_[kTop], true, offsets_[kTop], 0, 0);
    paint(strips_[kRight], false, offsets_[kRight], width - strips_[kRight].width, 0);
    return screen;
}

void BorderDrawer::AdvanceBorder(const CProgramInfo& program)
{
    // The span here comes from the program's patternLength, not from the catalogue entry.
    const int span = program.Steps * program.patternLength;
    const int step = program.Steps;
    switch (program.Style) {
    case 1:
    case 2: {
        // Style 1 moves top and right toward 0 and bottom and left toward span; Style 2 reverses
        // every direction. Style 3 only toggles visibility, and any other style does nothing.
        const int sign = program.Style == 1 ? 1 : -1;
        offsets_[kTop] = Wrap(offsets_[kTop] - sign * step, span);
        offsets_[kRight] = Wrap(offsets_[kRight] - sign * step, span);
        offsets_[kBottom] = Wrap(offsets_[kBottom] + sign * step, span);
        offsets_[kLeft] = Wrap(offsets_[kLeft] + sign * step, span);
        break;
    }
    case 3:
        visible_ = !visible_;
        break;
    default:
        break;
    }
}

void BorderDrawer::ResetOffsets(const CProgramInfo& program)
{
    // Whatever the style, top and right return to one pattern length and bottom and left to 0.
    offsets_ = { program.patternLength, 0, 0, program.patternLength };
}

int AppendBorderData(std::vector<uint8_t>& out, const CProgramInfo& program, const CScreenInfo& screen)
{
    BorderDrawer drawer;
    const BorderEntry& entry = BorderCatalogue::EntryFor(screen, program.Border);
    // The pieces come from the start of each strip, so a strip of one
    // pattern length is enough to cut them from.
    if (!drawer.PrepareStrips(program, screen, entry.patternLength, entry.patternLength)) {
        return 0;
    }
    const bool subPixel = scanmode::IsSubPixel(screen.ScanMode);
    const int k = scanmode::PixelScale(screen.ScanMode);
    std::array<BitList, 3> lists;
    for (int side = 0; side < 4; ++side) {
        const StripBitmap piece = CutPiece(drawer.Strip(static_cast<BorderSide>(side)),
            static_cast<BorderSide>(side), entry.patternLength, entry.height, k);
        PackPiece(piece, subPixel, lists);
    }
    out.insert(out.end(), lists[0].bytes.begin(), lists[0].bytes.end());
    // The red list is always sent. The green list follows when Colors is at least 1, and the blue
    // list only when Colors is 2. On sub-pixel screens the red list already holds every sub-pixel,
    // so it is sent alone.
    if (!subPixel && screen.Colors >= 1) {
        out.insert(out.end(), lists[1].bytes.begin(), lists[1].bytes.end());
    }
    if (!subPixel && screen.Colors == 2) {
        out.insert(out.end(), lists[2].bytes.begin(), lists[2].bytes.end());
    }
    // This is the whole length of `out`, including any bytes it held before the call.
    return static_cast<int>(out.size());
}

} // namespace kavet
