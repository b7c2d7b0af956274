#include "render/dial/DialStyle.h"

#include <gtest/gtest.h>

using namespace kavet::dial;

namespace {

DialSettings Customised()
{
    DialSettings s;
    s.dialShape = kOvalDial;
    s.showMinuteMarks = 1;
    s.hourMarkSize = 4;
    s.quarterMarkShape = kMarkNumber;
    s.secondHandColor = 5;
    s.date.show = 1;
    s.date.text = QStringLiteral("YYYY年MM月DD日");
    s.date.font.face = QStringLiteral("黑体");
    s.date.font.height = 12;
    s.date.font.weight = 700;
    s.date.font.italic = 1;
    s.date.dx = -3;
    s.week.show = 1;
    s.week.text = QStringLiteral("Mon");
    s.week.dy = 2;
    s.spareFlag = 1;
    s.spareText = QStringLiteral("kept");
    return s;
}

} // namespace

TEST(DialStyleTest, FieldsInOrderAndBack)
{
    const DialSettings s = Customised();
    const QStringList fields = StoreDialStyle(s);
    ASSERT_EQ(fields.size(), kDialStyleFieldCount);
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "1");
    EXPECT_EQ(fields[2], "4");
    EXPECT_EQ(fields[13], "5");
    EXPECT_EQ(fields[15], QStringLiteral("北京"));
    const QStringList date = fields.mid(24, 10);
    EXPECT_EQ(date,
        (QStringList { "1", QStringLiteral("YYYY年MM月DD日"), QStringLiteral("黑体"), "12", "0", "700", "1",
            "0", "-3", "0" }));
    EXPECT_EQ(fields[35], "Mon");
    EXPECT_EQ(fields[44], "1");
    EXPECT_EQ(fields[45], "kept");

    DialSettings loaded;
    ASSERT_TRUE(LoadDialStyle(fields, loaded));
    EXPECT_EQ(StoreDialStyle(loaded), fields);
}

TEST(DialStyleTest, OnlyACompleteListLoads)
{
    QStringList fields = StoreDialStyle(Customised());
    for (const qsizetype count : { qsizetype { 0 }, qsizetype { 45 }, qsizetype { 47 } }) {
        QStringList wrong = fields;
        wrong.resize(count);
        DialSettings untouched;
        EXPECT_FALSE(LoadDialStyle(wrong, untouched));
        EXPECT_EQ(StoreDialStyle(untouched), StoreDialStyle(DialSettings {}));
    }
}

TEST(DialStyleTest, NegativeShowKeepsTheUnitsOtherFields)
{
    QStringList fields = StoreDialStyle(Customised());
    fields[24] = "-1";
    fields[25] = "MM/DD/YYYY";
    DialSettings s;
    ASSERT_TRUE(LoadDialStyle(fields, s));
    EXPECT_EQ(s.date.show, -1);
    EXPECT_EQ(s.date.text, "YYYY.MM.DD");
    EXPECT_EQ(s.date.font.height, DialSettings {}.date.font.height);
    EXPECT_EQ(s.week.text, "Mon"); // the other units load as usual
}
