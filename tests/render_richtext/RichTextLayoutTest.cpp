#include "render/richtext/RichTextLayout.h"

#include "RichTextDocs.h"
#include "render/Surface.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::testing;

namespace {

constexpr int t = RichTextLayout::kTwipsPerPixel;

Rect Twips(const Rect& px)
{
    return { px.left * t, px.top * t, px.right * t, px.bottom * t };
}

struct RangeCase {
    const char* name;
    int start;
    Rect rect; // pixels
    int end;
    int bottom; // pixels
    int width; // of the widest line, pixels
};

class LayOutRangeTest : public ::testing::TestWithParam<RangeCase> { };

// 18 characters of 16 pixels in one paragraph: four to a 64-pixel line.
TEST_P(LayOutRangeTest, EndsAndBottoms)
{
    ExpectSongWidths();
    RichTextLayout layout;
    FillDocument(layout.Document(), { Characters(18) });
    ASSERT_EQ(layout.TextLength(), 18);
    const RangeCase& c = GetParam();
    const LaidOutRange r = layout.LayOutRange(c.start, Twips(c.rect));
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.bottom, c.bottom * t);
    EXPECT_EQ(r.width, c.width * t);
}

INSTANTIATE_TEST_SUITE_P(RichText, LayOutRangeTest,
    ::testing::Values(RangeCase { "OneLineAtLeast", 0, { 0, 0, 64, 5 }, 4, 16, 64 },
        RangeCase { "LinesWhileTheyFit", 0, { 0, 0, 64, 47 }, 8, 32, 64 },
        RangeCase { "AllFit", 0, { 0, 0, 64, 200 }, 18, 80, 64 },
        RangeCase { "FromTheMiddle", 8, { 0, 0, 64, 32 }, 16, 32, 64 },
        RangeCase { "BelowTheTop", 16, { 0, 10, 64, 11 }, 18, 26, 32 },
        RangeCase { "WideLine", 0, { 0, 0, 160, 5 }, 10, 16, 160 },
        RangeCase { "TextLengthStart", 18, { 0, 0, 64, 5 }, 18, 16, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextLayout, ParagraphBreaksAreCharacters)
{
    ExpectSongWidths();
    RichTextLayout layout;
    FillDocument(layout.Document(), { Characters(2), QString(), Characters(4) });
    EXPECT_EQ(layout.TextLength(), 8);
    // The empty paragraph is a line of its own.
    EXPECT_EQ(layout.LayOutRange(0, Twips({ 0, 0, 64, 100 })).bottom, 48 * t);
    EXPECT_EQ(layout.LayOutRange(0, Twips({ 0, 0, 64, 16 })).end, 3);
    EXPECT_EQ(layout.LayOutRange(3, Twips({ 0, 0, 64, 16 })).end, 4);
    RichTextLayout empty;
    EXPECT_EQ(empty.TextLength(), 0);
    EXPECT_EQ(empty.LayOutRange(0, Twips({ 0, 0, 64, 5 })).end, 0);
}

TEST(RichTextLayout, LineSpacingOnWholePixels)
{
    ExpectSongWidths();
    using Spacing = RichTextUnits::LineSpacing;
    const struct {
        Spacing spacing;
        int lineHeight;
    } cases[] = {
        { {}, 16 },
        { { Spacing::Mode::Multiple, 40 }, 32 },
        { { Spacing::Mode::Multiple, 30 }, 24 },
        { { Spacing::Mode::Exact, 278 }, 19 }, // 18.5 pixels
        { { Spacing::Mode::Exact, 150 }, 10 },
        { { Spacing::Mode::AtLeast, 300 }, 20 },
        { { Spacing::Mode::AtLeast, 60 }, 16 },
    };
    for (const auto& c : cases) {
        QTextBlockFormat block;
        RichTextUnits::SetSpacing(block, c.spacing);
        RichTextLayout layout;
        FillDocument(layout.Document(), { Characters(8) }, 16, block);
        const LaidOutRange r = layout.LayOutRange(0, Twips({ 0, 0, 64, 1000 }));
        EXPECT_EQ(r.bottom, 2 * c.lineHeight * t) << c.spacing.value;
        // A page exactly as high as the lines measured holds them all.
        EXPECT_EQ(layout.LayOutRange(0, { 0, 0, 64 * t, r.bottom }).end, 8) << c.spacing.value;
    }
}

// Ink (lit pixels) of a surface: its columns and rows, and whether every
// pixel is black or exactly `color`.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool pure = true;
};

Ink InkOf(const CSurface& s, Rgb color)
{
    Ink ink;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const Rgb p = s.GetPixel(x, y);
            if (p == kBlack) {
                continue;
            }
            ink.pure = ink.pure && p == color;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

TEST(RichTextLayout, DrawsAlignedWithoutAntiAliasing)
{
    ExpectSongWidths();
    const struct {
        Qt::Alignment align;
        int left, right; // where the 32-pixel line must lie
    } cases[] = { { Qt::AlignLeft, 8, 40 }, { Qt::AlignHCenter, 24, 56 }, { Qt::AlignRight, 40, 72 } };
    for (const auto& c : cases) {
        QTextBlockFormat block;
        block.setAlignment(c.align);
        RichTextLayout layout;
        FillDocument(layout.Document(), { Characters(2) }, 16, block);
        CSurface target(80, 40);
        // Text without a colour of its own is red; the rectangle is 64 wide.
        const LaidOutRange r = layout.LayOutRange(0, Twips({ 8, 10, 72, 30 }), &target);
        EXPECT_EQ(r.bottom, 26 * t);
        const Ink ink = InkOf(target, kRed);
        EXPECT_TRUE(ink.pure);
        EXPECT_GE(ink.left, c.left);
        EXPECT_LE(ink.right, c.right);
        EXPECT_GT(ink.right - ink.left, 20);
        EXPECT_GE(ink.top, 10);
        EXPECT_LE(ink.bottom, 26);
    }
}

TEST(RichTextLayout, ColoursAndFileRoundTrip)
{
    ExpectSongWidths();
    RichTextLayout layout;
    FillDocument(layout.Document(), { Characters(3) });
    QTextCursor c(&layout.Document());
    c.select(QTextCursor::Document);
    QTextCharFormat green;
    green.setForeground(QColor(0, 255, 0));
    c.mergeCharFormat(green);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rtf"));
    ASSERT_TRUE(layout.Save(path));
    RichTextLayout loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.TextLength(), 3);
    CSurface target(64, 16);
    loaded.LayOutRange(0, Twips({ 0, 0, 64, 16 }), &target);
    const Ink ink = InkOf(target, kGreen);
    EXPECT_TRUE(ink.pure);
    EXPECT_GT(ink.right, 32);
    EXPECT_FALSE(loaded.Load(dir.filePath(QStringLiteral("missing.rtf"))));
    EXPECT_EQ(loaded.TextLength(), 3);
}

} // namespace
