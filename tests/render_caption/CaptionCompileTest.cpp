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
    RegisterCaptionItem(ItemFactory::Global());
    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    const NodeId screen = tree.AddDefaultScreen();
    tree.ScreenOf(screen)->Width = 64;
    tree.ScreenOf(screen)->Height = 16;
    tree.Select(screen);
    const NodeId program = tree.AddProgram();
    const NodeId areaNode = tree.AddArea(kKindSubtitle);
    CAreaInfo& area = *tree.AreaOf(areaNode);
    area.SetRect(Rect { 0, 0, 64, 16 }, 1);
    if (area.ItemCount() == 0) {
        tree.AddItem(areaNode, kKindSubtitle);
    }
    auto& item = dynamic_cast<CCaptionInfo&>(*area.Item(0));
    item.content = QString(5000, QChar(0x5B57)); // 5000 x 16 pixels on one line
    item.effect = 19;
    EXPECT_EQ(item.Draw(), 0);
    EXPECT_GT(item.ContentSize().width, CSurface::kMaxSide);

    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(dir.filePath("st.bin"));
    std::vector<uint8_t> st;
    EXPECT_FALSE(builder.Build(st, screen));
    const QString expected = QStringLiteral("\"%1\"下\"%2\"分区信息内容过长，请修改后重新发送")
                                 .arg(tree.Text(program), tree.Text(areaNode));
    EXPECT_EQ(builder.Error(), expected);
    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(sink.last.prefix, expected);
    EXPECT_FALSE(QFile::exists(dir.filePath("st.bin")));
    ItemFactory::Global().Unregister(kKindSubtitle);
}
