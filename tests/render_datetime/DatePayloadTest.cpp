/*
 * Tests BuildDatePayload, which lays out the bytes a date item sends. In order: a flags byte and
 * glyph sizes, the pixel scale and colour bytes, part positions, offset slots, pattern sections,
 * an optional weekday table, then the digit and unit glyph tables. Offset slots hold positions
 * within this payload, so each test reads a slot with BE32At and finds the named table there. The
 * FakeGlyphs tables show when one is misplaced.
 */
#include "render/datetime/DatePayload.h"

#include "render_datetime/FakeFont.h"

#include <gtest/gtest.h>

namespace kavet::date {
namespace {

using payload::Bytes;
using test::BE16At;
using test::BE32At;

// A font whose "A" and "1" measure 8 x 16 and "年" 16 x 16: on a plane
// packing screen a digit packs into 16 bytes and a unit glyph into 32.
DateGlyphs Glyphs(int pixelScale)
{
    DateGlyphs g;
    g.narrow = { 8, 16 };
    g.wide = { 16, 16 };
    // An 8 x 16 glyph packs into 16 bytes at one bit per pixel. Scale 2 doubles both sides, so it
    // takes four times the bytes.
    const int digitBytes = pixelScale == 2 ? 4 * 16 : 16; // scan mode 15: 2W x 2H values
    const int unitBytes = 2 * digitBytes;
    g.weekdayCell = GlyphCell({ 48, 16 }, pixelScale); // "星期一"
    // Seven weekday glyphs of (cell width x height / 8) bytes each, scaled in both directions like
    // the digits.
    g.weekdayGlyphs
        = test::FakeGlyphs(7, g.weekdayCell.width * g.weekdayCell.height / 8 * pixelScale * pixelScale, 0x70);
    g.digitGlyphs = test::FakeGlyphs(12, digitBytes, 0x10);
    g.unitGlyphs = test::FakeGlyphs(15, unitBytes, 0x40);
    return g;
}

TEST(DatePayload, NewItemOnAPlaneScreen)
{
    DateSettings s; // time only, "HH:mm", one line
    s.timePos = { 0, 8 };
    const DateGlyphs glyphs = Glyphs(1);
    // `out` starts with a stray byte that must not survive, because the payload replaces whatever
    // the vector held.
    Bytes out { 0xAA };
    QString error;
    ASSERT_TRUE(BuildDatePayload(s, 1, glyphs, out, error));

    // Flags 0x02 mean time only. Then come the narrow and wide glyph sizes as big-endian 16-bit
    // width and height: 8 x 16 and 16 x 16.
    const Bytes head { 0x02, 0x00, 0x08, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10 };
    EXPECT_TRUE(std::equal(head.begin(), head.end(), out.begin()));
    EXPECT_EQ(BE32At(out, kPatternOffsetSlot), 37u);
    EXPECT_EQ(out[21], 1); // s
    EXPECT_EQ(out[22], 1); // colours + 1
    EXPECT_EQ(out[23], 1);
    EXPECT_EQ(out[24], 1);
    EXPECT_EQ(BE16At(out, 33), 0); // time x
    EXPECT_EQ(BE16At(out, 35), 8); // time y
    // No date pattern, then "HH:mm", no weekday section.
    const Bytes patterns { 0, 5, 'H', 'H', ':', 'm', 'm' };
    EXPECT_TRUE(std::equal(patterns.begin(), patterns.end(), out.begin() + 37));

    const uint32_t digits = BE32At(out, kDigitOffsetSlot);
    const uint32_t units = BE32At(out, kUnitOffsetSlot);
    // The digit table follows the patterns, which start at 37, at 37 + 1 + 1 + 5 = 44. Twelve
    // 16-byte digits come before the units, and fifteen 32-byte units end the payload.
    EXPECT_EQ(digits, 44u);
    EXPECT_EQ(units, digits + 12 * 16);
    EXPECT_EQ(out.size(), units + 15 * 32);
    EXPECT_TRUE(std::equal(glyphs.digitGlyphs.begin(), glyphs.digitGlyphs.end(), out.begin() + digits));
    EXPECT_TRUE(std::equal(glyphs.unitGlyphs.begin(), glyphs.unitGlyphs.end(), out.begin() + units));
}

TEST(DatePayload, ScanMode15DoublesSizesAndMakesXEven)
{
    DateSettings s;
    s.showDate = 1;
    s.dateColor = 3;
    s.datePos = { 5, 3 };
    s.timePos = { 13, 19 };
    Bytes out;
    QString error;
    ASSERT_TRUE(BuildDatePayload(s, 2, Glyphs(2), out, error));
    // At scale 2 the sizes double to 16 x 32 and 32 x 32; flags 0x03 add the shown date to the
    // time.
    const Bytes head { 0x03, 0x00, 0x10, 0x00, 0x20, 0x00, 0x20, 0x00, 0x20 };
    EXPECT_TRUE(std::equal(head.begin(), head.end(), out.begin()));
    EXPECT_EQ(out[21], 2);
    EXPECT_EQ(out[22], 1); // colour byte 1 whatever the colour
    EXPECT_EQ(BE16At(out, 25), 8); // 5 -> 4, times 2
    EXPECT_EQ(BE16At(out, 27), 6);
    EXPECT_EQ(BE16At(out, 33), 24); // 13 -> 12, times 2
    EXPECT_EQ(BE16At(out, 35), 38);
    // The item keeps the even positions, so a second payload is the same.
    EXPECT_EQ(s.datePos, (Position { 4, 3 }));
    EXPECT_EQ(s.timePos, (Position { 12, 19 }));
    // BuildDatePayload writes the even x values back into `s`, so building again from the same
    // settings gives identical bytes.
    Bytes again;
    ASSERT_TRUE(BuildDatePayload(s, 2, Glyphs(2), again, error));
    EXPECT_EQ(again, out);
}

TEST(DatePayload, DateAndTimePatternsAndWeekdayTable)
{
    DateSettings s;
    s.showDate = 1;
    s.dateFormat = QStringLiteral("YYYY年MM月DD日");
    s.timeFormat = QStringLiteral("HH时mm分ss秒");
    s.showWeek = 1;
    s.weekColor = 4;
    const DateGlyphs glyphs = Glyphs(1);
    Bytes out;
    QString error;
    ASSERT_TRUE(BuildDatePayload(s, 1, glyphs, out, error));
    // Flags 0x07 mean date, time and weekday are all shown; out[23] is the weekday colour 4 plus
    // one.
    EXPECT_EQ(out[0], 0x07);
    EXPECT_EQ(out[23], 5);
    // Each pattern section is a length byte followed by that many bytes, so the next section
    // starts 1 + length further on: 37 + 15 = 52, then 52 + 13 = 65.
    size_t at = 37;
    EXPECT_EQ(out[at], 14);
    EXPECT_EQ(std::string(out.begin() + at + 1, out.begin() + at + 15), "YYYYnnMMyyDDrr");
    at += 15;
    EXPECT_EQ(out[at], 12);
    EXPECT_EQ(std::string(out.begin() + at + 1, out.begin() + at + 13), "HHzzmmffssSS");
    at += 13;
    // With the weekday shown, a section follows the patterns: the cell width and height as single
    // bytes, then the seven weekday glyphs. The digit table starts right after them.
    EXPECT_EQ(out[at], 48); // weekday cell
    EXPECT_EQ(out[at + 1], 16);
    at += 2;
    EXPECT_TRUE(std::equal(glyphs.weekdayGlyphs.begin(), glyphs.weekdayGlyphs.end(), out.begin() + at));
    EXPECT_EQ(BE32At(out, kDigitOffsetSlot), at + glyphs.weekdayGlyphs.size());
}

TEST(DatePayload, EnglishWeekdaysSetBit3AndUseTheAAAACell)
{
    // The flags fit bits 0x01 date, 0x02 time, 0x04 weekday and 0x08 English names. A default item
    // shows only the time, so 0x02 | 0x08 = 0x0A.
    DateSettings s;
    s.weekFormat = QStringLiteral("Mon");
    EXPECT_EQ(DateFlags(s), 0x0A); // bit 3 even when the weekday is hidden
    s.showWeek = 1;
    EXPECT_EQ(DateFlags(s), 0x0E);
    // English weekday glyphs are sized by the cell of "AAAA", Chinese ones by the cell of "星期一".
    EXPECT_EQ(WeekdayCellText(true), QStringLiteral("AAAA"));
    EXPECT_EQ(WeekdayCellText(false), QStringLiteral("星期一"));
    EXPECT_EQ(WeekdayGlyphTexts(true).front(), QStringLiteral("Mon"));
    EXPECT_EQ(WeekdayGlyphTexts(false).back(), QStringLiteral("星期日"));
}

TEST(DatePayload, GlyphTablesAndCells)
{
    // The digit table holds 0 to 9, then the pattern's separator ("/" here, a space for the
    // Chinese pattern), then the colon.
    const QStringList digits = DigitGlyphTexts(QStringLiteral("MM/DD/YY"));
    ASSERT_EQ(digits.size(), 12);
    EXPECT_EQ(digits[0], QStringLiteral("0"));
    EXPECT_EQ(digits[9], QStringLiteral("9"));
    EXPECT_EQ(digits[10], QStringLiteral("/"));
    EXPECT_EQ(digits[11], QStringLiteral(":"));
    EXPECT_EQ(DigitGlyphTexts(QStringLiteral("YYYY年MM月DD日"))[10], QStringLiteral(" "));
    EXPECT_EQ(UnitGlyphTexts().join(QString()), QStringLiteral("年月日时分秒星期一二三四五六日"));
    // At scale 1 a 9-wide cell is widened to 16; at scale 2 the measured size is kept.
    EXPECT_EQ(GlyphCell({ 9, 16 }, 1), (Size { 16, 16 }));
    EXPECT_EQ(GlyphCell({ 16, 16 }, 1), (Size { 16, 16 }));
    EXPECT_EQ(GlyphCell({ 9, 16 }, 2), (Size { 9, 16 }));
}

TEST(DatePayload, OverlongPatternFailsWithAReason)
{
    DateSettings s;
    s.showDate = 1;
    s.dateFormat = QString(300, u'Y');
    Bytes out { 1, 2, 3 };
    QString error;
    // A 300-character pattern does not fit its length byte, so the build fails, clears `out` and
    // sets `error`.
    EXPECT_FALSE(BuildDatePayload(s, 1, Glyphs(1), out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.isEmpty());
    // Hidden, the same pattern is not sent and does not matter.
    s.showDate = 0;
    EXPECT_TRUE(BuildDatePayload(s, 1, Glyphs(1), out, error));
}

} // namespace
} // namespace kavet::date
