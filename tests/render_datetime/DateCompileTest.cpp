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
#include "render_datetime/CellTestFont.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

class DateCompileTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { RegisterDateItem(ItemFactory::Global()); }
    void TearDown() override { ItemFactory::Global().Unregister(kKindDate); }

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
    ASSERT_TRUE(builder.Build(st, screen)) << builder.Error().toStdString();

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
