#include "render/datetime/CDateInfo.h"

#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "render_datetime/CellTestFont.h"
#include "render_datetime/FakeFont.h"

#include <QFontInfo>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace kavet;
using test::BE16At;
using test::BE32At;
using test::CellRows;

namespace {

// A Tuesday.
const QDateTime kMoment(QDate(2024, 3, 5), QTime(8, 7, 9));

using Bytes = std::vector<uint8_t>;

Bytes Slice(const Bytes& bytes, size_t at, size_t count)
{
    EXPECT_LE(at + count, bytes.size());
    const size_t end = std::min(bytes.size(), at + count);
    return Bytes(
        bytes.begin() + static_cast<long>(std::min(at, end)), bytes.begin() + static_cast<long>(end));
}

// The plane-packed glyph table of the test font: each glyph's rows in turn.
Bytes GlyphTable(const QString& characters)
{
    Bytes table;
    for (const QChar c : characters) {
        const Bytes rows = CellRows(c);
        table.insert(table.end(), rows.begin(), rows.end());
    }
    return table;
}

// `text` drawn at the left of a cell `rowBytes` bytes wide, plane-packed.
Bytes TextCell(const QString& text, size_t rowBytes)
{
    Bytes cell;
    for (int y = 0; y < 16; ++y) {
        Bytes row;
        for (const QChar c : text) {
            const Bytes rows = CellRows(c);
            const size_t perRow = rows.size() / 16;
            row.insert(row.end(), rows.begin() + static_cast<long>(y * perRow),
                rows.begin() + static_cast<long>((y + 1) * perRow));
        }
        row.resize(rowBytes, 0);
        cell.insert(cell.end(), row.begin(), row.end());
    }
    return cell;
}

Bytes Latin1(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

class CDateInfoTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDateItem(env.Items()); }
    void TearDown() override { env.Items().Unregister(kKindDate); }
    CDateInfo& NewItem(int width = 64, int height = 16)
    {
        area.rect = Rect { 0, 0, width, height };
        auto& item = static_cast<CDateInfo&>(*area.CreateItem(kKindDate));
        item.font = test::CellTestFont();
        item.SetClock([] { return kMoment; });
        return item;
    }
    Bytes Payload(CDateInfo& item)
    {
        EXPECT_EQ(item.Draw(), 1);
        Bytes out { 0xEE };
        const int size = item.GenerateData(out);
        EXPECT_EQ(size, static_cast<int>(out.size()));
        return out;
    }

    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area { kKindDate, &screen, env };
};

} // namespace

TEST_F(CDateInfoTest, TestFontMeasuresItsCells)
{
    CSurface surface(1, 1);
    surface.SetFont(test::CellTestFont());
    EXPECT_EQ(QFontInfo(surface.QtFont()).family(), QStringLiteral("CellTest")); // not a substitute
    EXPECT_EQ(surface.TextWidth(QStringLiteral("A")), 8);
    EXPECT_EQ(surface.TextWidth(QStringLiteral("1")), 8);
    EXPECT_EQ(surface.TextWidth(QStringLiteral("年")), 16);
}

TEST_F(CDateInfoTest, NewItemShowsTheTimeAndSendsBothGlyphTables)
{
    CDateInfo& item = NewItem();
    EXPECT_EQ(item.effect, 1);
    const Bytes out = Payload(item);
    EXPECT_EQ(item.frameCount, 1);
    EXPECT_EQ(item.ContentSize(), (Size { 40, 16 })); // "08:07"
    EXPECT_EQ(item.contentBitmap.GetPixel(2, 0), kRed); // row 0 of "0" is 0x30
    EXPECT_EQ(item.contentBitmap.GetPixel(1, 0), kBlack);
    EXPECT_EQ(item.frameBitmap.GetSize(), (Size { 64, 16 })); // the area again

    EXPECT_EQ(Slice(out, 0, 9), (Bytes { 0x02, 0x00, 0x08, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10 }));
    EXPECT_EQ(BE32At(out, 9), 37u);
    EXPECT_EQ(Slice(out, 21, 4), (Bytes { 1, 1, 1, 1 }));
    EXPECT_EQ(Slice(out, 25, 12), Bytes(12, 0)); // the time at (0, 0), other parts unset
    EXPECT_EQ(Slice(out, 37, 7), (Bytes { 0, 5, 'H', 'H', ':', 'm', 'm' }));
    const uint32_t digits = BE32At(out, 13);
    const uint32_t units = BE32At(out, 17);
    EXPECT_EQ(digits, 44u);
    EXPECT_EQ(Slice(out, digits, 12 * 16), GlyphTable(QStringLiteral("0123456789-:")));
    EXPECT_EQ(units, digits + 12 * 16);
    EXPECT_EQ(Slice(out, units, 15 * 32), GlyphTable(QStringLiteral("年月日时分秒星期一二三四五六日")));
    EXPECT_EQ(out.size(), units + 15 * 32);
}

