/*
 * Tests how a kind-1 background sizes its tile, steps its frames through the colours in use,
 * recolours a tile and lays tiles on a preview. Each test builds a BackgroundFixture and calls
 * Make. It then needs PrepareBackground to return 0 before it checks the geometry fields, Tile or
 * RenderBackgroundFrame. The recolour test is the exception: it works on the tile without
 * preparing.
 */
#include "BackgroundFixture.h"

using namespace kavet;
using namespace kavet::testing;

TEST(BackgroundGeometry, ClassicTilesReachAMultipleOfEight)
{
    const struct {
        const char* file;
        int tileWidth;
        int cells;
    } cases[] = {
        { "Project/BKFILE/A/w10.bmp", 32, 4 }, // 40 would pass the screen's 32
        { "Project/BKFILE/A/w12.bmp", 24, 2 },
        { "Project/BKFILE/A/w24.bmp", 24, 1 },
    };
    // Copies of the picture are counted up to a width that is a multiple of eight. Two 12-pixel
    // copies make 24. One 24-pixel picture is already a multiple.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        BackgroundFixture f(1, c.file);
        auto bg = f.Make(32, 32);
        ASSERT_EQ(bg->PrepareBackground(), 0) << bg->ErrorText().toStdString();
        EXPECT_EQ(bg->tileWidth, c.tileWidth);
        EXPECT_EQ(bg->cellsPerTile, c.cells);
        EXPECT_EQ(bg->tileHeight, 16);
        // Two rows, because the 32-pixel screen holds two 16-pixel tiles.
        EXPECT_EQ(bg->GridRows(), 2);
        EXPECT_EQ(bg->Tile().GetSize(), (Size { c.tileWidth, 16 }));
    }
}

TEST(BackgroundGeometry, CellsAskedForAcrossAndDown)
{
    BackgroundFixture f(1, "Project/BKFILE/A/w24.bmp");
    f.program.elementsPerRow = 4; // 64 / 4: 16-pixel cells, the picture cut to 16
    f.program.elementsPerColumn = 4; // 32 / 4: 8 rows
    f.program.bgHorizontalAlign = 1;
    f.program.bgVerticalAlign = 2;
    auto bg = f.Make(64, 32);
    ASSERT_EQ(bg->PrepareBackground(), 0);
    EXPECT_EQ(bg->cellWidth, 16);
    EXPECT_EQ(bg->elementWidth, 16);
    EXPECT_EQ(bg->elementHeight, 8);
    EXPECT_EQ(bg->tileWidth, 16);
    EXPECT_EQ(bg->tileHeight, 8);
    // Preparing again gives the same geometry.
    ASSERT_EQ(bg->PrepareBackground(), 0);
    EXPECT_EQ(bg->tileWidth, 16);
}

TEST(BackgroundGeometry, ClassicFramesStepThroughTheColoursInUse)
{
    BackgroundFixture f(1, "Project/BKFILE/A/bars3.gif", 2);
    f.UseColors({ 0, 3 }); // red and blue
    auto bg = f.Make(32, 16);
    ASSERT_EQ(bg->PrepareBackground(), 0);
    // Three picture frames times the two colours in use give six frames in all.
    EXPECT_EQ(bg->pictureFrames, 3);
    EXPECT_EQ(bg->frameTotal, 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        bg->RenderBackgroundFrame(i);
        // Frames 0 to 2 use the first colour in use (slot 0, red). Frames 3 to 5 use the second
        // (slot 3, blue).
        const uint32_t colour = i < 3 ? kRedPixel : kBluePixel;
        // Picture frame i mod 3 lights column i mod 3; white turned black.
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(PixelAt(bg->Tile(), x, 5), x == i % 3 ? colour : 0u) << x;
        }
    }
}

TEST(BackgroundGeometry, AColourOtherThanRedStepsAtFrameZero)
{
    BackgroundFixture f(1, "Project/BKFILE/A/w24.bmp", 2);
    f.UseColors({ 3, 6 }); // blue and white
    auto bg = f.Make(32, 16);
    ASSERT_EQ(bg->PrepareBackground(), 0);
    EXPECT_EQ(bg->frameTotal, 2);
    EXPECT_EQ(bg->currentColor, 6); // frame 0 was rendered once while preparing
    // Rendering frame 0 moves on from white (6) to blue, so the first pixel is blue. Frame 1 then
    // brings back white.
    bg->RenderBackgroundFrame(0);
    EXPECT_EQ(PixelAt(bg->Tile(), 0, 0), kBluePixel);
    bg->RenderBackgroundFrame(1);
    EXPECT_EQ(PixelAt(bg->Tile(), 0, 0), 0xFFFFFFu);
}

TEST(BackgroundGeometry, RecolorTile)
{
    // Kind 3 with setting "0" is never prepared here; only the tile's recolouring is used.
    BackgroundFixture f(3, "0");
    auto bg = f.Make(16, 16);
    CSurface& tile = bg->Tile();
    tile.SetPixel(0, 0, MakeRgb(255, 0, 0));
    tile.SetPixel(1, 0, MakeRgb(255, 255, 255));
    tile.SetPixel(2, 0, MakeRgb(230, 10, 0));
    tile.SetPixel(3, 0, MakeRgb(200, 200, 200));
    tile.SetPixel(4, 0, MakeRgb(200, 0, 0));
    // With 1, the pure red and the dark red (200, 0, 0) turn green, and white and grey turn black.
    // (230, 10, 0) has some green in it and is left as it is.
    bg->RecolorTile(1);
    EXPECT_EQ(PixelAt(tile, 0, 0), kGreenPixel);
    EXPECT_EQ(PixelAt(tile, 1, 0), 0u);
    EXPECT_EQ(PixelAt(tile, 2, 0), 0xE60A00u);
    EXPECT_EQ(PixelAt(tile, 3, 0), 0u);
    EXPECT_EQ(PixelAt(tile, 4, 0), kGreenPixel);
}

TEST(BackgroundGeometry, PreviewPlacesTiles)
{
    BackgroundFixture f(1, "Project/BKFILE/A/w12.bmp");
    f.UseColors({ 0 });
    auto bg = f.Make(32, 40);
    ASSERT_EQ(bg->PrepareBackground(), 0);
    CSurface picture(32, 40);
    bg->PaintPreview(0, picture);
    // Rows from the bottom up (40 = 16 + 16 + 8), tiles of 24 from the right
    // edge: x = 8 and x = -16, which passes the left edge.
    EXPECT_EQ(PixelAt(picture, 31, 39), kRedPixel);
    EXPECT_EQ(PixelAt(picture, 0, 39), kRedPixel);
    // The 40-pixel height leaves an 8-pixel top row, which is filled with part of a tile rather
    // than left blank.
    EXPECT_EQ(PixelAt(picture, 0, 0), kRedPixel); // the top row is cut
}
