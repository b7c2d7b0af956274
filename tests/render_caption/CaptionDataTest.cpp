/*
 * Tests the bytes a caption item produces. For every effect code, GenerateData must write exactly
 * the count EstimateDataSize predicts. Page effects are packed page after page, strip effects
 * plane after plane, and frame effects are sized as area times frames. Codes outside the catalogue
 * produce nothing, and style fields must pass through ExchangeStyle in both directions unchanged.
 * Each test draws text through CaptionFixture before generating data.
 */
#include "CaptionFixture.h"

using namespace kavet;
using namespace kavet::testing;

namespace {

// Frames of the frame-drawn effects on a 64 x 32 area.
int FramesOn64x32(int effect)
{
    // Frame count of each frame-drawn effect code. at() throws for any other code, so a code
    // missing from the map fails loudly rather than expecting zero bytes.
    static const std::map<int, int> frames = { { 25, 9 }, { 26, 17 }, { 27, 11 }, { 28, 17 }, { 29, 5 },
        { 30, 17 }, { 31, 17 }, { 32, 25 }, { 33, 25 }, { 34, 17 }, { 35, 17 }, { 36, 17 }, { 37, 17 },
        { 38, 17 }, { 39, 17 }, { 40, 17 }, { 41, 17 }, { 42, 17 }, { 43, 17 }, { 44, 17 }, { 45, 17 },
        { 46, 16 }, { 47, 17 }, { 48, 17 }, { 49, 18 }, { 50, 9 }, { 51, 9 }, { 52, 17 }, { 53, 17 },
        { 54, 24 }, { 55, 9 }, { 56, 17 }, { 57, 9 }, { 58, 17 }, { 59, 60 } };
    return frames.at(effect);
}

} // namespace

// Twelve 16-pixel characters on a two-colour 64 x 32 area: three lines of
// four, two lines to a page.
TEST(CaptionData, ByteCountOfEveryEffect)
{
    CaptionFixture f(64, 32, 1);
    const QString text = kTenCharacters + QStringLiteral("示例");
    constexpr int kPlanes = 2;
    // 64 x 32 one-bit pixels give 256 bytes per plane for one area.
    constexpr int kAreaBytes = 64 * 32 / 8;
    for (int effect = 1; effect <= 59; ++effect) {
        SCOPED_TRACE(effect);
        f.Draw(text, effect);
        int expected = 0;
        // For example, the strip effects give 2 * 192 * 32 / 8 = 3072 bytes. The two-page effects
        // give 2 * 2 * 256 = 1024. Effect 25, with 9 frames, gives 2 * 9 * 256 = 4608.
        if (effect == 15 || effect == 16 || effect == 19 || effect == 20) {
            expected = kPlanes * 192 * 32 / 8; // three 64-pixel pages across / 192-pixel strip
        } else if (effect == 17 || effect == 18) {
            expected = kPlanes * 64 * 48 / 8; // three lines in one page
        } else if (effect <= 24) {
            expected = kPlanes * 2 * kAreaBytes; // two pages
        } else {
            expected = kPlanes * FramesOn64x32(effect) * kAreaBytes;
        }
        std::vector<uint8_t> out;
        EXPECT_EQ(f.item->GenerateData(out), expected);
        EXPECT_EQ(out.size(), static_cast<size_t>(expected));
        EXPECT_EQ(f.item->EstimateDataSize(), expected);
    }
}

TEST(CaptionData, PagesPackPageByPageAndStripsPlaneByPlane)
{
    CaptionFixture f(64, 16, 1);
    f.item->color = 1; // green: only the green plane is lit
    std::vector<uint8_t> out;
    f.Draw(kTenCharacters, 1);
    ASSERT_EQ(f.item->GenerateData(out), 2 * 3 * 128);
    // red page 0, green page 0, red page 1, ...
    for (int part = 0; part < 6; ++part) {
        // A 64 x 16 plane is 128 bytes. Parts alternate red then green for each page, so only the
        // odd parts carry the green text.
        const bool lit = std::any_of(
            out.begin() + part * 128, out.begin() + (part + 1) * 128, [](uint8_t b) { return b != 0; });
        EXPECT_EQ(lit, part % 2 == 1) << part;
    }
    f.Draw(kTenCharacters, 15);
    ASSERT_EQ(f.item->GenerateData(out), 2 * 3 * 128);
    // The strip is 192 x 16, so its red plane fills the first 192 * 16 / 8 = 384 bytes, all unlit.
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 384, [](uint8_t b) { return b == 0; }));
}

TEST(CaptionData, FramesAreAreaSizedWhateverTheContent)
{
    CaptionFixture f(64, 16);
    std::vector<uint8_t> out;
    f.Draw(kTenCharacters, 24);
    EXPECT_EQ(f.item->GenerateData(out), 3 * 128); // the packed pages, no frames
    f.Draw(kTenCharacters, 25);
    EXPECT_EQ(f.item->GenerateData(out), 9 * 128); // S = 0, 8, ..., 64
}

TEST(CaptionData, CodesOutsideTheCatalogueSendNothing)
{
    CaptionFixture f(64, 16);
    // The vector starts non-empty, so the emptiness checks show GenerateData clears it for unknown
    // codes.
    std::vector<uint8_t> out { 1, 2, 3 };
    for (int effect : { 0, 60, 255 }) {
        f.Draw("text", effect);
        EXPECT_EQ(f.item->GenerateData(out), 0) << effect;
        EXPECT_TRUE(out.empty());
    }
}

TEST(CaptionData, StyleRoundTrip)
{
    CaptionFixture f(64, 16, 2);
    f.item->content = "Round-trip {text}";
    f.item->color = 0x123456;
    f.item->verticalOffset = -2;
    f.item->charSpacing = 3;
    f.item->randomColors = 1;
    // true writes the item's style into styleFields. The copy reads them back with false and
    // writes them again with true. Equal fields show nothing was lost on the way.
    f.item->ExchangeStyle(true);
    CCaptionInfo copy;
    copy.styleFields = f.item->styleFields;
    copy.ExchangeStyle(false);
    copy.ExchangeStyle(true);
    EXPECT_EQ(copy.styleFields, f.item->styleFields);
}
