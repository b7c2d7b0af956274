/*
 * Checks that ArchiveReader turns a section written by ArchiveSectionWriter back into a
 * ProjectTree. The fixture roots the environment's paths at a temporary folder, registers
 * StyledItem for every kind from kKindSubtitle to kKindLunar and writes Project/t.tab there;
 * BuildSample fills a tree with a two-program screen and Section serialises it. The tests compare
 * a round trip through ProjectSaver text, find a section inside a compiled screen file, and check
 * that oversized, damaged, path-escaping or multiplying sections are refused with a reason,
 * leaving the target tree without screens and the media folder uncreated. SharedBlocks hand-builds
 * sections whose tables all point at one block, and FileSizeLimit makes file writes fail part-way.
 */
#include "compiler/ArchiveReader.h"

#include "compiler/ArchiveSection.h"
#include "compiler/ScreenDataBuilder.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectSaver.h"
#include "model/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kavet;

namespace {

// An item that keeps its content path and a number in its style fields.
class StyledItem final : public CInfo {
public:
    // Drawing and data are fixed; these tests only look at what the style fields carry.
    int Draw() override { return 1; }
    int GenerateData(std::vector<uint8_t>& out) override
    {
        out = { 1, 2, 3 };
        return 3;
    }
    // On store the fields are the content path and the effect as decimal text; on load they are
    // taken back only when exactly two fields are present, otherwise the item keeps its current
    // values. This is what lets a read-back item's content be compared with the original's.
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
    // Rooting the paths at the temporary folder makes relative contents such as Project/t.tab
    // resolve inside it, and the table file written here gives the table item real bytes to carry
    // in the section.
    void SetUp() override
    {
        env.SetPaths(AppPaths(dir.path()));
        // Every kind number in this inclusive range gets a StyledItem, so any kind the sample or a
        // hand-built section uses can be created.
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Register(
                kind, [](const ModelEnvironment&) { return std::make_unique<StyledItem>(); });
        }
        QDir(dir.path()).mkpath("Project");
        QFile table(dir.filePath("Project/t.tab"));
        table.open(QIODevice::WriteOnly);
        table.write("table bytes");
    }
    void TearDown() override
    {
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Unregister(kind);
        }
    }
    // A screen of two programs (one timed, one with a border and random
    // background elements) and three areas.
    NodeId BuildSample(ProjectTree& tree)
    {
        const NodeId screen = tree.AddDefaultScreen();
        CScreenInfo& s = *tree.ScreenOf(screen);
        // A name holding a path separator and a parent step, used to check that media written on
        // read-back stay inside the read-back folder whatever the name holds.
        s.Name = QStringLiteral("门口/../屏");
        // Stored sizes are multiplied by the tree's zoom, so the screen is 128 x 32 LED pixels at
        // any zoom; the compiled-file test reads back width 128 from a zoom-2 tree.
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
        // The second area of the first program: the tests reach the table item as
        // Children(program)[1], Item(0).
        const NodeId tableArea = tree.AddArea(kKindTable);
        tree.AreaOf(tableArea)->SetRect(Rect { 0, 0, 64 * tree.Zoom(), 32 * tree.Zoom() }, tree.Zoom());
        // A relative path resolved against the fixture's folder, which holds the file SetUp wrote.
        tree.AddItem(tableArea, kKindTable)->content = "Project/t.tab";
        // Re-selecting the screen makes the second program a sibling of the first under this
        // screen, since AddProgram and AddArea work on the current selection.
        tree.Select(screen);
        const NodeId second = tree.AddProgram();
        tree.ProgramOf(second)->Show = 1;
        tree.ProgramOf(second)->Border = 13;
        tree.ProgramOf(second)->backgroundKind = 3; // random elements, named by number
        tree.ProgramOf(second)->FilePath = QStringLiteral("0-5-9");
        tree.AddArea(kKindDate);
        return screen;
    }
    // Writes only the archive section of the screen; the writer must succeed for the test to mean
    // anything.
    QByteArray Section(ProjectTree& tree, NodeId screen)
    {
        std::vector<uint8_t> out;
        EXPECT_TRUE(ArchiveSectionWriter(tree).Append(out, screen));
        return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
    }

    QTemporaryDir dir;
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
    ASSERT_NE(reader.Read(section, readBack, media), 0) << BuiltInMessageText(reader.Error()).toStdString();

    // Everything but the table's path reads back as it was.
    CInfo& table
        = *readBack.AreaOf(readBack.Children(readBack.Children(readBack.ScreenNodes()[0])[0])[1])->Item(0);
    // The table file was copied under the media folder with a new name, so its path is the one
    // field that differs; it is checked here and then put back so the saved texts of both trees
    // can be compared whole.
    EXPECT_TRUE(table.content.startsWith("Project/readback/"));
    QFile copy(dir.filePath(table.content));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "table bytes");
    table.content = "Project/t.tab";
    EXPECT_EQ(ProjectSaver(readBack).ToText(), ProjectSaver(original).ToText());

    // Media stay inside the read-back folder whatever the screen is called.
    QDirIterator it(media, QDir::Files, QDirIterator::Subdirectories);
    // Each file anywhere under the media folder, subfolders included, must resolve inside it.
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
    ASSERT_TRUE(builder.Build(st, screen)) << BuiltInMessageText(builder.Error()).toStdString();
    const QByteArray file(reinterpret_cast<const char*>(st.data()), static_cast<qsizetype>(st.size()));
    int zoom = 0;
    Message failure;
    // FindSection locates the section within the whole compiled file and reports its zoom through
    // the pointer; on failure it fills the message instead.
    const auto section = ArchiveReader::FindSection(file, &zoom, &failure);
    ASSERT_TRUE(section.has_value()) << failure.key.toStdString();
    EXPECT_EQ(zoom, 2);
    ProjectTree readBack(env, sink);
    // Read is given the zoom FindSection reported, and the read-back width is 128, not the 256
    // stored by the zoom-2 tree.
    ASSERT_NE(ArchiveReader().Read(*section, readBack, dir.filePath("Project/readback"), zoom), 0);
    EXPECT_EQ(readBack.ScreenOf(readBack.ScreenNodes()[0])->Width, 128);
    // Bytes holding no section give no value and the kNoArchiveSection key.
    EXPECT_FALSE(ArchiveReader::FindSection(QByteArray("junk"), &zoom, &failure).has_value());
    EXPECT_EQ(failure.key, QString::fromLatin1(keys::kNoArchiveSection));
}

