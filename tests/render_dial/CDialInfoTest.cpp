#include "render/dial/CDialInfo.h"

#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "render_datetime/FakeFont.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace kavet;
using kavet::test::BE32At;

namespace {

// 2026-12-13 is a Sunday.
const int64_t kNow = QDateTime(QDate(2026, 12, 13), QTime(3, 0, 0)).toSecsSinceEpoch();

class CDialInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialItem(env.Items());
        area.rect = Rect { 0, 0, 64, 64 };
    }
    void TearDown() override { env.Items().Unregister(kKindDial); }
    CDialInfo& NewItem()
    {
        auto& item = static_cast<CDialInfo&>(*area.CreateItem(kKindDial));
        item.SetClock([] { return kNow; });
        return item;
    }
    std::vector<uint8_t> Payload(CDialInfo& item)
    {
        std::vector<uint8_t> out;
        EXPECT_EQ(item.GenerateData(out), 1);
        return out;
    }
    // Bytes of one packed glyph of `text`'s cell in the main font (one colour, red plane).
    static size_t GlyphBytes(const CDialInfo& item, const QString& text)
    {
        CSurface measure(1, 1);
        measure.SetFont(item.font);
        return static_cast<size_t>(measure.TextWidth(text) * measure.CellHeight() / 8);
    }

    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area { kKindDial, &screen, env };
};

bool Lit(const CSurface& surface, int x, int y)
{
    return surface.GetPixel(x, y) != kBlack;
}

} // namespace

TEST_F(CDialInfoTest, DrawsTheHandsAtTheClockTime)
{
    CDialInfo& item = NewItem();
    EXPECT_EQ(item.effect, 1);
    ASSERT_EQ(item.Draw(), 1);
    EXPECT_EQ(item.frameCount, 1);
    EXPECT_EQ(item.ContentSize(), (Size { 64, 64 }));
    EXPECT_EQ(item.settings.centre.x, 32);
    EXPECT_EQ(item.settings.radius, 29);
    const CSurface& c = item.contentBitmap;
    EXPECT_TRUE(Lit(c, 32 + 10, 32)); // hour hand towards 3
    EXPECT_TRUE(Lit(c, 32, 32 - 15)); // minute hand towards 12
    EXPECT_FALSE(Lit(c, 32 - 10, 32 - 10)); // nothing between 10 and 11
    EXPECT_TRUE(Lit(c, 32 + 29, 32)); // the 3 o'clock mark
    EXPECT_EQ(item.frameBitmap.Image(), c.Image());
}

