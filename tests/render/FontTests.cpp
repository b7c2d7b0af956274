/*
 * Checks font lookup and text drawing on CSurface. Aliases resolve to one installed face while
 * other names pass through unchanged. Text at 16 and 24 pixels must stay within its rows and use
 * only the text colour, with no blended shades. Character spacing must add width per character.
 * MeasureText and DrawText must wrap, break words only when asked, and align within a rectangle.
 * Scan is the shared helper: it records the first and last rows holding any non-black pixel, how
 * many such pixels there are, and whether all of them match the text colour.
 */
#include "render/Fonts.h"
#include "render/Surface.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace kavet {
namespace {

// A first and last of -1 mean no pixel was lit.
struct LitRows {
    int first = -1;
    int last = -1;
    int pixels = 0;
    bool onlyTextOrBlack = true;
};

LitRows Scan(const CSurface& s, Rgb text)
{
    LitRows rows;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const Rgb p = s.GetPixel(x, y);
            if (p == kBlack) {
                continue;
            }
            // Any other colour, such as a blended edge pixel, clears the flag for good.
            rows.onlyTextOrBlack = rows.onlyTextOrBlack && p == text;
            rows.first = rows.first < 0 ? y : rows.first;
            rows.last = y;
            ++rows.pixels;
        }
    }
    return rows;
}

TEST(Fonts, SongNamesMapToTheInstalledSongFace)
{
    // Every listed alias resolves to the same installed face.
    for (const char* name : { "宋体", "宋體", "simsun", "SimSun" }) {
        EXPECT_EQ(ResolveFace(QString::fromUtf8(name)), QStringLiteral("AR PL UMing CN")) << name;
    }
    EXPECT_EQ(ResolveFace(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(InstalledFaces().contains(QStringLiteral("AR PL UMing CN")));
    FontDescription desc;
    // A default FontDescription also lands on that face once Qt resolves it.
    EXPECT_EQ(QFontInfo(MakeFont(desc)).family(), QStringLiteral("AR PL UMing CN"));
}

// A 16-pixel font draws inside a 16-pixel row in exactly the text colour.
TEST(Fonts, SixteenPixelTextFitsItsRowInOneColour)
{
    for (const char* face : { "宋体", "DejaVu Sans", "WenQuanYi Zen Hei Sharp" }) {
        FontDescription desc;
        desc.SetFace(QString::fromUtf8(face));
        CSurface s(200, 48);
        s.SetFont(desc);
        s.SetTextColor(kYellow);
        EXPECT_EQ(s.CellHeight(), 16);
        // The string mixes descenders, accented capitals and CJK glyphs so the whole cell height
        // is exercised. The point is the top of the line, so all ink must fall within rows 16 to
        // 31.
        s.DrawTextLine(QStringLiteral("显示屏gjpqy|ÅÉ字幕"), QPoint(2, 16));
        const LitRows rows = Scan(s, kYellow);
        EXPECT_GT(rows.pixels, 100) << face;
        EXPECT_GE(rows.first, 16) << face;
        EXPECT_LE(rows.last, 31) << face;
        EXPECT_TRUE(rows.onlyTextOrBlack) << face;
    }
}

TEST(Fonts, BoldItalicAndSpacingStayMonochrome)
{
    FontDescription desc;
    desc.height = 24;
    desc.weight = 700;
    desc.italic = 1;
    desc.underline = 1;
    CSurface s(300, 30);
    s.SetFont(desc);
    s.SetCharacterSpacing(3);
    s.SetTextColor(kGreen);
    // This width is measured with spacing 3. The final check shows that dropping the spacing
    // removes 3 pixels for each of the 3 characters, the last one included.
    const int plain = s.TextWidth(QStringLiteral("ABC"));
    s.DrawTextLine(QStringLiteral("LED 屏幕 ABC"), QPoint(0, 0));
    const LitRows rows = Scan(s, kGreen);
    EXPECT_TRUE(rows.onlyTextOrBlack);
    // Bold, italic and underline at 24 pixels still keep all ink within rows 0 to 23.
    EXPECT_LE(rows.last, 23);
    s.SetCharacterSpacing(0);
    EXPECT_EQ(plain - s.TextWidth(QStringLiteral("ABC")), 9);
}

TEST(SurfaceText, WrapsAndAlignsInItsRectangle)
{
    FontDescription desc;
    CSurface s(64, 64);
    s.SetFont(desc);
    // Six CJK characters of 16 pixels in 48 pixels: two lines of three.
    const QString text = QStringLiteral("请输入字幕吧");
    // Without kTextWordWrap the width limit is ignored, giving one line of 6 x 16 = 96 pixels.
    EXPECT_EQ(s.MeasureText(text, 0, 48), (Size { 96, 16 }));
    // With wrapping, 48 / 16 = 3 characters fit per line, giving two lines.
    EXPECT_EQ(s.MeasureText(text, kTextWordWrap, 48), (Size { 48, 32 }));
    // A newline starts a new line even when no flags are given.
    EXPECT_EQ(s.MeasureText(QStringLiteral("a\nbb"), 0, 0).height, 32);

    s.SetTextColor(kRed);
    s.DrawText(QStringLiteral("字"), { 0, 0, 64, 64 }, kTextCenter | kTextVCenter);
    const LitRows centred = Scan(s, kRed);
    // A 16-pixel glyph centred in 64 rows occupies rows 24 to 39.
    EXPECT_GE(centred.first, 24);
    EXPECT_LE(centred.last, 39);

    s.Fill(kBlack);
    s.DrawText(QStringLiteral("字"), { 0, 0, 64, 64 }, kTextRight | kTextBottom);
    const LitRows bottom = Scan(s, kRed);
    EXPECT_GE(bottom.first, 48);
    // Right alignment puts the glyph in columns 48 to 63, so column 10 stays black.
    EXPECT_EQ(s.GetPixel(10, 56), kBlack);
}

TEST(SurfaceText, LongWordsBreakOnlyWhenAsked)
{
    FontDescription desc;
    desc.SetFace(QStringLiteral("DejaVu Sans Mono"));
    CSurface s(64, 64);
    s.SetFont(desc);
    const int glyph = s.TextWidth(QStringLiteral("a"));
    const QString word = QStringLiteral("aaaaaaaaaa");
    // Wrapping alone never splits a word, so the ten-letter word stays on one line past the width.
    // Adding kTextWordBreak splits it at 4 letters per line into three lines, 48 pixels.
    EXPECT_EQ(s.MeasureText(word, kTextWordWrap, 4 * glyph).height, 16);
    EXPECT_EQ(s.MeasureText(word, kTextWordWrap | kTextWordBreak, 4 * glyph).height, 48);
    // "aa aa" fits in 5 glyph widths, giving two lines; at 4 widths each word takes its own line,
    // giving three.
    EXPECT_EQ(s.MeasureText(QStringLiteral("aa aa aa"), kTextWordWrap, 5 * glyph).height, 32);
    EXPECT_EQ(s.MeasureText(QStringLiteral("aa aa aa"), kTextWordWrap, 4 * glyph).height, 48);
}

} // namespace
} // namespace kavet
