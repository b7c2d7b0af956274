#include "../common/OneAreaScreen.h"
#include "compiler/ScreenDataBuilder.h"
#include "config/LedConfig.h"
#include "model/CAreaInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"
#include "render/caption/CCaptionInfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

// A subtitle too long for a bitmap keeps the size it asked for, so the
// compiler refuses it with the oversize message naming program and area,
// not as an item without data.
TEST(CaptionCompile, TooLongSubtitleFailsWithTheOversizeMessage)
{
    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    kavet::testing::OneAreaScreen one(kKindSubtitle, 64, 16, RegisterCaptionItem);
    ProjectTree& tree = one.tree;
    AcceptingMessageSink& sink = one.sink;
    auto& item = dynamic_cast<CCaptionInfo&>(one.Item());
    item.content = QString(5000, QChar(0x5B57)); // 5000 x 16 pixels on one line
    item.effect = 19;
    EXPECT_EQ(item.Draw(), 0);
    EXPECT_GT(item.ContentSize().width, CSurface::kMaxSide);

    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(dir.filePath("st.bin"));
    std::vector<uint8_t> st;
    EXPECT_FALSE(builder.Build(st, one.screen));
    const QStringList names { tree.Text(one.program), tree.Text(one.areaNode) };
    EXPECT_EQ(builder.Error().key, QStringLiteral("TheAreaContentIsTooLong"));
    EXPECT_EQ(builder.Error().args, names);
    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(sink.last.key, builder.Error().key);
    EXPECT_EQ(sink.last.args, names);
    EXPECT_FALSE(QFile::exists(dir.filePath("st.bin")));
}
