// The generated reference project, which the compile benchmark measures:
// its media items and its compile.

#include "compiler/ScreenDataBuilder.h"
#include "config/LanguageDocument.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ProjectTree.h"
#include "sample/SampleProject.h"
#include "system/SystemSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavet {
namespace {

TEST(ReferenceProject, EveryMediaItemHasAFileOfItsOwnAndTheScreenCompilesWithoutWarnings)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The test home gets its own Project/BKFILE/A folder holding a copy of the shipped 1.gif
    // before the sample screen is built.
    ASSERT_TRUE(QDir().mkpath(home.filePath("Project/BKFILE/A")));
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(KAVET_DATA_DIR "/Project/BKFILE/A/1.gif"), home.filePath("Project/BKFILE/A/1.gif")));
    const AppPaths paths(home.path());
    const LedConfig config { QStringLiteral(KAVET_DATA_DIR "/LedConfig.ini") };
    const LanguageDocument texts;
    SystemEnvironment env { paths, config, texts };
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    sample::ReferenceShape shape;
    shape.programs = 2; // every item kind, several items in the areas that hold them
    const NodeId screen
        = sample::SampleProjectBuilder(tree, QStringLiteral("reference-")).AddReferenceScreen(shape);
    // Zero means the sample builder produced no screen, so nothing below could run.
    ASSERT_NE(screen, 0);

    QSet<QString> files;
    int mediaItems = 0;
    // Walks the tree's levels below the screen: programs, then their areas, then each area's
    // items.
    for (NodeId program : tree.Children(screen)) {
        for (NodeId area : tree.Children(program)) {
            for (const auto& item : tree.AreaOf(area)->Items()) {
                if (!UsesMediaFile(item->kind)) {
                    continue;
                }
                ++mediaItems;
                // Each media item's content resolves to a file whose suffix must match its kind's
                // media suffix, and no two items may resolve to the same path; `files` holds every
                // path seen so far.
                const QString file = item->paths.Resolve(item->content);
                SCOPED_TRACE(file.toStdString());
                EXPECT_EQ(QFileInfo(file).suffix().toStdString(), KindTraits(item->kind).mediaSuffix);
                EXPECT_FALSE(files.contains(file)) << "shared with another item";
                files.insert(file);
            }
        }
    }
    // More than ten media items, so the checks above cannot pass on a walk that found nothing.
    EXPECT_GT(mediaItems, 10);

    // The compile may add no message to the sink; the count taken here is compared after Build,
    // and any warning would raise it.
    const int shownBefore = sink.count;
    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(QString());
    std::vector<uint8_t> out;
    // On failure the builder's error is shown as built-in text.
    ASSERT_TRUE(builder.Build(out, screen)) << BuiltInMessageText(builder.Error()).toStdString();
    EXPECT_EQ(sink.count, shownBefore) << BuiltInMessageText(sink.last).toStdString();
}

} // namespace
} // namespace kavet