TEST_F(ArchiveReaderTest, ASectionTooLargeForTheTreesZoomIsRefused)
{
    // Each section is read into a tree at zoom 6, which multiplies every size by 6: 10922 x 6 =
    // 65532 still fits the 16-bit width, 10923 x 6 = 65538 does not, and an area edge of INT_MAX /
    // 2 times 6 passes the int range.
    struct Case {
        const char* name;
        int width;
        Rect area; // the table area, LED pixels
        bool refused;
    } cases[] = {
        { "widest screen that fits at zoom 6", 10922, Rect { 0, 0, 64, 32 }, false },
        { "one pixel wider", 10923, Rect { 0, 0, 64, 32 }, true },
        { "an area edge beyond the int range", 128, Rect { 0, 0, INT_MAX / 2, 32 }, true },
    };
    const QString media = dir.filePath("Project/readback");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectTree original(env, sink);
        const NodeId screen = BuildSample(original);
        original.ScreenOf(screen)->Width = static_cast<uint16_t>(c.width);
        const NodeId program = original.Children(screen)[0];
        // Children(program)[1] is the table area BuildSample added second; its rect is set to the
        // case's value directly.
        original.AreaOf(original.Children(program)[1])->rect = c.area;
        const QByteArray section = Section(original, screen);
        ProjectTree target(env, sink);
        // A fresh target per case, so a refusal can be checked to have added no screen.
        ASSERT_TRUE(target.SetZoom(6));
        ArchiveReader reader;
        const NodeId read = reader.Read(section, target, media);
        // A refusal names the zoom, adds no screen and creates no media folder, so the size checks
        // come before any file is written.
        if (c.refused) {
            EXPECT_EQ(read, 0);
            EXPECT_TRUE(BuiltInMessageText(reader.Error()).contains("zoom factor 6"))
                << BuiltInMessageText(reader.Error()).toStdString();
            EXPECT_TRUE(target.ScreenNodes().empty());
            EXPECT_FALSE(QDir(media).exists());
        } else {
            ASSERT_NE(read, 0) << BuiltInMessageText(reader.Error()).toStdString();
            EXPECT_EQ(target.ScreenOf(read)->Width, c.width * 6);
            const NodeId readProgram = target.Children(read)[0];
            // 64 x 32 LED pixels times 6.
            EXPECT_EQ(target.AreaOf(target.Children(readProgram)[1])->rect, (Rect { 0, 0, 384, 192 }));
            // Removed so the next refused case can check that the folder was not created.
            QDir(media).removeRecursively();
        }
    }
}