TEST_F(CDialInfoTest, MarkShapesAndMinuteDots)
{
    struct Case {
        const char* name;
        int quarterShape;
        int showMinuteMarks;
        std::vector<QPoint> lit;
        std::vector<QPoint> dark;
    };
    // The 3 o'clock mark sits at (61, 32); minute 14 at (61, 29).
    const Case cases[] = {
        { "circle", dial::kMarkCircle, 0, { { 63, 32 }, { 59, 32 } }, { { 57, 32 }, { 61, 28 } } },
        { "line", dial::kMarkLine, 0, { { 61, 32 }, { 57, 32 } }, { { 63, 32 }, { 57, 28 } } },
        { "dots", dial::kMarkCircle, 1, { { 61, 28 } }, { { 57, 28 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialInfo& item = NewItem();
        item.settings.quarterMarkShape = c.quarterShape;
        item.settings.showMinuteMarks = c.showMinuteMarks;
        ASSERT_EQ(item.DrawAt(6, 30, 0, QDate(2026, 12, 13)), 1); // hands away from 3 o'clock
        for (const QPoint p : c.lit) {
            EXPECT_TRUE(Lit(item.contentBitmap, p.x(), p.y())) << p.x() << "," << p.y();
        }
        for (const QPoint p : c.dark) {
            EXPECT_FALSE(Lit(item.contentBitmap, p.x(), p.y())) << p.x() << "," << p.y();
        }
    }
}

TEST_F(CDialInfoTest, PayloadWithHiddenDateAndWeekday)
{
    CDialInfo& item = NewItem();
    const std::vector<uint8_t> out = Payload(item);
    ASSERT_GT(out.size(), 754u);
    EXPECT_EQ(BE32At(out, 0), 34u);
    EXPECT_EQ(out[7], 0);
    // One-colour face of 64 x 64 pixels, then the hand images in order, each
    // a four-byte head and its box packed.
    size_t at = 754 + 64 * 64 / 8;
    for (size_t i = 0; i < 120; ++i) {
        ASSERT_EQ(BE32At(out, 34 + 4 * i), at) << i;
        at += 4 + size_t { out[at + 2] } * out[at + 3] / 8;
    }
    EXPECT_EQ(BE32At(out, 12), at);
    EXPECT_EQ(
        std::vector<uint8_t>(out.begin() + at, out.begin() + at + 3), (std::vector<uint8_t> { 0, 0, 0 }));
    EXPECT_EQ(BE32At(out, 16), at + 3);
    const size_t units = at + 3 + 12 * GlyphBytes(item, QStringLiteral("1"));
    EXPECT_EQ(BE32At(out, 20), units);
    EXPECT_EQ(out.size(), units + 15 * GlyphBytes(item, QStringLiteral("年")));
    // Second 15: tail (32 - 9, 32), tip (32 + 23, 32).
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 514 + 60, out.begin() + 514 + 64),
        (std::vector<uint8_t> { 23, 32, 55, 32 }));
    // The item is left drawn at the clock time.
    EXPECT_TRUE(Lit(item.contentBitmap, 32 + 10, 32));
}

TEST_F(CDialInfoTest, HandImagesHoldTheirHands)
{
    CDialInfo& item = NewItem();
    const std::vector<uint8_t> out = Payload(item);
    struct Case {
        size_t image;
        std::vector<uint8_t> head; // left, top, width, height
        size_t tipByte; // the byte and bit of the tip pixel in the image
        uint8_t tipBit;
    };
    const Case cases[] = {
        { 0, { 24, 18, 16, 18 }, 1, 0x80 }, // tip (32, 18)
        { 5, { 24, 20, 16, 16 }, 1, 0x01 }, // tip (39, 20)
        { 60, { 24, 13, 16, 22 }, 1, 0x80 }, // tip (32, 13)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const size_t at = BE32At(out, 34 + 4 * c.image);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + at, out.begin() + at + 4), c.head);
        EXPECT_EQ(out[at + 4 + c.tipByte] & c.tipBit, c.tipBit);
        EXPECT_EQ(out[at + 4], 0); // the top row's left half is dark
    }
}

TEST_F(CDialInfoTest, SlashPatternSendsDotsAndASlashGlyph)
{
    CDialInfo& item = NewItem();
    item.settings.date.show = 1;
    item.settings.date.text = QStringLiteral("YYYY.MM.DD");
    const std::vector<uint8_t> dotted = Payload(item);
    item.settings.date.text = QStringLiteral("YYYY/MM/DD");
    const std::vector<uint8_t> slashed = Payload(item);

    const size_t at = BE32At(slashed, 12);
    const std::string sent(slashed.begin() + at + 1, slashed.begin() + at + 11);
    EXPECT_EQ(slashed[at], 10);
    EXPECT_EQ(sent, "YYYY.MM.DD");
    EXPECT_EQ(slashed[at + 11], 0);
    EXPECT_EQ(slashed[at + 12], 0); // weekday hidden
    // Digit glyphs 10 and 11 are the separator: "/" here, "." before.
    const size_t glyph = GlyphBytes(item, QStringLiteral("1"));
    const auto separator = [&](const std::vector<uint8_t>& out, size_t index) {
        const auto start = out.begin() + static_cast<long>(BE32At(out, 16) + index * glyph);
        return std::vector<uint8_t>(start, start + static_cast<long>(glyph));
    };
    EXPECT_EQ(separator(slashed, 10), separator(slashed, 11));
    EXPECT_NE(separator(slashed, 10), separator(dotted, 10));
    EXPECT_EQ(separator(slashed, 1), separator(dotted, 1));
}

TEST_F(CDialInfoTest, ScanModeFifteenDoublesTheController_sCoordinates)
{
    screen.ScanMode = 15;
    CDialInfo& item = NewItem();
    const std::vector<uint8_t> out = Payload(item);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 514 + 60, out.begin() + 514 + 64),
        (std::vector<uint8_t> { 46, 64, 110, 64 }));
    const size_t at = BE32At(out, 34);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + at, out.begin() + at + 4),
        (std::vector<uint8_t> { 48, 36, 32, 36 }));
}

TEST_F(CDialInfoTest, DateAndWeekdayPlacesReachThePayload)
{
    CDialInfo& item = NewItem();
    item.settings.date.show = 1;
    item.settings.week.show = 1;
    const std::vector<uint8_t> out = Payload(item);
    EXPECT_EQ(out[7], 0x03);
    const dial::Position date = item.settings.datePos;
    const dial::Position week = item.settings.weekPos;
    EXPECT_GE(date.y, 32); // both in the lower half, the weekday below the date
    EXPECT_GT(week.y, date.y);
    EXPECT_EQ(static_cast<int16_t>(kavet::test::BE16At(out, 24)), date.x);
    EXPECT_EQ(static_cast<int16_t>(kavet::test::BE16At(out, 26)), date.y);
    EXPECT_EQ(static_cast<int16_t>(kavet::test::BE16At(out, 29)), week.x);
    EXPECT_EQ(static_cast<int16_t>(kavet::test::BE16At(out, 31)), week.y);
    EXPECT_EQ(item.EstimateDataSize(), static_cast<int>(out.size()));
}
