#include "render/dial/DialPayload.h"

#include "render/dial/HandImages.h"
#include "render_datetime/FakeFont.h"

#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::dial;
using kavet::test::BE16At;
using kavet::test::BE32At;
using kavet::test::FakeGlyphs;

namespace {

// Hand-made images: a 3-byte face, hand i as 2 bytes of value i, and
// tables whose bytes show where they landed.
DialImages FakeImages()
{
    DialImages images;
    images.face = { 0xF0, 0xF1, 0xF2 };
    for (int i = 0; i < kHandImageCount; ++i) {
        images.hands.push_back(payload::Bytes(2, static_cast<uint8_t>(i)));
    }
    for (int second = 0; second < 60; ++second) {
        images.seconds[static_cast<size_t>(second)]
            = SecondHandLine { QPoint(second, 1), QPoint(100 + second, 200) };
    }
    images.weekdayCell = Size { 48, 16 };
    images.weekdayGlyphs = FakeGlyphs(7, 2, 0x70);
    images.digitGlyphs = FakeGlyphs(12, 1, 0xD0);
    images.unitGlyphs = FakeGlyphs(15, 1, 0xE0);
    return images;
}

payload::Bytes Build(const DialSettings& s, int scale = 1)
{
    payload::Bytes out;
    QString error;
    EXPECT_TRUE(BuildDialPayload(s, scale, FakeImages(), out, error)) << error.toStdString();
    return out;
}

} // namespace

TEST(DialPayloadTest, HiddenDateAndWeekday)
{
    DialSettings s;
    s.hourHandColor = 1;
    s.minuteHandColor = 2;
    s.secondHandColor = 6;
    s.date.font.height = 15;
    s.fixedText.font.height = 12;
    s.datePos = { 300, 40 };
    const payload::Bytes out = Build(s);
    EXPECT_EQ(BE32At(out, 0), 34u);
    EXPECT_EQ(
        payload::Bytes(out.begin() + 4, out.begin() + 12), (payload::Bytes { 2, 3, 7, 0x00, 7, 15, 12, 12 }));
    EXPECT_EQ(BE16At(out, 24), 300);
    EXPECT_EQ(BE16At(out, 26), 40);
    EXPECT_EQ(out[28], 1);
    EXPECT_EQ(out[33], 1);
    // Second 15 in the table, face at 754, each hand image after the previous.
    EXPECT_EQ(
        payload::Bytes(out.begin() + 514 + 60, out.begin() + 514 + 64), (payload::Bytes { 15, 1, 115, 200 }));
    EXPECT_EQ(out[754], 0xF0);
    for (size_t i = 0; i < kHandImageCount; ++i) {
        ASSERT_EQ(BE32At(out, 34 + 4 * i), 757 + 2 * i) << i;
    }
    const size_t pattern = 757 + 2 * kHandImageCount;
    EXPECT_EQ(BE32At(out, 12), pattern);
    EXPECT_EQ(payload::Bytes(out.begin() + pattern, out.begin() + pattern + 3), (payload::Bytes { 0, 0, 0 }));
    EXPECT_EQ(BE32At(out, 16), pattern + 3);
    EXPECT_EQ(out[pattern + 3], 0xD0);
    EXPECT_EQ(BE32At(out, 20), pattern + 3 + 12);
    EXPECT_EQ(out[pattern + 3 + 12], 0xE0);
    EXPECT_EQ(out.size(), pattern + 3 + 12 + 15);
}

TEST(DialPayloadTest, DatePatternAndWeekdaySections)
{
    DialSettings s;
    s.date.show = 1;
    s.date.text = QStringLiteral("YYYY/MM/DD");
    s.week.show = 1;
    s.week.text = QStringLiteral("Mon");
    const payload::Bytes out = Build(s, 2);
    EXPECT_EQ(out[7], 0x07);
    const size_t at = BE32At(out, 12);
    const payload::Bytes expected { 10, 'Y', 'Y', 'Y', 'Y', '.', 'M', 'M', '.', 'D', 'D', 0, 96, 32, 0x70 };
    EXPECT_EQ(payload::Bytes(out.begin() + at, out.begin() + at + expected.size()), expected);
    EXPECT_EQ(BE32At(out, 16), at + 14 + 7 * 2);
}

TEST(DialPayloadTest, ScaleTwoDoublesPositionsAndKeepsLowBytes)
{
    DialSettings s;
    s.date.font.height = 16;
    s.weekPos = { 200, 10 };
    const payload::Bytes out = Build(s, 2);
    EXPECT_EQ(payload::Bytes(out.begin() + 8, out.begin() + 10), (payload::Bytes { 16, 32 }));
    EXPECT_EQ(BE16At(out, 29), 400);
    EXPECT_EQ(BE16At(out, 31), 20);
    // Second 15: tip x 2 x 115 = 230, y 2 x 200 = 400 whose low byte is 144.
    EXPECT_EQ(
        payload::Bytes(out.begin() + 514 + 60, out.begin() + 514 + 64), (payload::Bytes { 30, 2, 230, 144 }));
}

TEST(DialPayloadTest, ControllerPatternsAndSeparators)
{
    struct Case {
        const char16_t* pattern;
        const char* sent;
        char16_t separator;
    };
    const Case cases[] = {
        { u"YYYY/MM/DD", "YYYY.MM.DD", u'/' }, { u"MM/DD/YYYY", "MM.DD.YYYY", u'/' },
        { u"YYYY-MM-DD", "YYYY.MM.DD", u'-' }, { u"YYYY.MM.DD", "YYYY.MM.DD", u'.' },
        { u"YYYY年MM月DD日", "YYYYnnMMyyDDrr", u' ' }, { u"YY\\-MM", "YY.MM", u'-' },
        { u"/YYYY", ".YYYY", u' ' }, // a leading separator does not count
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        SCOPED_TRACE(pattern.toStdString());
        EXPECT_EQ(DialControllerPattern(pattern), QLatin1String(c.sent));
        const QStringList digits = DialDigitTexts(pattern);
        ASSERT_EQ(digits.size(), 12);
        EXPECT_EQ(digits[9], "9");
        EXPECT_EQ(digits[10], QString(QChar(c.separator)));
        EXPECT_EQ(digits[11], QString(QChar(c.separator)));
    }
}

TEST(DialPayloadTest, OverlongPatternIsRefused)
{
    DialSettings s;
    s.date.show = 1;
    s.date.text = QString(256, QLatin1Char('Y'));
    payload::Bytes out;
    QString error;
    EXPECT_FALSE(BuildDialPayload(s, 1, FakeImages(), out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.isEmpty());
}
