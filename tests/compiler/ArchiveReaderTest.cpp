#include "compiler/ArchiveReader.h"

#include "compiler/ArchiveSection.h"
#include "compiler/ScreenDataBuilder.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// An item that keeps its content path and a number in its style fields.
class StyledItem final : public CInfo {
public:
    int Draw() override { return 1; }
    int GenerateData(std::vector<uint8_t>& out) override
    {
        out = { 1, 2, 3 };
        return 3;
    }
    void ExchangeStyle(bool store) override
    {
        if (store) {
            styleFields = { content, QString::number(effect) };
        } else if (styleFields.size() == 2) {
            content = styleFields[0];
            effect = static_cast<uint8_t>(styleFields[1].toInt());
        }
    }
    Size ContentSize() const override { return { 64, 16 }; }
};

class ArchiveReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPaths::SetCurrent(AppPaths(dir.path()));
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            ItemFactory::Global().Register(
                kind, [](const ModelEnvironment&) { return std::make_unique<StyledItem>(); });
        }
        QDir(dir.path()).mkpath("Project");
        QFile table(dir.filePath("Project/t.tab"));
        table.open(QIODevice::WriteOnly);
        table.write("table bytes");
    }
    void TearDown() override
    {
        AppPaths::SetCurrent(previous);
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            ItemFactory::Global().Unregister(kind);
        }
    }
    // A screen of two programs (one timed, one with a border and random
    // background elements) and three areas.
    NodeId BuildSample(ProjectTree& tree)
    {
        const NodeId screen = tree.AddDefaultScreen();
        CScreenInfo& s = *tree.ScreenOf(screen);
        s.Name = QStringLiteral("门口/../屏");
        s.Width = static_cast<uint16_t>(128 * tree.Zoom());
        s.Height = static_cast<uint16_t>(32 * tree.Zoom());
        s.Mode = 2;
        s.para1Net = 1;
        const NodeId first = tree.AddProgram();
        tree.ProgramOf(first)->Type = CProgramInfo::kPlayTimed;
        tree.ProgramOf(first)->startDate = QDateTime(QDate(2025, 1, 2), QTime(0, 0));
        tree.ProgramOf(first)->startTime = QDateTime(QDate(2025, 1, 2), QTime(7, 30, 0));
        const NodeId subtitle = tree.AddArea(kKindSubtitle);
        tree.AddItem(subtitle, kKindSubtitle)->content = QStringLiteral("欢迎|光临");
        const NodeId tableArea = tree.AddArea(kKindTable);
        tree.AreaOf(tableArea)->SetRect(Rect { 0, 0, 64 * tree.Zoom(), 32 * tree.Zoom() }, tree.Zoom());
        tree.AddItem(tableArea, kKindTable)->content = "Project/t.tab";
        tree.Select(screen);
        const NodeId second = tree.AddProgram();
        tree.ProgramOf(second)->Show = 1;
        tree.ProgramOf(second)->Border = 13;
        tree.ProgramOf(second)->backgroundKind = 3; // random elements, named by number
        tree.ProgramOf(second)->FilePath = QStringLiteral("0-5-9");
        tree.AddArea(kKindDate);
        return screen;
    }
    QByteArray Section(ProjectTree& tree, NodeId screen)
    {
        std::vector<uint8_t> out;
        EXPECT_TRUE(ArchiveSectionWriter(tree).Append(out, screen));
        return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
    }

    QTemporaryDir dir;
    AppPaths previous = AppPaths::Current();
    ModelEnvironment env;
    AcceptingMessageSink sink;
};

} // namespace

TEST_F(ArchiveReaderTest, ReadsBackWhatWasWritten)
{
    ProjectTree original(env, sink);
    const NodeId screen = BuildSample(original);
    const QByteArray section = Section(original, screen);

    ProjectTree readBack(env, sink);
    ArchiveReader reader;
    const QString media = dir.filePath("Project/readback");
    ASSERT_NE(reader.Read(section, readBack, media), 0) << reader.Error().toStdString();

    // Everything but the table's path reads back as it was.
    CInfo& table
        = *readBack.AreaOf(readBack.Children(readBack.Children(readBack.ScreenNodes()[0])[0])[1])->Item(0);
    EXPECT_TRUE(table.content.startsWith("Project/readback/"));
    QFile copy(dir.filePath(table.content));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "table bytes");
    table.content = "Project/t.tab";
    EXPECT_EQ(ProjectSaver(readBack).ToText(), ProjectSaver(original).ToText());

    // Media stay inside the read-back folder whatever the screen is called.
    QDirIterator it(media, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        EXPECT_TRUE(AppPaths::IsInside(media, it.next()));
    }
}

TEST_F(ArchiveReaderTest, FindsTheSectionInsideACompiledFileWithItsZoom)
{
    ProjectTree original(env, sink);
    original.SetZoom(2);
    const NodeId screen = BuildSample(original);
    LedConfig config(dir.filePath("LedConfig.ini"));
    ScreenDataBuilder builder(original, config);
    builder.SetOutputPath(QString());
    std::vector<uint8_t> st;
    ASSERT_TRUE(builder.Build(st, screen)) << builder.Error().toStdString();
    const QByteArray file(reinterpret_cast<const char*>(st.data()), static_cast<qsizetype>(st.size()));
    int zoom = 0;
    QString error;
    const auto section = ArchiveReader::FindSection(file, &zoom, &error);
    ASSERT_TRUE(section.has_value()) << error.toStdString();
    EXPECT_EQ(zoom, 2);
    ProjectTree readBack(env, sink);
    ASSERT_NE(ArchiveReader().Read(*section, readBack, dir.filePath("Project/readback"), zoom), 0);
    EXPECT_EQ(readBack.ScreenOf(readBack.ScreenNodes()[0])->Width, 128);
    EXPECT_FALSE(ArchiveReader::FindSection(QByteArray("junk"), &zoom, &error).has_value());
}

TEST_F(ArchiveReaderTest, DamagedSectionsAreRejectedAndChangeNothing)
{
    ProjectTree original(env, sink);
    const QByteArray section = Section(original, BuildSample(original));
    ProjectTree target(env, sink);
    // Every truncation, and a flipped byte at every position, must either
    // read or be refused with a reason; a refusal adds nothing.
    for (qsizetype cut = 0; cut < section.size(); ++cut) {
        ArchiveReader reader;
        EXPECT_EQ(reader.Read(section.left(cut), target, dir.filePath("Project/readback")), 0) << cut;
        EXPECT_FALSE(reader.Error().isEmpty());
    }
    EXPECT_TRUE(target.ScreenNodes().empty());
    for (qsizetype at = 0; at < section.size(); ++at) {
        QByteArray damaged = section;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        ProjectTree scratch(env, sink);
        ArchiveReader reader;
        if (reader.Read(damaged, scratch, dir.filePath("Project/readback")) == 0) {
            EXPECT_TRUE(scratch.ScreenNodes().empty()) << at;
        }
    }
}
