/*
 * Runs the screen parameters window against a TreeScreenProject over a real ProjectTree, with a
 * picture file on disk. It checks that saving a new size removes the screen's programs and deletes
 * the item's file, and that adding and deleting screens reaches the tree.
 */
#include "config/TreeScreenProject.h"

#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "config/LedConfig.h"
#include "config/ScreenParameters.h"
#include "model/AppPaths.h"
#include "model/ItemKind.h"
#include "model/ProjectTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// Answers every message with Ok and records the keys, so the size-change question is accepted.
class OkSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        keys << message.key;
        return MessageAnswer::Ok;
    }
    QStringList keys;
};

} // namespace

// The screen parameters window working on a real project tree: a size
// change asks once, then deletes the screen's programs with their media.
TEST(TreeScreenProject, SavingAChangedSizeDeletesProgramsAndMedia)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Project");
    const QString picture = dir.filePath("Project/p.png");
    QFile(picture).open(QIODevice::WriteOnly);

    LedConfig config(QStringLiteral(KAVET_DATA_DIR "/LedConfig.ini"));
    LanguageDocument texts;
    texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/Chinese.xml"));
    ConfigEnvironment env(config, texts);
    // The paths are rooted at the temporary folder, so the item's relative content path
    // Project/p.png names the file created above.
    env.SetPaths(AppPaths(dir.path()));
    OkSink sink;
    ProjectTree tree(env, sink);
    const NodeId screen = tree.AddDefaultScreen();
    tree.AddProgram();
    const NodeId area = tree.AddArea(kKindPicture);
    tree.AddItem(area, kKindPicture)->content = "Project/p.png";

    TreeScreenProject project(tree);
    ScreenParameters window(config, texts, env, project, sink, [] { return std::vector<SerialPortInfo> {}; });
    window.Open();
    ASSERT_EQ(window.ScreenCount(), 1);
    window.SetSize(64, 32);
    ASSERT_TRUE(window.Save());
    EXPECT_TRUE(tree.Children(screen).empty());
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(tree.ScreenOf(screen)->Width, 64);

    ASSERT_TRUE(window.AddScreen());
    EXPECT_EQ(tree.ScreenNodes().size(), 2u);
    // The added screen takes the next name number.
    EXPECT_EQ(tree.Text(tree.ScreenNodes().back()), QStringLiteral("显示屏2"));
    ASSERT_TRUE(window.DeleteScreen());
    EXPECT_EQ(tree.ScreenNodes().size(), 1u);
}
