#include "render/datetime/TimingSettings.h"
#include "render_datetime/FakeFont.h"

#include <gtest/gtest.h>

namespace kavet::timing {
namespace {

constexpr int64_t k20240507_123456 = 1715056496; // China time

class TimingStyle : public ::testing::Test {
protected:
    void SetUp() override { test::UseChinaTime(); }
};

TEST_F(TimingStyle, FieldsInOrderAndRoundTrip)
{
    TimingSettings s;
    s.target = k20240507_123456;
    s.valueColor = 2;
    s.title = QStringLiteral("距离开业");
    s.titleColor = 1;
    s.titleAlign = kAlignRight;
    s.showSeconds = 1;
    s.secondUnit = QStringLiteral("s");
    s.twoLines = 1;
    FontDescription font;
    font.height = 12;
    font.italic = 1;
    const QStringList fields = StoreTimingStyle(s, font);
    EXPECT_EQ(fields,
        (QStringList { "2024-05-07 12:34:56", "2", QStringLiteral("距离开业"), "1", QStringLiteral("宋体"),
            "12", "0", "1", "0", "2", "1", "1", QStringLiteral("天"), "0", QStringLiteral("时"), "0",
            QStringLiteral("分"), "1", "s", "1" }));

    TimingSettings loaded;
    FontDescription loadedFont;
    ASSERT_TRUE(LoadTimingStyle(fields, loaded, loadedFont));
    EXPECT_EQ(loaded.target, s.target);
    EXPECT_EQ(StoreTimingStyle(loaded, loadedFont), fields);
}

TEST_F(TimingStyle, OtherFieldCountsChangeNothing)
{
    const QStringList fields = StoreTimingStyle(TimingSettings {}, FontDescription {});
    ASSERT_EQ(fields.size(), kTimingStyleFieldCount);
    for (const QStringList& wrong : { fields.mid(0, 19), fields + QStringList { "1" } }) {
        TimingSettings s;
        s.title = QStringLiteral("keep");
        EXPECT_FALSE(LoadTimingStyle(wrong, s, *std::make_unique<FontDescription>()));
        EXPECT_EQ(s.title, QStringLiteral("keep"));
    }
}

TEST_F(TimingStyle, TargetTextRules)
{
    const struct {
        const char* text;
        std::optional<int64_t> moment;
    } cases[] = {
        { "2024-05-07 12:34:56", k20240507_123456 },
        { "2024-5-7  12:34:56 ", k20240507_123456 }, // 19 characters, read as numbers
        { "2024-05-07 12:34:5", std::nullopt }, // 18 characters
        { "2024-05-07 12:34:560", std::nullopt }, { "2024/05/07 12:34:56", std::nullopt }, // wrong separators
        { "abcd-05-07 12:34:56", std::nullopt },
        { "2024-13-01 00:00:00", 1735660800 }, // month 13 carries over to 2025-01-01
        { "99999999999-1-1 0:0", std::nullopt }, // no seconds
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTargetText(QString::fromLatin1(c.text)), c.moment) << c.text;
    }
    QStringList fields = StoreTimingStyle(TimingSettings {}, FontDescription {});
    fields[0] = QStringLiteral("soon");
    TimingSettings s;
    s.target = 42;
    FontDescription font;
    ASSERT_TRUE(LoadTimingStyle(fields, s, font));
    EXPECT_EQ(s.target, 42);
}

// A target text of 19 characters whose moment lies beyond four-digit years
// (by its year or by fields that carry over) is held at the last or first
// moment such a text can hold, so it saves as 19 characters and survives
// the next load.
TEST_F(TimingStyle, TargetsBeyondFourDigitYearsRoundTrip)
{
    const struct {
        const char* text;
        const char* loaded;
    } cases[] = {
        { "10000-1-01 00:00:00", "9999-01-01 00:00:00" },
        { "99999-1-1 12:00:00 ", "9999-01-01 12:00:00" },
        { "999999999-1-1 0:0:0", "9999-01-01 00:00:00" }, // beyond the int range of a year
        { "9999-12-31 24:00:00", "9999-12-31 23:59:59" }, // carries over into 10000
        { "9999-13-1  00:00:00", "9999-12-31 23:59:59" },
        { "0-1-1 00:00:00     ", "0001-01-01 00:00:00" },
        { "1-1-1 00:00:-1     ", "0001-01-01 00:00:00" }, // carries back into year 0
        { "-5000-1-1 00:00:00 ", "0001-01-01 00:00:00" },
        { "9999-12-31 23:59:59", "9999-12-31 23:59:59" },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        ASSERT_EQ(text.size(), 19) << c.text;
        const std::optional<int64_t> moment = ParseTargetText(text);
        ASSERT_TRUE(moment.has_value()) << c.text;
        const QString saved = TargetText(*moment);
        EXPECT_EQ(saved, QString::fromLatin1(c.loaded)) << c.text;
        EXPECT_EQ(ParseTargetText(saved), moment) << c.text;
    }
}

TEST_F(TimingStyle, ShownFlagsAreOneExactlyAndUnitsAnythingButZero)
{
    QStringList fields = StoreTimingStyle(TimingSettings {}, FontDescription {});
    fields[10] = QStringLiteral("2"); // units
    fields[11] = QStringLiteral("2"); // days
    fields[13] = QStringLiteral("1"); // hours
    TimingSettings s;
    FontDescription font;
    ASSERT_TRUE(LoadTimingStyle(fields, s, font));
    EXPECT_EQ(s.showUnits, 1);
    EXPECT_EQ(s.showDays, 0);
    EXPECT_EQ(s.showHours, 1);
    fields[10] = QStringLiteral("0");
    ASSERT_TRUE(LoadTimingStyle(fields, s, font));
    EXPECT_EQ(s.showUnits, 0);
}

} // namespace
} // namespace kavet::timing
