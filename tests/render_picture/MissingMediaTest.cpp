#include "PictureFixture.h"
#include "compiler/SendValidation.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ProjectCommands.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"
#include "model/ProjectTree.h"
#include "render/table/TableFile.h"
#include "system/SystemSetup.h"

using namespace kavet;
using namespace kavet::testing;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records every message with its literal prefix.
class RecordingSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        shown.push_back(message);
        return message.style == MessageStyle::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    std::vector<Message> shown;
};

// A program directory with a picture, an animation and a table, each in
// its own area of one program, saved as "p.kvled".
class MediaProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.SetPaths(AppPaths(home.path()));
        RegisterItemKinds(env.Items());
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Project"))));
        ASSERT_TRUE(MakeImage(40, 16).save(File("p.png")));
        ASSERT_TRUE(WriteBytes(File("a.gif"), MakeGif(16, 8, 5)));
        ASSERT_TRUE(SaveTable(CTable(2, 3), File("t.tab")));

        AddMediaScreen(tree, "Project/t.tab");
        ASSERT_FALSE(HasFailure());
        for (NodeId area : tree.Children(tree.Children(tree.ScreenNodes().front()).front())) {
            ASSERT_TRUE(tree.AreaOf(area)->Item(0)->unreadableMedia.isEmpty());
        }
        ASSERT_TRUE(ProjectSaver(tree).Save(Path("p.kvled"), false));
    }

    QString Path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    QString File(const char* name) const { return Path("Project/") + QString::fromLatin1(name); }

    QTemporaryDir home;
    ModelEnvironment env;
    AcceptingMessageSink quiet;
    ProjectTree tree { env, quiet };
};

// One media file broken in one way; null bytes remove the file.
struct BrokenMedia {
    const char* name;
    const char* file;
    const char* bytes;
};

class MissingMediaTest : public MediaProject, public ::testing::WithParamInterface<BrokenMedia> { };

TEST_P(MissingMediaTest, ItemIsKeptReportedSavedAsItWasAndNotSent)
{
    const BrokenMedia& c = GetParam();
    const QString file = File(c.file);
    if (c.bytes) {
        ASSERT_TRUE(WriteBytes(file, c.bytes));
    } else {
        ASSERT_TRUE(QFile::remove(file));
    }
    const QByteArray broken = ReadAll(file);

    RecordingSink sink;
    ProjectTree loaded(env, sink);
    ASSERT_TRUE(ProjectLoader(loaded).Load(Path("p.kvled")));
    const QString named = QStringLiteral("\"Project/%1\"").arg(QString::fromLatin1(c.file));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].key, keys::kMediaFileUnreadable);
    EXPECT_EQ(sink.shown[0].prefix, named);

    // The next save keeps every item with its file name.
    ASSERT_TRUE(ProjectSaver(loaded).Save(Path("again.kvled"), false));
    EXPECT_EQ(ReadAll(Path("again.kvled")), ReadAll(Path("p.kvled")));

    EXPECT_FALSE(ValidateForSend(loaded, loaded.ScreenNodes().front(), false, nullptr));
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[1].key, "TheMediaFileIsMissingPleaseReeditBeforeSending");
    EXPECT_EQ(sink.shown[1].prefix, named);
    EXPECT_EQ(ReadAll(file), broken);
}

INSTANTIATE_TEST_SUITE_P(Media, MissingMediaTest,
    ::testing::Values(BrokenMedia { "MissingPicture", "p.png", nullptr },
        BrokenMedia { "UndecodablePicture", "p.png", "not a picture" },
        BrokenMedia { "MissingAnimation", "a.gif", nullptr },
        BrokenMedia { "UndecodableAnimation", "a.gif", "GIF89a" },
        BrokenMedia { "MissingTable", "t.tab", nullptr }, BrokenMedia { "CorruptTable", "t.tab", "\x01" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaProject, CorruptTableIsNeverSavedOver)
{
    ASSERT_TRUE(WriteBytes(File("t.tab"), QByteArray("\x02\x00", 2)));
    ProjectTree loaded(env, quiet);
    ASSERT_TRUE(ProjectLoader(loaded).Load(Path("p.kvled")));
    const NodeId table = loaded.Children(loaded.Children(loaded.ScreenNodes().front()).front()).back();
    auto& item = dynamic_cast<CTableInfo&>(*loaded.AreaOf(table)->Items().front());
    Message error;
    EXPECT_FALSE(item.SaveTableFile(CTable(), &error));
    EXPECT_TRUE(BuiltInMessageText(error).contains(QStringLiteral("Project/t.tab")));
    EXPECT_EQ(ReadAll(File("t.tab")), QByteArray("\x02\x00", 2));
}

TEST_F(MediaProject, SaveAsCopiesTheAnimationToo)
{
    ProjectCommands commands(tree);
    ASSERT_TRUE(commands.SaveAs(Path("copy.kvled")));
    EXPECT_EQ(ReadAll(File("a_.gif")), ReadAll(File("a.gif")));
    EXPECT_EQ(ReadAll(File("p_.png")), ReadAll(File("p.png")));
    EXPECT_EQ(ReadAll(File("t_.tab")), ReadAll(File("t.tab")));
}

// A background picture the compiler cannot use refuses the send by name
// instead of sending the program without it.
TEST_F(MediaProject, BackgroundOutsideTheProjectFolderRefusesTheSend)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("bg.gif"));
    ASSERT_TRUE(WriteBytes(outside, MakeGif(16, 8, 3)));
    ASSERT_TRUE(WriteBytes(File("bg.gif"), MakeGif(16, 8, 3)));
    RecordingSink sink;
    ProjectTree loaded(env, sink);
    ASSERT_TRUE(ProjectLoader(loaded).Load(Path("p.kvled")));
    const NodeId screen = loaded.ScreenNodes().front();
    CProgramInfo& program = *loaded.ProgramOf(loaded.Children(screen).front());
    program.backgroundKind = 2;
    for (const QString& path : { outside, QStringLiteral("Project/gone.gif") }) {
        program.FilePath = path;
        EXPECT_FALSE(ValidateForSend(loaded, screen, false, nullptr)) << path.toStdString();
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown.back().key, "TheBackgroundFileIsOutsideTheProjectFolder");
        EXPECT_EQ(sink.shown.back().prefix, u'"' + path + u'"');
    }
    program.FilePath = QStringLiteral("Project/bg.gif");
    sink.shown.clear();
    EXPECT_TRUE(ValidateForSend(loaded, screen, false, nullptr));
    EXPECT_TRUE(sink.shown.empty());
}

} // namespace
