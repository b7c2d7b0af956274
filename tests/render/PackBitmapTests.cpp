/*
 * Checks PackPixels, PackedSize and PackBitmap against worked byte examples, a grey-level case
 * whose planes share bytes, and a plain pixel-by-pixel reference packer. Every selectable kernel
 * set is compared with that reference, and a null surface is checked to give nothing. Screen,
 * Picture and Paged build the formats. ReferencePack spells out the rules. Each channel passes a
 * threshold to become one bit. Planes follow in red, green, blue order, and bits fill bytes from
 * the top bit down, with trailing bits dropped. Planes are interleaved page by page unless the
 * content packs whole. Scan mode 16 emits eight bit planes per channel.
 */
#include "render/Color.h"
#include "render/PackBitmap.h"
#include "render/Surface.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kavet {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t Px(Rgb c)
{
    return ToPixel(c);
}
// Opaque black: every channel is zero, so the pixel is unlit in every plane.
constexpr uint32_t kDark = 0xFF000000u;

// One worked example. allPlanes set to 0 packs only the red plane, as the
// RedPlaneOnlyWhenNotAllPlanes case shows.
struct PackCase {
    std::string name;
    int width;
    int height;
    std::vector<uint32_t> pixels; // missing pixels are black
    PackFormat format;
    int allPlanes;
    Bytes expected;
};

std::ostream& operator<<(std::ostream& os, const PackCase& c)
{
    return os << c.name;
}

// A text-kind format. colors is the plane count minus one, so 0 gives red only and 2 gives red,
// green and blue. scanMode 15 and 16 are the modes used below for the sub-pixel and grey-level
// cases.
PackFormat Screen(int colors, int scanMode = 1)
{
    PackFormat f;
    f.colors = colors;
    f.scanMode = scanMode;
    f.kind = 2;
    f.effect = 1;
    return f;
}

// Kind 4 switches to the picture threshold, where lit means above 128; invert flips that.
PackFormat Picture(bool invert)
{
    PackFormat f = Screen(0);
    f.kind = 4;
    f.invert = invert;
    return f;
}

// Two planes, with pages pageHeight rows tall.
PackFormat Paged(int effect, int pageHeight)
{
    PackFormat f = Screen(1);
    f.effect = effect;
    f.pageHeight = pageHeight;
    return f;
}

class PackExamples : public testing::TestWithParam<PackCase> { };

TEST_P(PackExamples, PacksToTheExpectedBytes)
{
    const PackCase& c = GetParam();
    // Pixels the case does not list stay dark.
    std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, kDark);
    std::copy(c.pixels.begin(), c.pixels.end(), pixels.begin());
    Bytes out { 0xEE }; // replaced, not appended to
    const int n = PackPixels(pixels.data(), c.width, c.height, c.format, out, c.allPlanes);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(n, static_cast<int>(out.size()));
    // PackedSize must predict the exact byte count without packing.
    EXPECT_EQ(PackedSize(c.width, c.height, c.format, c.allPlanes), out.size());
}

// Page k of a two-page 8 x 2 bitmap (page height 1): red page 0 lit in its
// first pixel, green page 0 dark, red page 1 in its last pixel, green page 1
// in its first.
std::vector<uint32_t> TwoPages()
{
    // Row 0 is page 0 and row 1 is page 1: p[0] is page 0's first pixel, p[8] is page 1's first,
    // and p[15] is page 1's last.
    std::vector<uint32_t> p(16, kDark);
    p[0] = Px(kRed);
    p[8] = Px(kGreen);
    p[15] = Px(kRed);
    return p;
}

// 8 x 1 with grey values for the grey-level example.
std::vector<uint32_t> GreyRow()
{
    std::vector<uint32_t> p(8, kDark);
    p[0] = Px(MakeRgb(0x80, 0, 0));
    return p;
}

