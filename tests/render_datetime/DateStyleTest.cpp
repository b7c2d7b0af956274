/*
 * Tests the 15-field text list that StoreDateStyle makes from a date item's settings and font, and
 * that LoadDateStyle reads back. Storing what was loaded gives the same fields again.
 */
#include "render/datetime/DateSettings.h"

#include <gtest/gtest.h>

namespace kavet::date {
namespace {

TEST(DateStyle, FieldsInOrderAndRoundTrip)
{
    DateSettings s;
    s.multiLine = 1;
    s.showDate = 1;
    s.dateFormat = QStringLiteral("YYYY年MM月DD日");
    s.dateColor = 2;
    s.showWeek = 1;
    s.weekFormat = QStringLiteral("Mon");
    s.weekColor = 1;
    s.timeColor = 6;
    FontDescription font;
    font.height = 24;
    font.weight = 700;
    font.underline = 1;
    font.SetFace(QStringLiteral("WenQuanYi Zen Hei Sharp"));

    // The fields in order are: multi-line flag, font height, face, and bold, italic and underline
    // flags. Then come the show flag, pattern and colour for the date, then for the weekday, then
    // for the time. Weight 700 is stored as bold "1".
    const QStringList fields = StoreDateStyle(s, font);
    EXPECT_EQ(fields,
        (QStringList { "1", "24", "WenQuanYi Zen Hei Sharp", "1", "0", "1", "1",
            QStringLiteral("YYYY年MM月DD日"), "2", "1", "Mon", "1", "1", "HH:mm", "6" }));

    DateSettings loaded;
    FontDescription loadedFont;
    ASSERT_TRUE(LoadDateStyle(fields, loaded, loadedFont));
    EXPECT_EQ(StoreDateStyle(loaded, loadedFont), fields);
    EXPECT_EQ(loadedFont, font);
}

TEST(DateStyle, OtherFieldCountsChangeNothing)
{
    const QStringList fields = StoreDateStyle(DateSettings {}, FontDescription {});
    // Lists of 14, 16 and 0 fields are refused and leave both the settings and the font as they
    // were.
    for (const QStringList& wrong : { fields.mid(0, 14), fields + QStringList { "0" }, QStringList {} }) {
        DateSettings s;
        s.showDate = 7;
        FontDescription font;
        font.height = 40;
        EXPECT_FALSE(LoadDateStyle(wrong, s, font));
        EXPECT_EQ(s.showDate, 7);
        EXPECT_EQ(font.height, 40);
    }
}

TEST(DateStyle, StyleFlagsAreSetByTheTextOneOnly)
{
    QStringList fields = StoreDateStyle(DateSettings {}, FontDescription {});
    // Only the exact text "1" sets a flag; "2" and " 1" clear it. Clearing overwrites the font's
    // earlier bold weight 700 (now 400) and its italic.
    fields[3] = QStringLiteral("2"); // bold
    fields[4] = QStringLiteral(" 1"); // italic
    fields[5] = QStringLiteral("1"); // underline
    DateSettings s;
    FontDescription font;
    font.weight = 700;
    font.italic = 1;
    ASSERT_TRUE(LoadDateStyle(fields, s, font));
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.italic, 0);
    EXPECT_EQ(font.underline, 1);
}

} // namespace
} // namespace kavet::date
