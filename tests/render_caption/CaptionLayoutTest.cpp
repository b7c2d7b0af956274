#include "render/caption/CaptionLayout.h"

#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::CaptionLayout;

namespace {

// Every character 10 pixels wide, lines 16 high.
Size TenPerCharacter(const QString& text)
{
    return { 10 * static_cast<int>(text.size()), 16 };
}

} // namespace

TEST(CaptionLayout, RoundsWidthsToTheNearestMultipleOfEight)
{
    const int widths[][2] = { { 96, 96 }, { 97, 96 }, { 100, 96 }, { 101, 104 }, { 103, 104 }, { 104, 104 },
        { 4, 0 }, { 5, 8 } };
    for (const auto& w : widths) {
        EXPECT_EQ(RoundToEight(w[0]), w[1]) << w[0];
    }
    // The content width of a moving text is its measured width, rounded.
    const auto fixed = [](int width) { return [width](const QString&) { return Size { width, 16 }; }; };
    EXPECT_EQ(ContentSize({ "x" }, 19, { 64, 16 }, fixed(100)), (Size { 96, 16 }));
    EXPECT_EQ(ContentSize({ "x" }, 19, { 64, 16 }, fixed(101)), (Size { 104, 16 }));
}

TEST(CaptionLayout, PagesAndSizesByEffectFamily)
{
    struct Case {
        const char* name;
        int effect;
        Size area;
        int characters;
        QStringList pages;
        Size size;
    };
    // 5 characters fit a 50-pixel line.
    const QString a5 = "aaaaa";
    const Case cases[] = {
        { "static, one line per 16-pixel page", 1, { 50, 16 }, 12, { a5, a5, "aa" }, { 48, 48 } },
        { "static, two lines per 32-pixel page", 1, { 50, 32 }, 12, { a5 + "\n" + a5, "aa" }, { 48, 64 } },
        { "moving up with stops", 13, { 50, 32 }, 12, { a5 + "\n" + a5, "aa" }, { 48, 64 } },
        { "sideways with stops", 15, { 50, 16 }, 12, { a5, a5, "aa" }, { 144, 16 } },
        { "scrolling up", 17, { 50, 16 }, 12, { a5 + "\n" + a5 + "\naa" }, { 48, 48 } },
        { "scrolling left", 19, { 50, 16 }, 12, { "aaaaaaaaaaaa" }, { 120, 16 } },
        { "frames", 30, { 50, 16 }, 12, { a5, a5, "aa" }, { 48, 48 } },
        { "fits the area", 1, { 64, 16 }, 3, { "aaa" }, { 64, 16 } },
        { "empty text", 1, { 64, 16 }, 0, {}, { 64, 16 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text(c.characters, u'a');
        const QStringList pages = LayoutPages(text, c.effect, { c.area, c.area.width, 16 }, TenPerCharacter);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(ContentSize(pages, c.effect, c.area, TenPerCharacter), c.size);
    }
}

TEST(CaptionLayout, BreaksAtTheVisibleWidth)
{
    // A border leaves 40 of 50 pixels: four characters per line.
    const QStringList pages = LayoutPages("aaaaaaaaa", 15, { { 50, 16 }, 40, 16 }, TenPerCharacter);
    EXPECT_EQ(pages, (QStringList { "aaaa", "aaaa", "a" }));
}

TEST(CaptionLayout, ACharacterWiderThanTheAreaKeepsItsLine)
{
    const QStringList pages = LayoutPages("aaa", 15, { { 8, 16 }, 8, 16 }, TenPerCharacter);
    EXPECT_EQ(pages, (QStringList { "a", "a", "a" }));
}

TEST(CaptionLayout, SurrogatePairsStayTogether)
{
    const QString text = QString::fromUtf8("a\xF0\x9F\x98\x80"
                                           "b");
    EXPECT_EQ(Characters(text).size(), 3);
}