TEST_F(ArchiveReaderTest, DamagedSectionsAreRejectedAndChangeNothing)
{
    ProjectTree original(env, sink);
    const QByteArray section = Section(original, BuildSample(original));
    ProjectTree target(env, sink);
    // Every truncation, and a flipped byte at every position, must either
    // read or be refused with a reason; a refusal adds nothing.
    for (qsizetype cut = 0; cut < section.size(); ++cut) {
        // Each prefix shorter than the whole section, from empty upwards, must fail with a message
        // key; the one target is shared so any screen a failed read added would show at the end.
        ArchiveReader reader;
        EXPECT_EQ(reader.Read(section.left(cut), target, dir.filePath("Project/readback")), 0) << cut;
        EXPECT_FALSE(reader.Error().key.isEmpty());
    }
    EXPECT_TRUE(target.ScreenNodes().empty());
    // XOR with 0xA5 flips four of the eight bits at position `at`; a damaged section may still
    // read, so only a refusal is checked, on a fresh tree each time because a successful read adds
    // a screen.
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

TEST_F(ArchiveReaderTest, MediaPathsFromTheArchiveStayInsideTheReadBackFolder)
{
    // Names the archive carries without the file itself. A file they point
    // at outside the folder must never be read into a later compile.
    const QString secret = dir.filePath("secret.txt");
    struct Case {
        int kind;
        QString content;
        const char* kept; // the name kept inside the folder; "" for none
    } cases[] = {
        { kKindTable, secret, "secret.txt" },
        { kKindRichText, QStringLiteral("/nonexistent-folder/passwd"), "passwd" },
        { kKindPicture, QStringLiteral("..\\..\\x.png"), "x.png" },
        { kKindAnimation, QStringLiteral("../../../a.gif"), "a.gif" },
        { kKindTable, QStringLiteral("C:\\Windows\\win.ini"), "win.ini" },
        { kKindTable, QStringLiteral("D:t.tab"), "t.tab" },
        { kKindPicture, QStringLiteral(".."), "" },
        { kKindPicture, QStringLiteral("a/."), "" },
        { kKindRichText, QStringLiteral("dir/"), "" },
        { kKindRichText, QStringLiteral("Project\\readback\\..\\..\\..\\b.rtf"), "b.rtf" },
    };
    ProjectTree original(env, sink);
    const NodeId screen = original.AddDefaultScreen();
    NodeId program = 0;
    for (const Case& c : cases) {
        // Areas go into as many programs as needed: when the current one holds
        // ProjectTree::kMaxAreas, the screen is re-selected and a new program started.
        if (program == 0 || original.Children(program).size() == ProjectTree::kMaxAreas) {
            original.Select(screen);
            program = original.AddProgram();
        }
        original.Select(program);
        original.AddItem(original.AddArea(c.kind), c.kind)->content = c.content;
    }
    const QByteArray section = Section(original, screen);

    // The secret file is created only after the section was written, so the section holds its name
    // but none of its bytes; reading back must not point the item at it.
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret bytes");
    file.close();
    ProjectTree readBack(env, sink);
    ArchiveReader reader;
    const QString media = dir.filePath("Project/readback");
    const NodeId read = reader.Read(section, readBack, media);
    ASSERT_NE(read, 0) << BuiltInMessageText(reader.Error()).toStdString();
    // Read-back programs and areas come in the order the cases were added, so `at` walks the cases
    // alongside them and must end at their count.
    size_t at = 0;
    for (NodeId program : readBack.Children(read)) {
        for (NodeId area : readBack.Children(program)) {
            const Case& c = cases[at++];
            const QString content = readBack.AreaOf(area)->Item(0)->content;
            SCOPED_TRACE(c.content.toStdString());
            // An empty kept name means the path has no file name left, and the content must come
            // back empty.
            if (*c.kept == 0) {
                EXPECT_TRUE(content.isEmpty()) << content.toStdString();
                continue;
            }
            EXPECT_EQ(QFileInfo(content).fileName(), QString::fromLatin1(c.kept));
            // The kept path, resolved against the environment's root, must lie inside the media
            // folder.
            EXPECT_TRUE(AppPaths::IsInside(media, env.Paths().Resolve(content))) << content.toStdString();
        }
    }
    EXPECT_EQ(at, std::size(cases));
    // Writing the read-back tree again must not pick up the secret file's bytes; a content still
    // pointing at it would carry them into the new section.
    std::vector<uint8_t> again;
    ASSERT_TRUE(ArchiveSectionWriter(readBack).Append(again, read));
    EXPECT_EQ(std::string(again.begin(), again.end()).find("secret bytes"), std::string::npos);
}

namespace {

// Limits the size of files this process writes, for as long as it lives;
// a write past the limit fails instead of raising a signal.
class FileSizeLimit {
public:
    // Saves the current limits and ignores SIGXFSZ before lowering only the soft limit, so an
    // oversized write returns an error rather than ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limits and the previous signal handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, signal_);
    }
    // Copies are deleted because each copy would restore the limits again when destroyed.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_ {};
    void (*signal_)(int) = nullptr;
};

// Writes the low 24 bits of v big-endian at `at`, which must already lie inside `out`; higher bits
// are dropped, e.g. 0x012345 gives the bytes 01 23 45.
void Put24(QByteArray& out, qsizetype at, uint32_t v)
{
    out[at] = static_cast<char>(v >> 16);
    out[at + 1] = static_cast<char>(v >> 8);
    out[at + 2] = static_cast<char>(v);
}

// Grows `out` by three zero bytes and fills them as Put24 does.
void Append24(QByteArray& out, uint32_t v)
{
    out.append(3, '\0');
    Put24(out, out.size() - 3, v);
}

// A small section whose every program, area and item entry points at one
// shared block: `programs` x `areas` x `items` items, each with `media`
// bytes of media.
QByteArray SharedBlocks(int programs, int areas, int areaKind, int items, int media)
{
    // Two fixed bytes, then seven zeros: bytes 2 to 5 later get the total length and bytes 6 to 8
    // the program table offset, once both are known.
    QByteArray s("\x00\x01", 2);
    s.append(7, '\0'); // length, program table
    s.append("\x00\x01\x40\x00\x40\x00\x01\x00\x01\x01\x07\x00", 12);
    s.append("\x01"
             "4"
             "\x00\x04"
             "0*16"
             "\x04"
             "bomb"
             "\x00\x00\x00\x00",
        17);
    // The program table begins right after the header, so its offset is the current size.
    Put24(s, 6, static_cast<uint32_t>(s.size()));
    s.append(static_cast<char>(programs));
    const qsizetype programTable = s.size();
    // One three-byte offset per program, followed by two more zero bytes.
    s.append(3 * programs + 2, '\0');
    const uint32_t program = static_cast<uint32_t>(s.size());
    s.append(static_cast<char>(areas));
    const qsizetype areaTable = s.size();
    s.append(3 * areas, '\0');
    // The program's text is that of a default CProgramInfo in the code page, preceded by its
    // length and a zero second length.
    const QByteArray programText = TextCodec::ToAnsi(ArchiveProgramText(CProgramInfo()));
    Append24(s, static_cast<uint32_t>(programText.size()));
    Append24(s, 0);
    s.append(programText);
    const uint32_t area = static_cast<uint32_t>(s.size());
    s.append(static_cast<char>(items));
    const qsizetype itemTable = s.size();
    s.append(3 * items, '\0');
    // The area text starts with the kind and the item count, followed by fixed fields.
    const QByteArray areaText = QStringLiteral("%1|%2|0|0|64|16|0|0|1|A").arg(areaKind).arg(items).toLatin1();
    Append24(s, static_cast<uint32_t>(areaText.size()));
    s.append(areaText);
    // The one item block: a zero first length, then the media length and that many 'm' bytes.
    const uint32_t item = static_cast<uint32_t>(s.size());
    Append24(s, 0);
    Append24(s, static_cast<uint32_t>(media));
    s.append(media, 'm');
    // Every table entry points at the same block, so a reader sees programs x areas x items item
    // references while the bytes hold just one of each block.
    for (int i = 0; i < programs; ++i) {
        Put24(s, programTable + 3 * i, program);
    }
    for (int i = 0; i < areas; ++i) {
        Put24(s, areaTable + 3 * i, area);
    }
    for (int i = 0; i < items; ++i) {
        Put24(s, itemTable + 3 * i, item);
    }
    // The length goes into bytes 2 to 5 big-endian: byte 2 takes the top eight bits and Put24 the
    // lower 24.
    const uint32_t length = static_cast<uint32_t>(s.size());
    s[2] = static_cast<char>(length >> 24);
    Put24(s, 3, length);
    return s;
}

} // namespace

