/*
 * Tests how a caption item lays out and draws its text. Draw returns how many area-sized screens
 * the content fills. It also fills contentBitmap and frameBitmap and sets contentSize and
 * frameCount. Static effects stack pages downward, while effects 15 and 19 lay content across.
 * Colour, vertical offset, stretch, border margins and oversize text are each checked on the drawn
 * bitmaps, with InkOf bounds showing where the text landed.
 */
#include "CaptionFixture.h"
#include "render/caption/CaptionDrawing.h"
#include "render/caption/CaptionLayout.h"

#include <set>

using namespace kavet;
using namespace kavet::testing;

namespace {

// Width of the text in the default FontDescription on a fresh surface. The expectations below rely
// on the caption using the same face.
int MeasuredWidth(const QString& text)
{
    CSurface s;
    s.SetFont(FontDescription {});
    return s.TextWidth(text);
}

} // namespace

TEST(CaptionDraw, NewSubtitleTakesTheLanguageText)
{
    // The overriding environment supplies its own subtitle text, and a newly created kind-2 item
    // takes it. The fixture's item, with no override, keeps kDefaultText.
    struct Language : ModelEnvironment {
        QString DefaultSubtitleText() const override { return "Hello"; }
    } language;
    RegisterCaptionItem(language.Items());
    auto made = language.Items().Create(2, language);
    auto* caption = dynamic_cast<CCaptionInfo*>(made.get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->content, "Hello");

    CaptionFixture f(64, 16);
    EXPECT_EQ(f.item->content, QString::fromUtf8(CCaptionInfo::kDefaultText));
    EXPECT_EQ(f.item->kind, 2);
    EXPECT_EQ(f.item->effect, 19);
    EXPECT_EQ(f.item->speed, 3);
    EXPECT_EQ(f.item->holdTime, 3);
}

TEST(CaptionDraw, ScrollingTextIsOneStripRoundedToEight)
{
    CaptionFixture f(64, 16);
    const QString text = "Scrolling text that is wider than the area";
    const int width = MeasuredWidth(text);
    ASSERT_GT(width, 64);
    // The content area is divided by the screen area and rounded up. A 300-pixel text rounds to
    // 304, and 304 * 16 over 1024 rounds up to 5.
    EXPECT_EQ(f.Draw(text, 19), (CaptionLayout::RoundToEight(width) * 16 + 64 * 16 - 1) / (64 * 16));
    EXPECT_EQ(f.item->Pages().size(), 1);
    EXPECT_EQ(f.item->contentSize, (Size { CaptionLayout::RoundToEight(width), 16 }));
    EXPECT_EQ(f.item->contentBitmap.GetSize(), f.item->contentSize);
    EXPECT_EQ(f.item->frameBitmap.GetSize(), (Size { 64, 16 }));
}

TEST(CaptionDraw, ThreeScreensStackForStaticDisplay)
{
    // The page counts below depend on 16-pixel characters. Four fit a 64-pixel line, so ten
    // characters split 4, 4 and 2 into three 64 x 48 pages.
    ASSERT_EQ(MeasuredWidth("字"), 16) << "the Song face should give 16-pixel characters";
    CaptionFixture f(64, 16);
    EXPECT_EQ(f.Draw(kTenCharacters, 1), 3);
    EXPECT_EQ(f.item->frameCount, 3);
    EXPECT_EQ(f.item->contentSize, (Size { 64, 48 }));
    // Every page has ink, the last (two characters) centred.
    for (int page = 0; page < 3; ++page) {
        EXPECT_FALSE(InkOf(f.item->contentBitmap, { 0, page * 16, 64, page * 16 + 16 }).Empty()) << page;
    }
    const Ink last = InkOf(f.item->contentBitmap, { 0, 32, 64, 48 });
    // The two characters are 32 pixels wide and centred in 64, so the ink lies within 16 to 48.
    EXPECT_GE(last.left, 16);
    EXPECT_LE(last.right, 48);
}

