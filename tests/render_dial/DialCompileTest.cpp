#include "compiler/ScreenDataBuilder.h"
#include "config/LedConfig.h"
#include "model/BigEndian.h"
#include "model/CAreaInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"
#include "render/dial/CDialInfo.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kavet;

TEST(DialCompileTest, ScreenWithADialAreaCompiles)
{
    RegisterDialItem(ItemFactory::Global());
    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    const NodeId screen = tree.AddDefaultScreen();
    tree.ScreenOf(screen)->Width = 64;
    tree.ScreenOf(screen)->Height = 64;
    tree.Select(screen);
    tree.AddProgram();
    const NodeId area = tree.AddArea(kKindDial);
    ASSERT_NE(area, 0u);
    CAreaInfo& dialArea = *tree.AreaOf(area);
    dialArea.SetRect(Rect { 0, 0, 64, 64 }, 1);
    if (dialArea.Items().empty()) {
        tree.AddItem(area, kKindDial);
    }
    auto& item = static_cast<CDialInfo&>(*dialArea.Item(0));
    item.settings.date.show = 1;
    ASSERT_EQ(item.Draw(), 1);

    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(dir.filePath("st.bin"));
    builder.SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 30, 15)); });
    std::vector<uint8_t> st;
    ASSERT_TRUE(builder.Build(st, screen)) << builder.Error().toStdString();

    // Find the payload through its second hand table and check that its
    // offsets were turned into file positions of the same structures.
    std::vector<uint8_t> payload;
    ASSERT_EQ(item.GenerateData(payload), 1);
    const auto table = std::search(st.begin(), st.end(), payload.begin() + 514, payload.begin() + 754);
    ASSERT_NE(table, st.end());
    const uint32_t start = static_cast<uint32_t>(table - st.begin()) - 514;
    for (const uint32_t field : { 0u, 12u, 16u, 20u, 34u, 34u + 4 * 119 }) {
        SCOPED_TRACE(field);
        EXPECT_EQ(BigEndian::Read32(st, start + field), BigEndian::Read32(payload, field) + start - 1);
    }
    ItemFactory::Global().Unregister(kKindDial);
}
