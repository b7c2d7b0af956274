#include "common/OneAreaScreen.h"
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
    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    kavet::testing::OneAreaScreen one(kKindDial, 64, 64, RegisterDialItem);
    ASSERT_NE(one.areaNode, 0u);
    auto& item = static_cast<CDialInfo&>(one.Item());
    item.settings.date.show = 1;
    ASSERT_EQ(item.Draw(), 1);

    ScreenDataBuilder builder(one.tree, config);
    builder.SetOutputPath(dir.filePath("st.bin"));
    builder.SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 30, 15)); });
    std::vector<uint8_t> st;
    ASSERT_TRUE(builder.Build(st, one.screen)) << BuiltInMessageText(builder.Error()).toStdString();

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
}