TEST_F(ArchiveReaderTest, SectionsThatMultiplyBeyondTheLimitsAreRefusedBeforeAnythingIsWritten)
{
    // A 500-byte shared file in 255 items makes 127500 bytes, over 100000; 2 x 255 = 510 files,
    // over 300; 3 x 255 = 765 items, over 600.
    ReadBackLimits small;
    small.maxBytes = 100000;
    small.maxMediaFiles = 300;
    small.maxItems = 600;
    // "every count at 255" makes 255 x 8 x 255 = 520200 item references to one 4000-byte file,
    // about 2 GB if each were written out, from a section of under 6000 bytes.
    struct Case {
        const char* name;
        QByteArray section;
        ReadBackLimits limits;
        const char* reason;
    } cases[] = {
        { "a program of nine areas", SharedBlocks(1, 9, kKindTable, 1, 0), {}, "areas" },
        { "three dial areas", SharedBlocks(1, 3, kKindDial, 1, 0), {}, "dial" },
        { "every count at 255 with one shared file", SharedBlocks(255, 8, kKindPicture, 255, 4000), {},
            "items" },
        { "a shared file past the byte budget", SharedBlocks(1, 1, kKindPicture, 255, 500), small, "bytes" },
        { "a shared file past the file count", SharedBlocks(2, 1, kKindPicture, 255, 1), small,
            "media files" },
        { "items past their count", SharedBlocks(3, 1, kKindSubtitle, 255, 0), small, "items" },
    };
    const QString media = dir.filePath("Project/readback");
    ProjectTree target(env, sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each section stays small, so a refusal comes from the counts it multiplies to, not from
        // its size.
        EXPECT_LT(c.section.size(), 6000);
        // A case's empty brace list gives default limits.
        ArchiveReader reader(c.limits);
        EXPECT_EQ(reader.Read(c.section, target, media), 0);
        EXPECT_TRUE(BuiltInMessageText(reader.Error()).contains(QString::fromLatin1(c.reason)))
            << BuiltInMessageText(reader.Error()).toStdString();
        // Refusals come before anything is added or written: no screen in the shared target and no
        // media folder.
        EXPECT_TRUE(target.ScreenNodes().empty());
        EXPECT_FALSE(QDir(media).exists());
    }
    // Within the limits the same shape reads, each reference its own file.
    ArchiveReader reader(small);
    // 2 x 100 = 200 items of 300 bytes, 60000 bytes and 200 files, fits all three small limits,
    // and each reference gets its own file.
    ASSERT_NE(reader.Read(SharedBlocks(2, 1, kKindPicture, 100, 300), target, media), 0)
        << BuiltInMessageText(reader.Error()).toStdString();
    EXPECT_EQ(QDir(media + "/bomb").entryList(QDir::Files | QDir::Hidden).size(), 200);
}

