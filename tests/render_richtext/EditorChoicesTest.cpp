#include "render/richtext/EditorChoices.h"

#include "render/richtext/RichTextUnits.h"

#include <gtest/gtest.h>

using namespace kavet;

TEST(EditorChoices, DefaultFace)
{
    EXPECT_EQ(EditorChoices::DefaultFace({ "DejaVu Sans", "SimSun", "宋体" }), QStringLiteral("SimSun"));
    EXPECT_EQ(EditorChoices::DefaultFace({ "DejaVu Sans", "宋體" }), QStringLiteral("宋體"));
    EXPECT_EQ(EditorChoices::DefaultFace({ "DejaVu Sans", "SimSun-ExtB" }), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(EditorChoices::DefaultFace({}), QStringLiteral("宋体"));
}

TEST(EditorChoices, TextColorsPerScreen)
{
    struct Case {
        int scanMode;
        int colorMode;
        size_t count;
    };
    for (const Case c : { Case { 0, 0, 1 }, Case { 0, 1, 3 }, Case { 0, 2, 7 }, Case { 15, 0, 7 } }) {
        const std::vector<int32_t> colors = EditorChoices::TextColors(c.scanMode, c.colorMode);
        ASSERT_EQ(colors.size(), c.count) << c.scanMode << "/" << c.colorMode;
        EXPECT_EQ(colors[0], 0x0000FF);
    }
    EXPECT_EQ(EditorChoices::TextColors(0, 1)[2], 0x00FFFF);
    EXPECT_EQ(EditorChoices::TextColors(0, 2)[6], 0xFFFFFF);
}

TEST(EditorChoices, LineModeAndPlacementFollowTheModeAndTheEffect)
{
    struct Mode {
        const char* lineMode;
        bool singleLine;
    };
    for (const Mode& m : { Mode { "M", false }, Mode { "S", true }, Mode { "", true }, Mode { "m", true } }) {
        EXPECT_EQ(EditorChoices::EditsAsSingleLine(QString::fromLatin1(m.lineMode)), m.singleLine)
            << m.lineMode;
    }
    struct Placement {
        bool singleLine;
        int effect;
        bool applies;
    };
    for (const Placement& p :
        { Placement { false, 1, true }, Placement { false, 17, false }, Placement { false, 18, false },
            Placement { false, 19, true }, Placement { true, 17, true }, Placement { true, 19, true } }) {
        EXPECT_EQ(EditorChoices::VerticalAlignApplies(p.singleLine, p.effect), p.applies)
            << p.singleLine << "/" << p.effect;
    }
}

TEST(EditorChoices, NewTextIsRedAtTheDefaultSize)
{
    const QTextCharFormat format = EditorChoices::DefaultCharFormat(QStringLiteral("Face"));
    EXPECT_EQ(RichTextUnits::Family(format), QStringLiteral("Face"));
    EXPECT_EQ(RichTextUnits::PixelSize(format), 13);
    EXPECT_EQ(EditorChoices::TextColorOf(format), 0x0000FF);
    EXPECT_EQ(EditorChoices::TextColorOf(QTextCharFormat()), 0x0000FF);
}
