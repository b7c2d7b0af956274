/*
 * Tests the text helpers of date items: filling date and time patterns, weekday names, the
 * patterns the editor offers, the date separator, and the pattern sections sent to the controller.
 * ControllerDatePattern and ControllerTimePattern replace each Chinese unit with two ASCII
 * letters. AppendPatternSection then writes one length byte followed by that text.
 */
#include "render/datetime/DatePatterns.h"

#include <gtest/gtest.h>

namespace kavet::date {
namespace {

// Year tokens take four or two digits, so 2024 gives "24". Months, days, hours, minutes and
// seconds always have two digits with a leading zero, and characters outside the tokens are copied
// as they are.
TEST(DatePatterns, TokensAreFilledWithTwoDigitFields)
{
    const QDate date(2024, 5, 7);
    EXPECT_EQ(FillDatePattern(QStringLiteral("YYYY年MM月DD日"), date), QStringLiteral("2024年05月07日"));
    EXPECT_EQ(FillDatePattern(QStringLiteral("YY/MM/DD"), date), QStringLiteral("24/05/07"));
    EXPECT_EQ(
        FillDatePattern(QStringLiteral("MM/DD/YYYY"), QDate(2009, 12, 31)), QStringLiteral("12/31/2009"));
    EXPECT_EQ(
        FillTimePattern(QStringLiteral("HH时mm分ss秒"), QTime(9, 5, 3)), QStringLiteral("09时05分03秒"));
    EXPECT_EQ(FillTimePattern(QStringLiteral("HH:mm"), QTime(23, 59, 59)), QStringLiteral("23:59"));
}

TEST(DatePatterns, WeekdayNamesInBothLanguages)
{
    // Index 0 is Monday and 6 is Sunday; an index past 6 gives an empty name.
    EXPECT_EQ(WeekdayName(0, false), QStringLiteral("星期一"));
    EXPECT_EQ(WeekdayName(6, false), QStringLiteral("星期日"));
    EXPECT_EQ(WeekdayName(0, true), QStringLiteral("Mon"));
    EXPECT_EQ(WeekdayName(6, true), QStringLiteral("Sun"));
    EXPECT_EQ(WeekdayName(7, true), QString());
    // Only the exact text "Mon" selects English names, and the match is case sensitive.
    EXPECT_TRUE(IsEnglishWeek(QStringLiteral("Mon")));
    EXPECT_FALSE(IsEnglishWeek(QStringLiteral("星期")));
    EXPECT_FALSE(IsEnglishWeek(QStringLiteral("mon")));
}

TEST(DatePatterns, OfferedPatternsInEditorOrder)
{
    EXPECT_EQ(DatePatterns().size(), 10);
    EXPECT_EQ(DatePatterns().front(), QStringLiteral("YYYY年MM月DD日"));
    EXPECT_EQ(DatePatterns().back(), QStringLiteral("YY.MM.DD"));
    EXPECT_EQ(WeekPatterns(), (QStringList { QStringLiteral("星期"), QStringLiteral("Mon") }));
    EXPECT_EQ(TimePatterns().size(), 4);
}

// In "YY-MM/DD" the '/' wins over the '-'. "/YYYY", the empty pattern and the Chinese pattern all
// give a space.
TEST(DatePatterns, SeparatorFollowsThePattern)
{
    const struct {
        const char* pattern;
        char separator;
    } cases[] = { { "MM/DD/YY", '/' }, { "YYYY-MM-DD", '-' }, { "YYYY.MM.DD", '.' }, { "YY-MM/DD", '/' },
        { "/YYYY", ' ' }, { "", ' ' } };
    for (const auto& c : cases) {
        EXPECT_EQ(DateSeparator(QString::fromUtf8(c.pattern)), QLatin1Char(c.separator)) << c.pattern;
    }
    EXPECT_EQ(DateSeparator(QStringLiteral("YYYY年MM月DD日")), QLatin1Char(' '));
}

TEST(DatePatterns, ControllerPatternsReplaceChineseUnits)
{
    payload::Bytes out;
    // 年, 月 and 日 become "nn", "yy" and "rr", so the length byte counts the 14 converted
    // characters, not the 8 of the editor text.
    ASSERT_TRUE(AppendPatternSection(out, ControllerDatePattern(QStringLiteral("YYYY年MM月DD日"))));
    payload::Bytes expected { 14 };
    for (const char c : std::string("YYYYnnMMyyDDrr")) {
        expected.push_back(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(out, expected);

    out.clear();
    // For time patterns, 时, 分 and 秒 become "zz", "ff" and "SS".
    ASSERT_TRUE(AppendPatternSection(out, ControllerTimePattern(QStringLiteral("HH时mm分ss秒"))));
    expected = { 12 };
    for (const char c : std::string("HHzzmmffssSS")) {
        expected.push_back(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(out, expected);
    // The traditional 時 maps to "zz" as well.
    EXPECT_EQ(ControllerTimePattern(QStringLiteral("HH時mm")), QStringLiteral("HHzzmm"));
}

TEST(DatePatterns, PatternLongerThanALengthByteIsRefused)
{
    payload::Bytes out;
    // 255 is the largest length one byte holds, so the section is 1 + 255 = 256 bytes.
    EXPECT_TRUE(AppendPatternSection(out, QString(255, u'Y')));
    EXPECT_EQ(out.size(), 256u);
    out.clear();
    // One character more is refused, and `out` is left untouched.
    EXPECT_FALSE(AppendPatternSection(out, QString(256, u'Y')));
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace kavet::date