TEST_F(ArchiveReaderTest, MediaGoUnderNewNamesAndAFailedWriteLeavesNone)
{
    ProjectTree original(env, sink);
    const QByteArray section = Section(original, BuildSample(original));
    const QString media = dir.filePath("Project/readback");
    // Two reads of the same section into one media folder.
    ProjectTree first(env, sink), second(env, sink);
    ASSERT_NE(ArchiveReader().Read(section, first, media), 0);
    ASSERT_NE(ArchiveReader().Read(section, second, media), 0);
    // A second read-back keeps the first one's files.
    const auto tableOf = [](ProjectTree& tree) {
        // The content of the table item: first program, second area, first item.
        return tree.AreaOf(tree.Children(tree.Children(tree.ScreenNodes()[0])[0])[1])->Item(0)->content;
    };
    // The second read chooses new names instead of overwriting, and the first one's file is still
    // there.
    EXPECT_NE(tableOf(first), tableOf(second));
    EXPECT_TRUE(QFile::exists(dir.filePath(tableOf(first))));

    // A write that fails half-way (files limited to 2000 bytes, the second
    // table file larger) leaves no file, temporary or renamed, behind.
    QFile big(dir.filePath("Project/big.tab"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(5000, 'b'));
    big.close();
    // The 5000-byte file goes in as a second table item, so the read has one file within the
    // 2000-byte limit and one past it.
    const NodeId screen = original.ScreenNodes()[0];
    const NodeId tableArea = original.Children(original.Children(screen)[0])[1];
    original.AddItem(tableArea, kKindTable)->content = "Project/big.tab";
    const QByteArray larger = Section(original, screen);
    ProjectTree third(env, sink);
    ArchiveReader reader;
    const QString other = dir.filePath("other");
    {
        // The limit lives only in this block, so the checks and files after it are not limited.
        FileSizeLimit limit(2000);
        EXPECT_EQ(reader.Read(larger, third, other), 0);
    }
    EXPECT_TRUE(BuiltInMessageText(reader.Error()).startsWith("Cannot write"))
        << BuiltInMessageText(reader.Error()).toStdString();
    // No folder named like the first read's media subfolder is left in `other`.
    EXPECT_FALSE(QDir(other + "/" + QFileInfo(tableOf(first)).dir().dirName()).exists());
    EXPECT_TRUE(third.ScreenNodes().empty());
}
