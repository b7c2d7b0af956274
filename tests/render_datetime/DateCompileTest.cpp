#include "../common/ScratchScreen.h"
#include "compiler/ScreenDataBuilder.h"
#include "config/LedConfig.h"
#include "model/BigEndian.h"
#include "model/CAreaInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"
#include "render/datetime/CDateInfo.h"
#include "render/datetime/CTimingInfo.h"
#include "render_datetime/CellTestFont.h"
#include "render_datetime/FakeFont.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

class DateCompileTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { RegisterDateItem(env.Items()); }
    void TearDown() override { env.Items().Unregister(kKindDate); }

    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
};

} // namespace

INSTANTIATE_TEST_SUITE_P(ScanModes, DateCompileTest, ::testing::Values(0, 15),
    [](const auto& info) { return "ScanMode" + std::to_string(info.param); });

// A date area compiles; the offsets of its payload become file positions
// (position - 1) of the structures they name.
TEST_P(DateCompileTest, DateAreaCompilesWithRelocatedOffsets)
{
    const NodeId screen = tree.AddDefaultScreen();
    tree.ScreenOf(screen)->Width = 128;
    tree.ScreenOf(screen)->Height = 32;
    tree.ScreenOf(screen)->ScanMode = GetParam();
    tree.Select(screen);
    tree.AddProgram();
    const NodeId areaNode = tree.AddArea(kKindDate);
    ASSERT_NE(areaNode, 0u);
    CAreaInfo& area = *tree.AreaOf(areaNode);
    area.SetRect(Rect { 0, 0, 128, 16 }, 1);
    if (area.ItemCount() == 0) {
        tree.AddItem(areaNode, kKindDate);
    }
    auto& item = dynamic_cast<CDateInfo&>(*area.Item(0));
    item.font = test::CellTestFont();
    item.settings.showDate = 1;
    item.SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)); });
    ASSERT_EQ(item.Draw(), 1);

    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(dir.filePath("st.bin"));
    std::vector<uint8_t> st;
    ASSERT_TRUE(builder.Build(st, screen)) << BuiltInMessageText(builder.Error()).toStdString();

    std::vector<uint8_t> data;
    ASSERT_GT(item.GenerateData(data), 0);
    // Everything from the scale byte on is sent as the item made it.
    const auto found = std::search(st.begin(), st.end(), data.begin() + 21, data.end());
    ASSERT_NE(found, st.end());
    const uint32_t start = static_cast<uint32_t>(found - st.begin()) - 21;
    for (const uint32_t field : { 9u, 13u, 17u }) {
        EXPECT_EQ(BigEndian::Read32(st, start + field), BigEndian::Read32(data, field) + start - 1) << field;
    }
    const uint32_t digits = BigEndian::Read32(st, start + 13) + 1;
    const uint32_t units = BigEndian::Read32(st, start + 17) + 1;
    EXPECT_EQ(st[BigEndian::Read32(st, start + 9) + 1], 10); // "YYYY-MM-DD"
    EXPECT_EQ(st[digits], GetParam() == 15 ? 0x0A : 0x30); // row 0 of "0"
    EXPECT_EQ(st[units], GetParam() == 15 ? 0x22 : 0x5E); // row 0 of "年"
    EXPECT_EQ(st[units + 1], GetParam() == 15 ? 0xA8 : 0x74);
}

namespace {

// A 128 x 32 screen with one program of 128 x 16 areas of date or timing
// items, compiled by the builder; the messages go to `sink`.
class ClockItemCompileTest : public ::testing::Test, protected kavet::testing::ScratchScreen {
protected:
    ClockItemCompileTest()
        : ScratchScreen(128, 32)
    {
    }
    void SetUp() override
    {
        test::UseChinaTime();
        RegisterDateItem(env.Items());
        RegisterTimingItem(env.Items());
        tree.Select(screen);
        tree.AddProgram();
    }
    void TearDown() override
    {
        env.Items().Unregister(kKindDate);
        env.Items().Unregister(kKindTiming);
    }

    // A new area of `kind` at row `top` with its first item.
    CInfo& AddItemArea(int kind, int top = 0)
    {
        const NodeId areaNode = tree.AddArea(kind);
        CAreaInfo& area = *tree.AreaOf(areaNode);
        area.SetRect(Rect { 0, top, 128, top + 16 }, 1);
        if (area.ItemCount() == 0) {
            tree.AddItem(areaNode, kind);
        }
        area.Item(0)->font = test::CellTestFont();
        return *area.Item(0);
    }

    bool Build() { return ScratchScreen::Build(st); }

    // The effect byte of the first item header of area `index` of the
    // first program.
    uint8_t FirstItemEffect(uint32_t index) const
    {
        const uint32_t programTable = BigEndian::Read32(st, 5) + 1; // program count, then slots
        const uint32_t program = BigEndian::Read32(st, programTable + 1) + 1;
        const uint32_t area = BigEndian::Read32(st, program + 2 + 4 * index) + 1;
        const uint32_t item = BigEndian::Read32(st, area + 13) + 1;
        return st.at(item);
    }

    std::vector<uint8_t> st;
};

} // namespace

// Date and timing items are made with effect 1, and their headers say so.
TEST_F(ClockItemCompileTest, ItemHeadersCarryEffectOne)
{
    const int kinds[] = { kKindDate, kKindTiming };
    for (uint32_t i = 0; i < std::size(kinds); ++i) {
        CInfo& item = AddItemArea(kinds[i], static_cast<int>(16 * i));
        EXPECT_EQ(item.effect, 1) << kinds[i];
        ASSERT_EQ(item.Draw(), 1) << kinds[i];
    }
    ASSERT_TRUE(Build()) << error.toStdString();
    for (uint32_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(FirstItemEffect(i), 1) << kinds[i];
    }
}

// A target 999 days or more away is moved when the item is drawn; the
// compiler passes the drawing's message on and still compiles.
TEST_F(ClockItemCompileTest, TimingTargetMovedWhileDrawingIsReported)
{
    auto& item = dynamic_cast<CTimingInfo&>(AddItemArea(kKindTiming));
    const int64_t now = QDateTime(QDate(2024, 3, 1), QTime(12, 0)).toSecsSinceEpoch();
    item.SetClock([now] { return now; });
    item.settings.target = now + 1200LL * 86400;
    ASSERT_EQ(item.Draw(), 1);
    ASSERT_TRUE(Build()) << error.toStdString();
    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(sink.last.key, "TimeIntervalOver999");
    EXPECT_EQ(item.settings.target, now + 999LL * 86400);
}
