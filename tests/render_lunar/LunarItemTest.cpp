#include "render/lunar/LunarItem.h"

#include <gtest/gtest.h>

namespace kavet::lunar {
namespace {

using payload::Bytes;

TEST(LunarItem, HeaderOnPlaneAndScan15Screens)
{
    EXPECT_EQ(LunarHeader(16, 0, 1), (Bytes { 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x09, 0x01 }));
    EXPECT_EQ(LunarHeader(16, 2, 1).back(), 0x03);
    // On scan mode 15 screens the sizes double and the colour byte is 1.
    EXPECT_EQ(LunarHeader(16, 2, 2), (Bytes { 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00, 0x09, 0x01 }));
}

TEST(LunarItem, GlyphOffsetPointsAtTheGlyphs)
{
    Bytes glyphs;
    for (int g = 0; g < kGlyphCount; ++g) {
        glyphs.insert(glyphs.end(), 32, static_cast<uint8_t>(g + 1));
    }
    Bytes out { 0xEE };
    BuildLunarPayload(16, 0, 1, glyphs, out);
    ASSERT_EQ(out.size(), 9 + glyphs.size());
    const uint32_t offset = (out[4] << 24) | (out[5] << 16) | (out[6] << 8) | out[7];
    EXPECT_TRUE(std::equal(glyphs.begin(), glyphs.end(), out.begin() + offset));
}

TEST(LunarItem, GlyphCharactersAndEstimate)
{
    const QStringList texts = GlyphTexts();
    ASSERT_EQ(texts.size(), kGlyphCount);
    EXPECT_EQ(texts.join(QString()), QStringLiteral("月初一二三四五六七八九十廿"));
    // 13 cells of 16 x 16 in two planes, plus the header.
    EXPECT_EQ(EstimateLunarDataSize(1, { 16, 16 }), 13 * 2 * 32 + 9);
}

TEST(LunarItem, StyleRoundTripsAndNeedsExactlySixFields)
{
    FontDescription font;
    font.height = 24;
    font.weight = 700;
    font.italic = 1;
    font.SetFace(QStringLiteral("AR PL UMing CN"));
    const QStringList fields = StoreLunarStyle(3, font);
    EXPECT_EQ(fields, (QStringList { "3", "AR PL UMing CN", "24", "1", "1", "0" }));

    int32_t color = 0;
    FontDescription loaded;
    ASSERT_TRUE(LoadLunarStyle(fields, color, loaded));
    EXPECT_EQ(color, 3);
    EXPECT_EQ(loaded, font);

    for (const QStringList& wrong : { fields.mid(0, 5), fields + QStringList { "x" } }) {
        int32_t untouchedColor = 5;
        FontDescription untouched;
        EXPECT_FALSE(LoadLunarStyle(wrong, untouchedColor, untouched));
        EXPECT_EQ(untouchedColor, 5);
        EXPECT_EQ(untouched, FontDescription());
    }
}

TEST(LunarItem, StyleFlagsAreSetByTheTextOneOnly)
{
    FontDescription font;
    font.weight = 600; // neither normal nor bold: written as "0"
    EXPECT_EQ(StoreLunarStyle(0, font)[3], QStringLiteral("0"));
    int32_t color = 0;
    ASSERT_TRUE(LoadLunarStyle({ "1", "F", "16", "01", "true", "1" }, color, font));
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.italic, 0);
    EXPECT_EQ(font.underline, 1);
}

} // namespace
} // namespace kavet::lunar
