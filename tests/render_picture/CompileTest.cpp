#include "PictureFixture.h"
#include "compiler/ScreenDataBuilder.h"
#include "compiler/ScreenDataInspector.h"
#include "config/LedConfig.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ProjectTree.h"
#include "render/picture/CAnimationInfo.h"
#include "system/SystemSetup.h"

using namespace kavet;
using namespace kavet::testing;

namespace {

TEST(PictureCompileTest, ScreenWithPictureAnimationAndTableCompiles)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Project"))));
    ASSERT_TRUE(MakeImage(100, 40, { { 0, 0, qRgb(255, 255, 255) } })
                    .save(home.filePath(QStringLiteral("Project/p.png"))));
    ASSERT_TRUE(WriteBytes(home.filePath(QStringLiteral("Project/a.gif")), MakeGif(16, 8, 5)));

    ModelEnvironment env;
    env.SetPaths(AppPaths(home.path()));
    RegisterItemKinds(env.Items());
    AcceptingMessageSink sink;
    ProjectTree tree(env, sink);
    const NodeId screen = AddMediaScreen(tree, "Project/missing.tab");
    ASSERT_FALSE(HasFailure());

    LedConfig config(home.filePath(QStringLiteral("LedConfig.ini")));
    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(QString());
    std::vector<uint8_t> st;
    ASSERT_TRUE(builder.Build(st, screen)) << BuiltInMessageText(builder.Error()).toStdString();

    ScreenDataInspector inspector;
    ASSERT_TRUE(
        inspector.Inspect(QByteArray(reinterpret_cast<const char*>(st.data()), qsizetype(st.size()))));
    EXPECT_TRUE(inspector.Consistent());
    const QString lines = inspector.Lines().join(u'\n');
    // The picture's 4 pages, the animation's 5 frames with a quarter of its
    // frame delay, the new table's 6 x 4 pages of 64 x 24.
    EXPECT_TRUE(lines.contains(QStringLiteral("effect 1, speed 3, hold 3, width 64, count 4")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("effect 1, speed 12, hold 3, width 5, count 5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("effect 1, speed 3, hold 3, width 64, count 24")));
}

} // namespace
