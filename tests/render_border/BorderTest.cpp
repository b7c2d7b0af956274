/*
 * Tests the border module. It checks the bytes AppendBorderData adds for a program's border on
 * each screen kind, and how many catalogue entries are offered and how their numbering shifts on
 * scan mode 15. It also checks how BorderDrawer moves its strip offsets for each style and
 * composes the strips into a screen picture, and the rectangles BorderGeometry leaves visible
 * under a border. Programs start from defaults with Show set to 1. Drawer tests call PrepareStrips
 * before reading offsets or strips.
 */
#include "model/BorderGeometry.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "render/border/BorderDrawer.h"

#include <gtest/gtest.h>

using namespace kavet;

namespace {

// Narrows ints to bytes so byte tables can be written as plain literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The 18 bytes pattern 0 produces for one colour block on scan mode 1. kZeros is an unlit block of
// the same size.
const std::vector<uint8_t> kPattern0
    = Bytes({ 0xF0, 0x0F, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 1, 1, 1, 1, 0, 0, 0, 0 });
const std::vector<uint8_t> kZeros(18, 0);

} // namespace

TEST(Border, PatternDataByScreenKind)
{
    struct Case {
        const char* name;
        int border, colors, scanMode;
        std::vector<uint8_t> expected;
    } cases[] = {
        { "pattern 0, one colour", 0, 0, 1, kPattern0 },
        { "pattern 0, two colours", 0, 1, 1, Concat({ kPattern0, kZeros }) },
        { "pattern 20 (green), two colours", 20, 1, 1, Concat({ kZeros, kPattern0 }) },
        { "pattern 31 (yellow), three colours", 31, 2, 1, Concat({ kPattern0, kPattern0, kZeros }) },
        { "pattern 0, grey levels", 0, 2, 16, Concat({ kPattern0, kZeros, kZeros }) },
        { "pattern 0, sub-pixels", 0, 0, 15,
            Bytes({ 0xAA, 0, 0x55, 0, 0, 0xAA, 0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40, 0x80, 0x40, 0x80,
                0x40, 0x80, 0x40, 2, 1, 2, 1, 2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0 }) },
    };
    ModelEnvironment env;
    for (const auto& c : cases) {
        CScreenInfo screen(env);
        screen.Colors = static_cast<uint8_t>(c.colors);
        screen.ScanMode = static_cast<uint8_t>(c.scanMode);
        CProgramInfo program;
        program.Show = 1;
        program.Border = static_cast<uint8_t>(c.border);
        // A marker byte already in the vector shows the data is appended. The return value is the
        // vector's full size, marker included, hence the + 1.
        std::vector<uint8_t> out { 0xEE };
        EXPECT_EQ(AppendBorderData(out, program, screen), static_cast<int>(c.expected.size()) + 1) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end()), c.expected) << c.name;
    }
}

TEST(Border, StepsZeroOrNoBorderCannotBeSent)
{
    ModelEnvironment env;
    CScreenInfo screen(env);
    CProgramInfo program;
    program.Show = 1;
    program.Steps = 0;
    std::vector<uint8_t> out;
    // Either zero steps or Show 0 makes AppendBorderData return 0.
    EXPECT_EQ(AppendBorderData(out, program, screen), 0);
    program.Steps = 1;
    program.Show = 0;
    EXPECT_EQ(AppendBorderData(out, program, screen), 0);
}

TEST(Border, ScanMode15NumberingAndOfferedLists)
{
    ModelEnvironment env;
    CScreenInfo screen(env);
    screen.Colors = 0;
    // One colour offers 20 entries and two colours offer 48. Scan mode 15 offers 40 and renumbers
    // them, so its number 16 is catalogue entry 20.
    EXPECT_EQ(BorderCatalogue::OfferedEntries(screen).size(), 20u);
    screen.Colors = 1;
    EXPECT_EQ(BorderCatalogue::OfferedEntries(screen).size(), 48u);
    screen.ScanMode = 15;
    EXPECT_EQ(BorderCatalogue::OfferedEntries(screen).size(), 40u);
    EXPECT_EQ(BorderCatalogue::EntryFor(screen, 16).index, 20);
    EXPECT_EQ(BorderCatalogue::EntryFor(screen, 40).shape, 1);
    EXPECT_EQ(BorderCatalogue::EntryFor(screen, 40).color, BorderCatalogue::kRed);
    screen.ScanMode = 1;
    EXPECT_EQ(BorderCatalogue::EntryFor(screen, 13).height, 4);
    EXPECT_EQ(BorderCatalogue::EntryFor(screen, 13).patternLength, 8);
}

