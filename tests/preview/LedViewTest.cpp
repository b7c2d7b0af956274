/*
 * Checks the LED preview against the packed bytes. A picture is packed with PackPixels, and each
 * pixel's colour is read back from the packed bits by hand. That colour is drawn as a round dot,
 * and the result is compared pixel by pixel with what RenderLedView, ReadBackLeds and LedViewFor
 * produce. The helpers build a patterned sample, read single bits, build the expected view and
 * report at most five differing pixels. The tests cover two-colour plane packing, grey levels,
 * pixels the packing drops, sub-pixel screens, the dot shape and the screen adapter.
 */
#include "preview/LedView.h"

#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "model/ScanMode.h"
#include "render/PackBitmap.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kavet;

namespace {

// A picture of every kind of pixel the packings tell apart: pure and mixed
// colours, values at the text threshold (1 dark, 2 lit) and grey levels.
QImage Sample(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb palette[] = { qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0),
        qRgb(0, 0, 255), qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(0x80, 0x41, 0x07), qRgb(255, 255, 255),
        qRgb(0x13, 0xC8, 0x5E) };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The index (x * 7 + y * 3) % 10 walks the palette so that neighbouring pixels differ:
            // pixel (1, 0) takes entry 7, and pixel (0, 1) takes entry 3.
            image.setPixel(x, y, palette[(x * 7 + y * 3) % 10]);
        }
    }
    return image;
}