TEST(CaptionDraw, ThreeScreensSideBySideForMovesWithStops)
{
    CaptionFixture f(64, 16);
    EXPECT_EQ(f.Draw(kTenCharacters, 15), 3);
    EXPECT_EQ(f.item->contentSize, (Size { 192, 16 }));
    // Full pages fill their slot; the two-character page sits in the middle
    // of its 64-pixel slot.
    const Ink third = InkOf(f.item->contentBitmap, { 128, 0, 192, 16 });
    EXPECT_GE(third.left, 128 + 16);
    EXPECT_LE(third.right, 128 + 48);
    // The full middle page starts within 4 pixels of its slot's left edge, so it is not centred.
    EXPECT_LT(InkOf(f.item->contentBitmap, { 64, 0, 128, 16 }).left, 64 + 4);
}

TEST(CaptionDraw, AFittingTextIsCentred)
{
    CaptionFixture f(64, 32);
    const QString text = "AB";
    EXPECT_EQ(f.Draw(text, 1), 1);
    EXPECT_EQ(f.item->contentSize, (Size { 64, 32 }));
    // For example, if "AB" measures 16, it starts at (64 - 16) / 2 = 24.
    const int x = (64 - MeasuredWidth(text)) / 2;
    const Ink ink = InkOf(f.item->contentBitmap, f.item->contentBitmap.Bounds());
    EXPECT_GE(ink.left, x);
    EXPECT_LE(ink.right, x + MeasuredWidth(text));
    EXPECT_GE(ink.top, 8); // the 16-pixel line starts at (32 - 16) / 2
    EXPECT_LE(ink.bottom, 24);
    // The first frame is the top left of the content.
    EXPECT_EQ(f.item->frameBitmap.Image(), f.item->contentBitmap.Image().copy(0, 0, 64, 32));
}

TEST(CaptionDraw, NothingIsDrawnUnderTheBorder)
{
    CaptionFixture f(64, 16);
    // The visible rect leaves 2-pixel margins on each side. Twenty Ws fill several pages, and each
    // page must keep its ink inside.
    f.item->visibleRect = { 2, 0, 62, 16 };
    f.Draw(QString(20, u'W'), 1);
    for (int page = 0; page < f.item->frameCount; ++page) {
        const Ink ink = InkOf(f.item->contentBitmap, { 0, page * 16, 64, page * 16 + 16 });
        ASSERT_FALSE(ink.Empty());
        EXPECT_GE(ink.left, 2);
        EXPECT_LE(ink.right, 62);
    }
}

TEST(CaptionDraw, TextColourAndRandomColours)
{
    CaptionFixture f(64, 16, 2);
    f.item->color = 2; // yellow
    f.Draw("HHHH", 1);
    std::set<uint32_t> colours;
    const auto collect = [&](const CSurface& s) {
        colours.clear();
        for (int i = 0; i < s.Width() * s.Height(); ++i) {
            if ((s.Pixels()[i] & 0xFFFFFF) != 0) {
                colours.insert(s.Pixels()[i] & 0xFFFFFF);
            }
        }
    };
    collect(f.item->contentBitmap);
    // Colour index 2 is drawn as the single pixel value 0xFFFF00.
    EXPECT_EQ(colours, (std::set<uint32_t> { 0xFFFF00 })); // as a pixel: red and green

    // The random index colours characters from the seven listed non-black values. Eight letters
    // are expected to show more than one of them.
    f.item->color = kRandomColorIndex;
    f.Draw("HHHHHHHH", 1);
    collect(f.item->contentBitmap);
    EXPECT_GT(colours.size(), 1u);
    for (uint32_t c : colours) {
        EXPECT_TRUE(c == 0xFF0000 || c == 0x00FF00 || c == 0xFFFF00 || c == 0x0000FF || c == 0xFF00FF
            || c == 0x00FFFF || c == 0xFFFFFF)
            << std::hex << c;
    }

    f.item->color = 0;
    // With plain colour 0, setting randomColors also mixes colours, here on the scrolling effect
    // 19.
    f.item->randomColors = 1;
    f.Draw("HHHHHHHH", 19);
    collect(f.item->contentBitmap);
    EXPECT_GT(colours.size(), 1u);
}