TEST(Border, OffsetsMoveAndWrap)
{
    ModelEnvironment env;
    CScreenInfo screen(env);
    CProgramInfo program;
    program.Show = 1;
    program.Steps = 2;
    program.Style = 1;
    program.patternLength = 8;
    BorderDrawer drawer;
    ASSERT_TRUE(drawer.PrepareStrips(program, screen, 64, 32));
    // With Style 1 and Steps 2, the top offset starts at 16 and falls by 2 per advance, wrapping
    // from 0 back to 16. The bottom moves the other way.
    std::vector<int> tops { drawer.Offset(kTop) };
    for (int i = 0; i < 9; ++i) {
        drawer.AdvanceBorder(program);
        tops.push_back(drawer.Offset(kTop));
    }
    EXPECT_EQ(tops, (std::vector<int> { 16, 14, 12, 10, 8, 6, 4, 2, 0, 16 }));
    EXPECT_EQ(drawer.Offset(kBottom), 0); // 0 + 2 x 9 passes 16 once

    program.Style = 2;
    // Preparing again resets the offsets to the new style's start: top 0 and left 16.
    ASSERT_TRUE(drawer.PrepareStrips(program, screen, 64, 32));
    EXPECT_EQ(drawer.Offset(kTop), 0);
    EXPECT_EQ(drawer.Offset(kLeft), 16);
    program.Style = 3;
    drawer.AdvanceBorder(program);
    // Advancing under Style 3 hides the border. The strips keep their size, 16 longer than the
    // side they cover, the same 16 the offsets run through.
    EXPECT_FALSE(drawer.Visible());
    EXPECT_EQ(drawer.Strip(kTop).width, 64 + 16);
    EXPECT_EQ(drawer.Strip(kLeft).height, 32 + 16);
}

TEST(Border, ComposedScreenShowsTheStripsAsTheCanvasPaintsThem)
{
    ModelEnvironment env;
    CScreenInfo screen(env);
    screen.Colors = 0;
    CProgramInfo program;
    program.Show = 1;
    program.Border = 0;
    program.Steps = 1;
    program.Style = 0;
    BorderDrawer drawer;
    // Before any PrepareStrips, Compose returns an all-black picture of the requested size.
    EXPECT_EQ(drawer.Compose(4, 2).pixels, std::vector<uint32_t>(8, 0)); // nothing prepared
    ASSERT_TRUE(drawer.PrepareStrips(program, screen, 16, 8));
    const StripBitmap picture = drawer.Compose(16, 8);
    // Bottom first, then left, top and right: the later strips win the corners.
    const char* const rows[] = { "XXXX....XXXX...X", "...............X", "...............X",
        "...............X", "X...............", "X...............", "X...............", "X...XXXX....XXX." };
    for (int y = 0; y < 8; ++y) {
        QString row;
        for (int x = 0; x < 16; ++x) {
            row += picture.At(x, y) == kRed ? u'X' : picture.At(x, y) == 0 ? u'.' : u'?';
        }
        EXPECT_EQ(row.toStdString(), rows[y]) << "row " << y;
    }
}

TEST(Border, VisibleRectUnderABorder)
{
    // The result is in the rectangle's own coordinates. It is the part lying between border and
    // width - border. {40, 0, 64, 16} is cut at 62, giving 62 - 40 = 22. A border of 0 returns the
    // rectangle unchanged.
    EXPECT_EQ(BorderGeometry::VisibleRect(Rect { 0, 0, 20, 16 }, 64, 2), (Rect { 2, 0, 20, 16 }));
    EXPECT_EQ(BorderGeometry::VisibleRect(Rect { 2, 0, 20, 16 }, 64, 2), (Rect { 0, 0, 18, 16 }));
    EXPECT_EQ(BorderGeometry::VisibleRect(Rect { 40, 0, 64, 16 }, 64, 2), (Rect { 0, 0, 22, 16 }));
    EXPECT_EQ(BorderGeometry::VisibleRect(Rect { 0, 0, 64, 16 }, 64, 0), (Rect { 0, 0, 64, 16 }));
    // ClampToBand trims the border from the top and bottom inside the given height: 3 and 32 - 3 =
    // 29.
    EXPECT_EQ(BorderGeometry::ClampToBand(Rect { 0, 0, 64, 32 }, 32, 3), (Rect { 0, 3, 64, 29 }));
}