namespace {

struct ScreenCase {
    const char* name;
    int scanMode;
    int colors;
    int dateColor;
    Bytes cellSizes; // bytes 1 to 8
    uint8_t scale;
    size_t digitBytes;
    Bytes colonStart; // the first packed bytes of the ":" glyph
    int timeX; // sent for a time part at x = 13
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class CDateCells : public CDateInfoTest, public ::testing::WithParamInterface<ScreenCase> { };

} // namespace

// ":" is 0x3A = 00111010 in its first row. Plane packing sends that row in
// red whatever the part colours; sub-pixel packing spreads each pixel over
// 2 x 2 values (red, green / blue, red) in the date colour.
INSTANTIATE_TEST_SUITE_P(Screens, CDateCells,
    ::testing::Values(
        ScreenCase { "Plane", 0, 0, 0, { 0, 8, 0, 16, 0, 16, 0, 16 }, 1, 16, { 0x3A, 0x3B }, 13 },
        ScreenCase {
            "PlaneTwoColoursGreenParts", 0, 1, 1, { 0, 8, 0, 16, 0, 16, 0, 16 }, 1, 16, { 0x3A, 0x3B }, 13 },
        ScreenCase {
            "SubPixelRed", 15, 0, 0, { 0, 16, 0, 32, 0, 32, 0, 32 }, 2, 64, { 0x0A, 0x88, 0x05, 0x44 }, 24 },
        ScreenCase { "SubPixelYellow", 15, 0, 2, { 0, 16, 0, 32, 0, 32, 0, 32 }, 2, 64,
            { 0x0F, 0xCC, 0x05, 0x44 }, 24 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CDateCells, CellBytes)
{
    const ScreenCase& c = GetParam();
    screen.ScanMode = c.scanMode;
    screen.Colors = static_cast<uint8_t>(c.colors);
    CDateInfo& item = NewItem();
    item.settings.dateColor = c.dateColor;
    item.settings.timeColor = c.dateColor;
    ASSERT_EQ(item.Draw(), 1);
    item.settings.timePos.x = 13;
    Bytes out;
    ASSERT_GT(item.GenerateData(out), 0);
    EXPECT_EQ(Slice(out, 1, 8), c.cellSizes);
    EXPECT_EQ(out[21], c.scale);
    EXPECT_EQ(out[24], c.scale == 2 ? 1 : c.dateColor + 1);
    EXPECT_EQ(BE16At(out, 33), c.timeX);
    const uint32_t digits = BE32At(out, 13);
    EXPECT_EQ(BE32At(out, 17), digits + 12 * c.digitBytes);
    EXPECT_EQ(out.size(), digits + 12 * c.digitBytes + 15 * 2 * c.digitBytes);
    EXPECT_EQ(Slice(out, digits + 11 * c.digitBytes, c.colonStart.size()), c.colonStart);
    if (c.scale == 1) {
        EXPECT_EQ(Slice(out, digits, 12 * 16), GlyphTable(QStringLiteral("0123456789-:")));
    }

    // The even position stays with the item: a second payload is the same.
    Bytes again;
    ASSERT_GT(item.GenerateData(again), 0);
    EXPECT_EQ(again, out);
}

namespace {

struct PatternCase {
    const char* name;
    const char* dateFormat;
    const char* timeFormat;
    const char* dateSection;
    const char* timeSection;
    QChar separator;
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << c.name;
}

class CDatePatterns : public CDateInfoTest, public ::testing::WithParamInterface<PatternCase> { };

} // namespace

INSTANTIATE_TEST_SUITE_P(Formats, CDatePatterns,
    ::testing::Values(PatternCase { "ChineseUnits", "YYYY年MM月DD日", "HH时mm分ss秒", "YYYYnnMMyyDDrr",
                          "HHzzmmffssSS", u' ' },
        PatternCase { "Slashes", "MM/DD/YY", "HH:mm:ss", "MM/DD/YY", "HH:mm:ss", u'/' },
        PatternCase { "DotsAndTraditionalHour", "YYYY.MM.DD", "HH時mm分", "YYYY.MM.DD", "HHzzmmff", u'.' }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CDatePatterns, SectionsAndSeparatorGlyph)
{
    const PatternCase& c = GetParam();
    CDateInfo& item = NewItem(160, 16);
    item.settings.showDate = 1;
    item.settings.dateFormat = QString::fromUtf8(c.dateFormat);
    item.settings.timeFormat = QString::fromUtf8(c.timeFormat);
    const Bytes out = Payload(item);
    EXPECT_EQ(out[0], 0x03);
    Bytes sections { static_cast<uint8_t>(std::strlen(c.dateSection)) };
    const Bytes date = Latin1(c.dateSection);
    sections.insert(sections.end(), date.begin(), date.end());
    sections.push_back(static_cast<uint8_t>(std::strlen(c.timeSection)));
    const Bytes time = Latin1(c.timeSection);
    sections.insert(sections.end(), time.begin(), time.end());
    EXPECT_EQ(Slice(out, 37, sections.size()), sections);
    EXPECT_EQ(BE32At(out, 13), 37 + sections.size());
    EXPECT_EQ(Slice(out, BE32At(out, 13) + 10 * 16, 16), CellRows(c.separator));
}

namespace {

struct WeekCase {
    const char* name;
    const char* weekFormat;
    uint8_t flags;
    int cellWidth;
    QString monday;
};

void PrintTo(const WeekCase& c, std::ostream* os)
{
    *os << c.name;
}

class CDateWeekdays : public CDateInfoTest, public ::testing::WithParamInterface<WeekCase> { };

} // namespace

INSTANTIATE_TEST_SUITE_P(Names, CDateWeekdays,
    ::testing::Values(WeekCase { "English", "Mon", 0x0F, 32, QStringLiteral("Mon") },
        WeekCase { "Chinese", "星期", 0x07, 48, QStringLiteral("星期一") }),
    [](const auto& info) { return std::string(info.param.name); });

// Every offset counts from the start of the payload and names the start of
// its structure.
TEST_P(CDateWeekdays, OffsetsPointAtTheirStructures)
{
    const WeekCase& c = GetParam();
    CDateInfo& item = NewItem(192, 16);
    item.settings.showDate = 1;
    item.settings.showWeek = 1;
    item.settings.weekFormat = QString::fromUtf8(c.weekFormat);
    const Bytes out = Payload(item);
    EXPECT_EQ(out[0], c.flags);
    const uint32_t patterns = BE32At(out, 9);
    EXPECT_EQ(patterns, 37u);
    EXPECT_EQ(Slice(out, patterns, 11), (Bytes { 10, 'Y', 'Y', 'Y', 'Y', '-', 'M', 'M', '-', 'D', 'D' }));
    const size_t week = patterns + 11 + 6;
    EXPECT_EQ(Slice(out, week, 2), (Bytes { static_cast<uint8_t>(c.cellWidth), 16 }));
    const size_t cellBytes = static_cast<size_t>(c.cellWidth) * 16 / 8;
    EXPECT_EQ(Slice(out, week + 2, cellBytes), TextCell(c.monday, cellBytes / 16));

    const uint32_t digits = BE32At(out, 13);
    EXPECT_EQ(digits, week + 2 + 7 * cellBytes);
    EXPECT_EQ(Slice(out, digits, 16), CellRows(u'0'));
    const uint32_t units = BE32At(out, 17);
    EXPECT_EQ(Slice(out, units, 32), CellRows(u'年'));
    EXPECT_EQ(out.size(), units + 15 * 32);
}

TEST_F(CDateInfoTest, NothingShownStillSendsTheGlyphTables)
{
    CDateInfo& item = NewItem();
    item.settings.showTime = 0;
    const Bytes out = Payload(item);
    EXPECT_EQ(item.ContentSize(), (Size { 0, 16 }));
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(Slice(out, 37, 2), (Bytes { 0, 0 }));
    EXPECT_EQ(BE32At(out, 13), 39u);
    EXPECT_EQ(out.size(), 39u + 12 * 16 + 15 * 32);
}

namespace {

struct LayoutCase {
    const char* name;
    int multiLine, showDate, showWeek, showTime;
    int areaHeight;
    Size content;
    date::Position datePos, weekPos, timePos;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class CDateLayouts : public CDateInfoTest, public ::testing::WithParamInterface<LayoutCase> { };

} // namespace

// Texts at 2024-03-05 08:07 with 8-pixel digits: "2024-03-05" is 80 wide,
// "Tue" 24, "08:07" 40.
INSTANTIATE_TEST_SUITE_P(Layouts, CDateLayouts,
    ::testing::Values(
        LayoutCase { "OneLineAllParts", 0, 1, 1, 1, 16, { 160, 16 }, { 0, 0 }, { 88, 0 }, { 120, 0 } },
        LayoutCase { "OneLineCentredInTheArea", 0, 0, 0, 1, 21, { 40, 21 }, {}, {}, { 0, 2 } },
        LayoutCase { "TwoLinesInHalves", 1, 1, 0, 1, 40, { 80, 48 }, { 0, 4 }, {}, { 20, 28 } },
        LayoutCase { "ThreeLines", 1, 1, 1, 1, 16, { 80, 48 }, { 0, 0 }, { 28, 16 }, { 20, 32 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CDateLayouts, PositionsOnCanvasAndInPayload)
{
    const LayoutCase& c = GetParam();
    CDateInfo& item = NewItem(192, c.areaHeight);
    item.settings.weekFormat = QStringLiteral("Mon");
    item.settings.multiLine = c.multiLine;
    item.settings.showDate = c.showDate;
    item.settings.showWeek = c.showWeek;
    item.settings.showTime = c.showTime;
    item.settings.weekColor = 1;
    const Bytes out = Payload(item);
    EXPECT_EQ(item.ContentSize(), c.content);
    EXPECT_EQ(item.contentBitmap.GetSize(), c.content);
    EXPECT_EQ(item.settings.datePos, c.datePos);
    EXPECT_EQ(item.settings.weekPos, c.weekPos);
    EXPECT_EQ(item.settings.timePos, c.timePos);
    const date::Position sent[] = { c.datePos, c.weekPos, c.timePos };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(BE16At(out, 25 + 4 * i), sent[i].x) << i;
        EXPECT_EQ(BE16At(out, 27 + 4 * i), sent[i].y) << i;
    }
    // Row 0 of "0" (0x30) lights columns 2 and 3 of the time, in its colour;
    // row 0 of "T" (0x54) column 1 of the weekday, in green.
    EXPECT_EQ(item.contentBitmap.GetPixel(c.timePos.x + 2, c.timePos.y), kRed);
    EXPECT_EQ(item.contentBitmap.GetPixel(c.timePos.x + 1, c.timePos.y), kBlack);
    if (c.showWeek != 0) {
        EXPECT_EQ(
            item.contentBitmap.GetPixel(c.weekPos.x + 1, c.weekPos.y), ColorFromIndex(1, ColorModel {}));
    }
}

TEST_F(CDateInfoTest, CanvasFrameShowsTheAreaPartInTheVisibleRect)
{
    CDateInfo& item = NewItem(64, 16);
    item.Draw();
    item.visibleRect = Rect { 2, 0, 64, 16 }; // a border covers two columns
    Bytes out;
    ASSERT_GT(item.GenerateData(out), 0);
    ASSERT_EQ(item.frameBitmap.GetSize(), (Size { 64, 16 }));
    EXPECT_EQ(item.frameBitmap.GetPixel(0, 0), kBlack);
    EXPECT_EQ(item.frameBitmap.GetPixel(1, 0), kBlack);
    // The 64 content columns shrink into 62: "0" still shows from column 4.
    EXPECT_EQ(item.frameBitmap.GetPixel(4, 0), kRed);
}

TEST_F(CDateInfoTest, StyleFieldsLoadOnlyWhenAllFifteenAreThere)
{
    CDateInfo& item = NewItem();
    item.settings.showDate = 1;
    item.settings.dateFormat = QStringLiteral("YY年MM月DD日");
    item.settings.weekColor = 5;
    item.ExchangeStyle(true);
    ASSERT_EQ(item.styleFields.size(), 15);
    CDateInfo& other = NewItem();
    other.styleFields = item.styleFields;
    other.styleFields.removeLast();
    other.ExchangeStyle(false);
    EXPECT_EQ(other.settings.showDate, 0);
    other.styleFields = item.styleFields;
    other.ExchangeStyle(false);
    EXPECT_EQ(other.settings.dateFormat, QStringLiteral("YY年MM月DD日"));
    EXPECT_EQ(other.settings.weekColor, 5);
    EXPECT_EQ(other.font.face, QStringLiteral("CellTest"));
}