INSTANTIATE_TEST_SUITE_P(Render, PackExamples,
    testing::Values(
        PackCase { "TwoColoursRedPlaneFirst", 16, 1, { Px(kRed) }, Screen(1), 1, { 0x80, 0x00, 0x00, 0x00 } },
        PackCase { "YellowLightsRedAndGreen", 8, 1, { Px(kYellow) }, Screen(1), 1, { 0x80, 0x80 } },
        PackCase { "YellowOnOneColour", 8, 1, { Px(kYellow) }, Screen(0), 1, { 0x80 } },
        PackCase { "ThreeColoursBluePlaneLast", 8, 1, { Px(kBlue), Px(kWhite) }, Screen(2), 1, { 0x40, 0x40, 0xC0 } },
        PackCase { "RedPlaneOnlyWhenNotAllPlanes", 8, 1, { Px(kWhite) }, Screen(2), 0, { 0x80 } },
        PackCase { "TextValue1Dark2Lit", 8, 1, { Px(MakeRgb(1, 0, 0)), Px(MakeRgb(2, 0, 0)) }, Screen(0), 1, { 0x40 } },
        PackCase { "Picture128Dark129Lit", 8, 1, { Px(MakeRgb(128, 0, 0)), Px(MakeRgb(129, 0, 0)) }, Picture(false), 1,
            { 0x40 } },
        PackCase { "InvertedPicture128Lit129Dark", 8, 1, { Px(MakeRgb(128, 0, 0)), Px(MakeRgb(129, 0, 0)) },
            Picture(true), 1, { 0xBF } },
        PackCase { "InvertOnlyForPictures", 8, 1, { Px(MakeRgb(128, 0, 0)) }, [] {
                      PackFormat f = Screen(0);
                      f.invert = true;
                      return f;
                  }(),
            1, { 0x80 } },
        PackCase { "PageByPageR0G0R1G1", 8, 2, TwoPages(), Paged(1, 1), 1, { 0x80, 0x00, 0x01, 0x80 } },
        PackCase { "MovingEffectWholeR0R1G0G1", 8, 2, TwoPages(), Paged(19, 1), 1, { 0x80, 0x01, 0x00, 0x80 } },
        PackCase { "ClockKindsWhole", 8, 2, TwoPages(), [] {
                      PackFormat f = Paged(1, 1);
                      f.kind = 6;
                      return f;
                  }(),
            1, { 0x80, 0x01, 0x00, 0x80 } },
        PackCase { "BitmapLowerThanAPagePacksWhole", 8, 2, TwoPages(), Paged(1, 5), 1, { 0x80, 0x01, 0x00, 0x80 } },
        PackCase { "TrailingPixelsDropped", 12, 1, { Px(kRed), kDark, kDark, kDark, kDark, kDark, kDark, kDark, Px(kRed) },
            Screen(1), 1, { 0x80, 0x00 } },
        PackCase { "FewerThanEightPixelsGiveNothing", 7, 1, { Px(kRed) }, Screen(0), 1, {} },
        PackCase { "SubPixelEightByOne", 8, 1, { Px(kWhite), Px(kRed) }, Screen(0, 15), 1,
            { 0xE0, 0x00, 0xD0, 0x00 } },
        PackCase { "SubPixelRowsPadToBytes", 3, 1, { Px(kGreen), Px(kBlue), Px(kRed) }, Screen(0, 15), 1,
            { 0x48, 0x24 } },
        PackCase { "GreyLevelRed0x80", 8, 1, GreyRow(), Screen(0, 16), 1, Bytes { 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        PackCase { "GreyLevelNoWholePageIsEmpty", 8, 1, GreyRow(), [] {
                      PackFormat f = Screen(0, 16);
                      f.pageHeight = 2;
                      return f;
                  }(),
            1, {} }),
    [](const testing::TestParamInfo<PackCase>& info) { return info.param.name; });

// A pixel count that is not a multiple of 8 shifts the grey planes that
// follow: 4 pixels per plane, so two planes share a byte.
TEST(PackGreyLevels, CarriesBitsAcrossPlanes)
{
    std::vector<uint32_t> pixels(4, kDark);
    pixels[0] = Px(MakeRgb(0xFF, 0x01, 0x80)); // red all bits, green bit 0, blue bit 7
    Bytes out;
    PackPixels(pixels.data(), 4, 1, Screen(0, 16), out, 1);
    // 24 planes of 4 bits = 12 bytes; each red plane is 1000.
    const Bytes expected { 0x88, 0x88, 0x88, 0x88, 0x00, 0x00, 0x00, 0x08, 0x80, 0x00, 0x00, 0x00 };
    EXPECT_EQ(out, expected);
}

// A plain reading of the packing rules, pixel by pixel, to check the fast
// packers on sizes whose pixel counts are not multiples of 16.
Bytes ReferencePack(const std::vector<uint32_t>& px, int w, int h, const PackFormat& f)
{
    // Picture kinds 4 and 8 light above 128, flipped by invert; every other kind lights above 1.
    auto lit = [&](int v) {
        const bool picture = f.kind == 4 || f.kind == 8;
        return picture ? ((v > 128) != f.invert) : v > 1;
    };
    // Channel 0 is red at bits 16 to 23, channel 1 is green and channel 2 is blue.
    auto channel = [](uint32_t p, int c) { return static_cast<int>((p >> (16 - 8 * c)) & 0xFF); };
    std::vector<int> bits;
    // Packs the collected bits from the top bit down, dropping a final group shorter than 8.
    auto flush = [&bits] {
        Bytes out;
        for (size_t i = 0; i + 8 <= bits.size(); i += 8) {
            uint8_t b = 0;
            for (size_t j = 0; j < 8; ++j) {
                b = static_cast<uint8_t>((b << 1) | bits[i + j]);
            }
            out.push_back(b);
        }
        return out;
    };
    if (f.scanMode == 16) {
        // Grey mode packs one page when there is no page height, when the effect moves, or when
        // the effect code is 25 or above.
        const bool onePage = f.pageHeight <= 0 || IsMovingEffect(f.effect) || f.effect >= 25;
        const int pages = onePage ? 1 : h / f.pageHeight;
        const int rows = onePage ? h : f.pageHeight;
        for (int page = 0; page < pages; ++page) {
            for (int c = 0; c < 3; ++c) {
                for (int bit = 7; bit >= 0; --bit) {
                    // Bits run on from plane to plane with no byte alignment, which is what lets
                    // two planes share a byte.
                    for (int i = 0; i < w * rows; ++i) {
                        bits.push_back((channel(px[page * w * rows + i], c) >> bit) & 1);
                    }
                }
            }
        }
        return flush();
    }
    const int planes = f.colors + 1;
    std::vector<Bytes> planeBytes;
    for (int c = 0; c < planes; ++c) {
        bits.clear();
        for (uint32_t p : px) {
            bits.push_back(lit(channel(p, c)) ? 1 : 0);
        }
        planeBytes.push_back(flush());
    }
    // Page by page (red page 0, green page 0, ...) unless the content is one strip.
    const bool whole = IsMovingEffect(f.effect) || f.kind >= 6;
    const int pages = f.pageHeight > 0 ? h / f.pageHeight : 1;
    // The max keeps the division defined when the page height exceeds the bitmap and the page
    // count is 0.
    const size_t pageSize = planeBytes[0].size() / std::max(pages, 1);
    Bytes out;
    for (int page = 0; page < (whole || pages < 2 ? 1 : pages); ++page) {
        for (const Bytes& plane : planeBytes) {
            const auto first = plane.begin() + (whole || pages < 2 ? 0 : page * pageSize);
            out.insert(out.end(), first, whole || pages < 2 ? plane.end() : first + pageSize);
        }
    }
    return out;
}

TEST(PackPlanes, FastPackersMatchAPlainReading)
{
    for (PackKernelSet kernels :
        { PackKernelSet::Avx512, PackKernelSet::Avx2, PackKernelSet::Ssse3, PackKernelSet::Plain }) {
        UsePackKernels(kernels);
        // A fixed seed makes every kernel set see the same pixels.
        std::mt19937 random(7);
        struct Size2 {
            int w;
            int h;
        };
        for (Size2 size : { Size2 { 1, 1 }, Size2 { 13, 3 }, Size2 { 31, 7 }, Size2 { 64, 5 },
                 Size2 { 129, 9 }, Size2 { 48, 6 }, Size2 { 40, 8 } }) {
            std::vector<uint32_t> px(static_cast<size_t>(size.w) * size.h);
            for (uint32_t& p : px) {
                // Values around both thresholds.
                const uint32_t pick[]
                    = { 0, 1, 2, 127, 128, 129, 255, static_cast<uint32_t>(random() & 0xFF) };
                p = 0xFF000000u | (pick[random() % 8] << 16) | (pick[random() % 8] << 8) | pick[random() % 8];
            }
            PackFormat greyPages = Screen(0, 16);
            greyPages.pageHeight = 2;
            for (PackFormat f : { Screen(2), Picture(false), Picture(true), Screen(0, 16), greyPages,
                     Paged(19, 1), Paged(1, 2), Paged(1, 4), Paged(1, 3) }) {
                for (int colors : { 1, 2 }) {
                    // Grey mode keeps colors at 0; the other formats are tried with both two and
                    // three planes.
                    f.colors = f.scanMode == 16 ? 0 : colors;
                    Bytes out;
                    PackPixels(px.data(), size.w, size.h, f, out, 1);
                    EXPECT_EQ(PackedSize(size.w, size.h, f, 1), out.size());
                    EXPECT_EQ(out, ReferencePack(px, size.w, size.h, f))
                        << size.w << "x" << size.h << " kind " << f.kind << " scan " << f.scanMode
                        << " kernel set " << static_cast<int>(kernels) << " colours " << f.colors
                        << " page height " << f.pageHeight;
                }
            }
        }
    }
    // Restores the best kernel set so that later tests run with it.
    UsePackKernels(PackKernelSet::Best);
}

TEST(PackBitmap, NullSurfaceGivesNothing)
{
    // A default-constructed surface is null: packing it returns 0 and empties the output rather
    // than leaving its old bytes.
    CSurface none;
    Bytes out { 1, 2 };
    EXPECT_EQ(PackBitmap(none, Screen(1), out, 1), 0);
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace kavet