TEST(CaptionDraw, VerticalOffsetMovesTheContent)
{
    CaptionFixture f(64, 32);
    f.Draw("Ag", 1);
    const QImage plain = f.item->contentBitmap.Image().copy();
    const struct {
        int offset;
        int blankTop;
        int blankBottom;
    } cases[] = { { 3, 3, 0 }, { -5, 0, 5 }, { 33, 32, 0 }, { -40, 32, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        f.item->verticalOffset = c.offset;
        f.item->Draw();
        const QImage moved = f.item->contentBitmap.Image();
        for (int y = 0; y < 32; ++y) {
            const bool blank = y < c.blankTop || y >= 32 - c.blankBottom;
            const QImage expected
                = blank ? QImage(64, 1, QImage::Format_RGB32) : plain.copy(0, y - c.offset, 64, 1);
            QImage row = moved.copy(0, y, 64, 1);
            if (blank) {
                QImage black(64, 1, QImage::Format_RGB32);
                // An RGB32 image stores black as opaque 0xFF000000, so the blank row is filled
                // with that to compare equal.
                black.fill(0xFF000000);
                EXPECT_EQ(row, black) << "row " << y;
            } else {
                EXPECT_EQ(row, expected) << "row " << y;
            }
        }
    }
}

TEST(CaptionDraw, VerticalStretch)
{
    CaptionFixture f(64, 32);
    f.Draw("HH", 1);
    const Ink plain = InkOf(f.item->contentBitmap, f.item->contentBitmap.Bounds());

    f.item->verticalStretch = 16;
    f.item->Draw();
    const Ink taller = InkOf(f.item->contentBitmap, f.item->contentBitmap.Bounds());
    EXPECT_GT(taller.bottom - taller.top, plain.bottom - plain.top);

    // An odd shrink: the picture fills rows 2 to 28 and every other row is black.
    f.item->verticalStretch = -5;
    f.item->Draw();
    const Ink shorter = InkOf(f.item->contentBitmap, f.item->contentBitmap.Bounds());
    EXPECT_LT(shorter.bottom - shorter.top, plain.bottom - plain.top);
    EXPECT_TRUE(InkOf(f.item->contentBitmap, { 0, 0, 64, 2 }).Empty());
    EXPECT_TRUE(InkOf(f.item->contentBitmap, { 0, 29, 64, 32 }).Empty());

    // A shrink equal to the area's height leaves no ink at all.
    f.item->verticalStretch = -32;
    f.item->Draw();
    EXPECT_TRUE(InkOf(f.item->contentBitmap, f.item->contentBitmap.Bounds()).Empty());
}

TEST(CaptionDraw, TooLongContentIsRefusedWithItsMessage)
{
    CaptionFixture f(64, 16);
    const QString text(5000, QChar(0x5B57)); // 5000 x 16 pixels
    // 5000 * 16 = 80000 pixels on one line. Draw returns 0 and leaves a message, and GenerateData
    // then writes nothing.
    EXPECT_EQ(f.Draw(text, 19), 0);
    ASSERT_TRUE(f.item->DrawMessage().has_value());
    EXPECT_EQ(f.item->DrawMessage()->key, "TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords");
    EXPECT_EQ(f.item->content, text); // the text stays as typed
    std::vector<uint8_t> out;
    EXPECT_EQ(f.item->GenerateData(out), 0);
    EXPECT_TRUE(out.empty());

    // A drawable text clears the earlier message.
    EXPECT_EQ(f.Draw("short", 19), 1);
    EXPECT_FALSE(f.item->DrawMessage().has_value());
}

TEST(CaptionDraw, AnEmptyAreaDrawsNothing)
{
    // A zero-size area draws nothing but, unlike oversize text, leaves no message.
    CaptionFixture f(0, 0);
    EXPECT_EQ(f.Draw("text", 1), 0);
    EXPECT_FALSE(f.item->DrawMessage().has_value());
    std::vector<uint8_t> out;
    EXPECT_EQ(f.item->GenerateData(out), 0);
}

TEST(CaptionDraw, DrawTellsThePropertyPane)
{
    CaptionFixture f(64, 16);
    int calls = 0;
    // onDrawn is called once per Draw and receives the drawn item itself.
    f.item->onDrawn = [&](CCaptionInfo& drawn) {
        EXPECT_EQ(&drawn, f.item);
        ++calls;
    };
    f.Draw("x", 1);
    EXPECT_EQ(calls, 1);
}
