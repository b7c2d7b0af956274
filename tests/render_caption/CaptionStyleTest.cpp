#include "render/caption/CaptionStyle.h"

#include "../common/StyleRangeCases.h"
#include "model/LeadingInt.h"
#include "render/caption/CCaptionInfo.h"

#include <gtest/gtest.h>

using namespace kavet;

namespace {

QStringList FullStyle()
{
    return { "黑体", "24", "1", "1", "0", "0-255-0", "2", "A-B text", "15", "7", "9", "-4", "-3", "1" };
}

} // namespace

TEST(CaptionStyle, ColourTexts)
{
    const struct {
        const char* text;
        int color;
    } cases[] = {
        { "255-0-0", 255 },
        { "0-255-0", 0x00FF00 },
        { "1-2-3", 0x030201 },
        { "7", 7 },
        { "1-2", 255 },
        { "1-2-3-4", 255 },
        { "-5", -5 },
        { "", 0 },
        { "abc", 0 },
        { "300-0-0", 300 & 0xFF },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptionStyle::ParseColorText(QString::fromUtf8(c.text)), c.color) << c.text;
    }
    EXPECT_EQ(CaptionStyle::ColorText(0x030201), "1-2-3");
    EXPECT_EQ(CaptionStyle::ColorText(255), "255-0-0");
}

// Style fields are read with the system's one leading-number parser.
TEST(CaptionStyle, NumbersAreTheirLeadingDigits)
{
    const struct {
        const char* text;
        int value;
    } cases[] = { { "12", 12 }, { "12px", 12 }, { "-7", -7 }, { " 3", 3 }, { "x1", 0 }, { "", 0 },
        { "99999999999", INT_MAX }, { "-99999999999", INT_MIN } };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseLeadingInt(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(CaptionStyle, StoresTheFourteenFieldsInOrder)
{
    CCaptionInfo item;
    item.font.SetFace("黑体");
    item.font.height = 24;
    item.font.weight = 700;
    item.font.italic = 1;
    item.color = 0x00FF00;
    item.charSpacing = 2;
    item.content = "A-B text";
    item.effect = 15;
    item.speed = 7;
    item.holdTime = 9;
    item.verticalStretch = -4;
    item.verticalOffset = -3;
    item.randomColors = 1;
    item.ExchangeStyle(true);
    EXPECT_EQ(item.styleFields, FullStyle());
}

TEST(CaptionStyle, LoadsByListLength)
{
    const struct {
        const char* name;
        int entries;
        bool loadsFields;
        bool loadsRandom;
    } cases[] = {
        { "12 entries load nothing", 12, false, false },
        { "13 entries load all but random colours", 13, true, false },
        { "14 entries load everything", 14, true, true },
        { "15 entries load all but random colours", 15, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCaptionInfo item;
        item.styleFields = FullStyle();
        while (item.styleFields.size() < c.entries) {
            item.styleFields.append("0");
        }
        item.styleFields = item.styleFields.mid(0, c.entries);
        item.ExchangeStyle(false);
        EXPECT_EQ(item.font.face, c.loadsFields ? "黑体" : "宋体");
        EXPECT_EQ(item.font.height, c.loadsFields ? 24 : 16);
        EXPECT_EQ(item.font.weight, c.loadsFields ? 700 : 400);
        EXPECT_EQ(item.font.italic, c.loadsFields ? 1 : 0);
        EXPECT_EQ(item.font.underline, 0);
        EXPECT_EQ(item.color, c.loadsFields ? 0x00FF00 : 255);
        EXPECT_EQ(item.charSpacing, c.loadsFields ? 2 : 0);
        EXPECT_EQ(item.content, c.loadsFields ? "A-B text" : "");
        EXPECT_EQ(item.effect, c.loadsFields ? 15 : 19);
        EXPECT_EQ(item.speed, c.loadsFields ? 7 : 3);
        EXPECT_EQ(item.holdTime, c.loadsFields ? 9 : 3);
        EXPECT_EQ(item.verticalStretch, c.loadsFields ? -4 : 0);
        EXPECT_EQ(item.verticalOffset, c.loadsFields ? -3 : 0);
        EXPECT_EQ(item.randomColors, c.loadsRandom ? 1 : 0);
    }
}

TEST(CaptionStyle, FlagsAreOneExactly)
{
    CCaptionInfo item;
    item.font.strikeout = 1;
    item.styleFields = FullStyle();
    item.styleFields[2] = "2";
    item.styleFields[3] = "1 ";
    item.styleFields[4] = "1";
    item.ExchangeStyle(false);
    EXPECT_EQ(item.font.weight, 400);
    EXPECT_EQ(item.font.italic, 0);
    EXPECT_EQ(item.font.underline, 1);
    EXPECT_EQ(item.font.strikeout, 0); // not among the fields
}

TEST(CaptionStyle, LoadedValuesStayDrawable)
{
    CCaptionInfo item;
    item.styleFields = FullStyle();
    item.styleFields[0] = QString(40, u'F');
    item.styleFields[1] = "100000";
    item.styleFields[6] = "-99999";
    item.ExchangeStyle(false);
    EXPECT_EQ(item.font.face.size(), 31);
    EXPECT_EQ(item.font.height, CCaptionInfo::kMaxFontHeight);
    EXPECT_EQ(item.charSpacing, -CCaptionInfo::kMaxCharSpacing);
    item.styleFields[1] = "0";
    item.ExchangeStyle(false);
    EXPECT_EQ(item.font.height, 1);
}

TEST(CaptionStyle, LoadedEffectSpeedAndHoldTimeAreCutIntoTheirRanges)
{
    for (const StyleRangeCase& c : kStyleRangeCases) {
        SCOPED_TRACE(c.text);
        CCaptionInfo item;
        item.styleFields = FullStyle();
        for (int field : { 8, 9, 10 }) {
            item.styleFields[field] = QString::fromLatin1(c.text);
        }
        item.ExchangeStyle(false);
        EXPECT_EQ(item.effect, c.effect);
        EXPECT_EQ(item.speed, c.speed);
        EXPECT_EQ(item.holdTime, c.holdTime);
    }
}

TEST(CaptionStyle, SingleLineText)
{
    EXPECT_EQ(CCaptionInfo::SingleLineText("ab\r\ncd \t\r\n"), "abcd");
    EXPECT_EQ(CCaptionInfo::SingleLineText(" lead"), " lead");
}
