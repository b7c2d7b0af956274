/*
 * Checks the shipped 16 x 16 element pictures and their four-frame animated forms, then renders
 * backgrounds that use them. PrepareBackground must succeed before RenderBackgroundFrame is
 * called; after each render, Tile() holds that frame's pixels. Red in a source picture becomes the
 * colour in use, and white becomes 0.
 */
#include "BackgroundFixture.h"

#include <QImageReader>

using namespace kavet;
using namespace kavet::testing;

// The shipped elements: 16 x 16 pictures in pure red on white, and their
// animated forms for the classic background.
TEST(BackgroundElements, BuiltInElementsAreRedOnWhite)
{
    for (int n = 0; n < CProgramBackground::kBuiltInElements; ++n) {
        SCOPED_TRACE(n);
        const QImage image(QString(KAVET_DATA_DIR "/") + CProgramBackground::BuiltInElementPath(n));
        ASSERT_EQ(image.size(), QSize(16, 16));
        int red = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Alpha is masked off, so only the colour is compared.
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(p == 0xFF0000 || p == 0xFFFFFF);
                red += p == 0xFF0000;
            }
        }
        // Each picture must have some red but cannot be red all over.
        EXPECT_GT(red, 10);
        EXPECT_LT(red, 256);
    }
}

TEST(BackgroundElements, AnimatedElementsDecode)
{
    // Animated elements are numbered from 1, while the still pictures are indexed from 0.
    for (int n = 1; n <= CProgramBackground::kBuiltInElements; ++n) {
        SCOPED_TRACE(n);
        QImageReader reader(QString(KAVET_DATA_DIR "/") + CProgramBackground::AnimatedElementPath(n));
        EXPECT_EQ(reader.imageCount(), 4);
        for (int frame = 0; frame < 4; ++frame) {
            const QImage image = reader.read();
            ASSERT_EQ(image.size(), QSize(16, 16)) << frame << reader.errorString().toStdString();
            const QRgb p = image.pixel(0, 0) & 0xFFFFFF;
            EXPECT_TRUE(p == 0xFF0000 || p == 0xFFFFFF);
        }
    }
}

TEST(BackgroundElements, ClassicBackgroundFromAWindowsPath)
{
    // The program folder has no elements of its own: the shipped ones serve.
    BackgroundFixture f(1, "C:\\led\\Project\\BKFILE\\A\\7.gif");
    f.UseColors({ 1 });
    auto bg = f.Make(64, 32);
    // On failure, the background's error text is printed with the assertion.
    ASSERT_EQ(bg->PrepareBackground(), 0) << bg->ErrorText().toStdString();
    EXPECT_EQ(bg->pictureFrames, 4);
    EXPECT_EQ(bg->frameTotal, 4);
    EXPECT_EQ(bg->tileWidth, 16);
    bool green = false;
    for (int i = 0; i < bg->frameTotal; ++i) {
        bg->RenderBackgroundFrame(i);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const uint32_t p = PixelAt(bg->Tile(), x, y);
                // With colour 1 in use, every tile pixel must be 0 or kGreenPixel, and some frame
                // must light at least one.
                ASSERT_TRUE(p == 0 || p == kGreenPixel);
                green = green || p == kGreenPixel;
            }
        }
    }
    EXPECT_TRUE(green);
}

TEST(BackgroundElements, RandomElementsUseBuiltInAndImportedPictures)
{
    BackgroundFixture f(3, "24-3");
    f.UseColors({}); // none in use: red
    auto bg = f.Make(64, 32);
    ASSERT_EQ(bg->PrepareBackground(), 0);
    // One frame per element number, for 24 and 3.
    EXPECT_EQ(bg->frameTotal, 2);
    bg->RenderBackgroundFrame(0); // the imported element: its top left pixel
    EXPECT_EQ(PixelAt(bg->Tile(), 0, 0), kRedPixel);
    EXPECT_EQ(PixelAt(bg->Tile(), 1, 0), 0u);
    EXPECT_EQ(PixelAt(bg->Tile(), 15, 15), 0u);
    bg->RenderBackgroundFrame(1);
    // Frame 1 must match built-in picture 3 exactly: its red pixels are lit red and its white ones
    // are 0.
    const QImage element(QString(KAVET_DATA_DIR "/") + CProgramBackground::BuiltInElementPath(3));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool lit = (element.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
            EXPECT_EQ(PixelAt(bg->Tile(), x, y), lit ? kRedPixel : 0u);
        }
    }
}