bool BitAt(const std::vector<uint8_t>& bytes, size_t bit)
{
    // Bits are read most significant first within each byte, so bit 9 is mask 0x40 of byte 1. A
    // bit past the end reads as 0, so a pixel the packing did not send comes out dark.
    return bit / 8 < bytes.size() && ((bytes[bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

// The expected view: each pixel's colour taken from the packed bytes by
// `colorOf`, drawn as the dot of a zoom x zoom cell.
template<class ColorOf> QImage ExpectedView(int width, int height, int zoom, ColorOf colorOf)
{
    QImage view(width * zoom, height * zoom, QImage::Format_RGB32);
    const std::vector<bool> dot = LedDot(zoom, zoom);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // colorOf receives the row-major pixel index, the same index the packed planes use.
            QRgb color = colorOf(static_cast<size_t>(y) * width + x);
            // Only the RGB bits are tested because qRgb sets the alpha byte. A colour that reads
            // back as black is drawn as an unlit LED.
            if ((color & 0xFFFFFF) == 0) {
                color = kLedDark;
            }
            for (int dy = 0; dy < zoom; ++dy) {
                for (int dx = 0; dx < zoom; ++dx) {
                    // Each pixel becomes a zoom x zoom cell. The dot's positions take the colour,
                    // and the rest of the cell takes the board colour.
                    view.setPixel(x * zoom + dx, y * zoom + dy, dot[dy * zoom + dx] ? color : kLedBoard);
                }
            }
        }
    }
    return view;
}

void ExpectSameImages(const QImage& actual, const QImage& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    int differences = 0;
    // Stops after five mismatches, so a wholly wrong image still gives a short report.
    for (int y = 0; y < expected.height() && differences < 5; ++y) {
        for (int x = 0; x < expected.width() && differences < 5; ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << actual.pixel(x, y)
                              << " instead of " << expected.pixel(x, y);
                ++differences;
            }
        }
    }
}

std::vector<uint8_t> Packed(const QImage& image, const PackFormat& format)
{
    std::vector<uint8_t> out;
    // Format_RGB32 stores one 32-bit word per pixel with no row padding, so the buffer is width *
    // height words in row order.
    PackPixels(
        reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(), format, out, 1);
    return out;
}

TEST(LedViewTest, TwoColourScreenShowsTheRedAndGreenPlanesAsPacked)
{
    const QImage image = Sample(16, 4);
    PackFormat format;
    format.colors = 1;
    format.pageHeight = 4;
    const std::vector<uint8_t> bytes = Packed(image, format);
    // Two planes of one bit per pixel: 2 * 64 bits = 16 bytes.
    ASSERT_EQ(bytes.size(), 2u * 16 * 4 / 8);
    // The green plane starts one plane, 64 bits, after the red one.
    const size_t plane = 16 * 4;
    const QImage expected = ExpectedView(16, 4, 4,
        [&](size_t i) { return qRgb(BitAt(bytes, i) ? 255 : 0, BitAt(bytes, plane + i) ? 255 : 0, 0); });
    ExpectSameImages(RenderLedView(image, format, 4), expected);
    // Blue is not a plane of the screen, and a value of 1 is below the threshold.
    const QImage view = RenderLedView(image, format, 4);
    // Pixel (2, 0) has palette index 14 % 10 = 4, which is pure blue. View point (9, 1) lies in
    // its 4 x 4 cell.
    EXPECT_EQ(view.pixel(2 * 4 + 1, 1), kLedDark) << "pure blue pixel (2, 0)";
}

TEST(LedViewTest, GreyLevelScreenShowsTheLevelsAsPacked)
{
    const QImage image = Sample(8, 3);
    PackFormat format;
    format.scanMode = scanmode::kGreyLevel;
    format.kind = 4;
    format.effect = 1;
    format.pageHeight = 3;
    const std::vector<uint8_t> bytes = Packed(image, format);
    // Grey-level packing takes 24 bits per pixel: 24 * 24 pixels / 8 = 72 bytes.
    ASSERT_EQ(bytes.size(), 24u * 8 * 3 / 8);
    const size_t count = 8 * 3;
    const QImage expected = ExpectedView(8, 3, 5, [&](size_t i) {
        int c[3] = { 0, 0, 0 };
        for (int channel = 0; channel < 3; ++channel) {
            for (int bit = 0; bit < 8; ++bit) {
                // Each channel's 8 bits lie in 8 planes of `count` bits, most significant first.
                // Plane channel * 8 + bit holds that bit of pixel i; for example, blue's top bit
                // of pixel 0 is at 16 * 24 = 384.
                c[channel] = c[channel] * 2 + (BitAt(bytes, (channel * 8 + bit) * count + i) ? 1 : 0);
            }
        }
        return qRgb(c[0], c[1], c[2]);
    });
    ExpectSameImages(RenderLedView(image, format, 5), expected);
}

TEST(LedViewTest, PixelsThatPackingDropsStayDark)
{
    // 12 pixels in plane packing: the last 4 are not sent.
    QImage image(12, 1, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    PackFormat format;
    const QImage view = RenderLedView(image, format, 3);
    // Pixel 7 is the last one sent and keeps its red. Columns 8 * 3 and 11 * 3 start the cells of
    // dropped pixels.
    EXPECT_EQ(view.pixel(7 * 3, 0), qRgb(255, 0, 0));
    EXPECT_EQ(view.pixel(8 * 3, 0), kLedDark);
    EXPECT_EQ(view.pixel(11 * 3, 0), kLedDark);
}

TEST(LedViewTest, SubPixelScreenShowsFourLedsPerPixel)
{
    // One yellow pixel lights its two red LEDs and its green one; blue stays dark.
    QImage image(8, 1, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(0, 0, qRgb(255, 255, 0));
    PackFormat format;
    format.scanMode = scanmode::kSubPixel;
    // A sub-pixel screen doubles both dimensions: 8 x 1 pixels become a 16 x 2 grid in row order,
    // so LED 16 starts the second row, under pixel 0.
    const LedGrid leds = ReadBackLeds(image, format);
    ASSERT_EQ(leds.width, 16);
    ASSERT_EQ(leds.height, 2);
    EXPECT_EQ(leds.colors[0], qRgb(255, 0, 0));
    EXPECT_EQ(leds.colors[1], qRgb(0, 255, 0));
    EXPECT_EQ(leds.colors[16], qRgb(0, 0, 0));
    EXPECT_EQ(leds.colors[17], qRgb(255, 0, 0));
    // At zoom 4 every LED takes a 2 x 2 cell.
    const QImage view = RenderLedView(image, format, 4);
    // Zoom 4 over the 16 x 2 grid gives 32 x 4, the same size as a plain 8 x 1 picture at zoom 4.
    EXPECT_EQ(view.size(), QSize(32, 4));
    EXPECT_EQ(view.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(view.pixel(2, 0), qRgb(0, 255, 0));
    // Column 1 of the first 2 x 2 cell is expected to show the board colour, not the LED.
    EXPECT_EQ(view.pixel(1, 0), kLedBoard);
}

TEST(LedViewTest, DotsAreRoundWithAGap)
{
    const std::vector<bool> dot = LedDot(6, 6);
    // In a 6 x 6 cell, the last row and the last column form the gap between neighbouring LEDs.
    EXPECT_FALSE(dot[0]) << "corner";
    EXPECT_TRUE(dot[2 * 6 + 2]) << "centre";
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(dot[5 * 6 + i]) << "gap row";
        EXPECT_FALSE(dot[i * 6 + 5]) << "gap column";
    }
    // A 1 x 1 cell has no room for a gap, so its single pixel is lit.
    EXPECT_EQ(LedDot(1, 1), std::vector<bool> { true });
}

TEST(LedViewTest, ScreenAdapterUsesTheScreensColours)
{
    ModelEnvironment env;
    CScreenInfo screen(env);
    screen.Colors = 0;
    QImage image(8, 1, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 0));
    const QImage view = LedViewFor(screen)(image, 2);
    // A one-colour screen shows only the red plane.
    EXPECT_EQ(view.pixel(0, 0), qRgb(255, 0, 0));
    screen.Colors = 1;
    // With Colors 1 the green plane is packed too, so the yellow pixel keeps both channels.
    EXPECT_EQ(LedViewFor(screen)(image, 2).pixel(0, 0), qRgb(255, 255, 0));
}

} // namespace
