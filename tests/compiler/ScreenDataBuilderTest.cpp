/*
 * Checks that ScreenDataBuilder turns a project tree into screen data with the expected byte
 * layout, and that it refuses screens it cannot encode. The fixture builds on a 64 x 32 scratch
 * screen and replaces every item kind with FakeItem, so each test sets an item's content size,
 * frame delay and bytes directly. Tests find records by reading 32-bit big-endian slots, each
 * holding the target's position minus one, starting from the program table at 39. Other tests call
 * the Records and scan-table helpers directly, check failure messages against shipped language
 * files, and read the output back with ScreenDataInspector.
 */
#include "compiler/ScreenDataBuilder.h"

#include "../common/ScratchScreen.h"
#include "compiler/Records.h"
#include "compiler/ScanTableBlock.h"
#include "compiler/ScreenDataInspector.h"
#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "config/LedConfig.h"
#include "model/BigEndian.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// An item whose drawn size and data the test sets.
class FakeItem final : public CInfo {
public:
    int Draw() override { return 1; }
    // Hands back the test-set bytes; with `data` empty it returns 0, and the tests expect the
    // build to fail on such an item.
    int GenerateData(std::vector<uint8_t>& out) override
    {
        out = data;
        return static_cast<int>(out.size());
    }
    void ExchangeStyle(bool) override { }
    Size ContentSize() const override { return content; }
    int FrameDelay() const override { return frameDelay; }
    // The defaults give a 64 x 16 item with one data byte, so a plain build with a 64 x 16 area
    // succeeds.
    Size content { 64, 16 };
    int frameDelay = 50;
    std::vector<uint8_t> data { 0xAB };
};

// Each int is cut to its low eight bits, so expected byte lists can be written as plain numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values) {
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// Where program `index`'s record starts, from its slot in the program table.
size_t ProgramRecord(const std::vector<uint8_t>& st, size_t index)
{
    // Slots at 39, 43, ... hold a record's position minus one: slot value 46 gives the record at
    // 47. Valid only without a scan-table block, since that block is inserted at 38 and moves the
    // program count and table.
    return BigEndian::Read32(st, 39 + 4 * index) + 1;
}

// Requires at + count <= bytes.size().
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t count)
{
    return std::vector<uint8_t>(
        bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count));
}

class ScreenDataBuilderTest : public ::testing::Test, protected kavet::testing::ScratchScreen {
protected:
    // A 64 x 32 screen, which header bytes 9 to 12 report as 0x0040 and 0x0020.
    ScreenDataBuilderTest()
        : ScratchScreen(64, 32)
    {
    }
    void SetUp() override
    {
        // Every kind from subtitle to lunar makes a FakeItem, so ItemOf's static_cast holds
        // whatever kind a test adds.
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Register(kind, [](const ModelEnvironment&) { return std::make_unique<FakeItem>(); });
        }
    }
    void TearDown() override
    {
        // Drops the factories so the fakes registered here do not stay in env.Items() after the
        // test.
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Unregister(kind);
        }
    }

    // A program with one area at `rect` holding one item.
    NodeId AddProgramWithItem(const Rect& rect, int kind = kKindSubtitle)
    {
        // Selecting the screen makes AddProgram add the program under it; the area ends up as that
        // program's child, which ItemOf relies on.
        tree.Select(screen);
        const NodeId program = tree.AddProgram();
        const NodeId area = tree.AddArea(kKindPicture);
        tree.AreaOf(area)->SetRect(rect, 1);
        tree.AddItem(area, kind);
        return program;
    }
    FakeItem& ItemOf(NodeId program, int areaIndex = 0)
    {
        // Takes the program's area at `areaIndex`, then that area's first item; the cast is valid
        // only while SetUp's factories are in place.
        return static_cast<FakeItem&>(*tree.AreaOf(tree.Children(program).at(areaIndex))->Item(0));
    }

    std::vector<uint8_t> Build()
    {
        std::vector<uint8_t> out;
        // The bytes come back even when the build fails; tests read `ok` and `error` for the
        // outcome.
        ok = ScratchScreen::Build(out);
        return out;
    }

    // The current program for the range-check cases, whose lambdas read it through `this` after
    // each case reassigns it.
    NodeId program = 0;
    bool ok = false;
};

} // namespace

TEST_F(ScreenDataBuilderTest, HeaderLengthsAndChecksums)
{
    AddProgramWithItem(Rect { 0, 0, 64, 16 });
    tree.ScreenOf(screen)->Controller = 0xFE;
    const std::vector<uint8_t> st = Build();
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(Slice(st, 3, 2), Bytes({ 0x60, 0xFF }));
    // The field at 5 holds the program count's position minus one: 38 - 1 = 37 when no scan table
    // is present.
    EXPECT_EQ(BigEndian::Read32(st, 5), 37u);
    // Screen width, then height, each as 16-bit big-endian: 64 and 32.
    EXPECT_EQ(Slice(st, 9, 4), Bytes({ 0x00, 0x40, 0x00, 0x20 }));
    EXPECT_EQ(st[18], 0);
    // Bytes 24 and 25 are the bitwise complement of bytes 22 and 23.
    EXPECT_EQ(Slice(st, 22, 4), Bytes({ 0x03, 0x03, 0xFC, 0xFC }));
    // No scan-table block, so its slot at 26 is zero.
    EXPECT_EQ(BigEndian::Read32(st, 26), 0u);
    EXPECT_EQ(BigEndian::Read32(st, 30), 4u);
    EXPECT_EQ(st[38], 1); // one program

    // The last 16 bytes form a trailer: a 32-bit sum, seven bytes, a one-byte sum and a final
    // 32-bit sum; n is where the trailer starts.
    const size_t n = st.size() - 16;
    EXPECT_EQ(st[n - 1], 0x04);
    EXPECT_EQ(Slice(st, 0, 3), Slice(st, 19, 3));
    // Bytes 0 to 2 hold n + 1 as a 24-bit big-endian length, and bytes 19 to 21 repeat them.
    EXPECT_EQ((uint32_t(st[0]) << 16) | (st[1] << 8) | st[2], n + 1);
    uint32_t s1 = 0;
    // s1 adds bytes 3 to n - 1 modulo 2^32, leaving out the three length bytes.
    for (size_t i = 3; i < n; ++i) {
        s1 += st[i];
    }
    EXPECT_EQ(BigEndian::Read32(st, n), s1);
    EXPECT_EQ(Slice(st, n + 4, 7), Bytes({ 12, 13, 14, 30, 15, 0x00, 0xFA }));
    // s2 continues s1 over the trailer's first 11 bytes, s1's own four bytes included; the byte at
    // n + 11 is s2's low byte, and the final word adds that byte to s2 once more.
    uint32_t s2 = s1;
    for (size_t i = n; i < n + 11; ++i) {
        s2 += st[i];
    }
    EXPECT_EQ(st[n + 11], s2 & 0xFF);
    EXPECT_EQ(BigEndian::Read32(st, n + 12), s2 + (s2 & 0xFF));

    // ScratchScreen also writes the result to st.bin in its folder, and that file must match the
    // returned bytes exactly.
    QFile written(dir.filePath("st.bin"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
        QByteArray(reinterpret_cast<const char*>(st.data()), static_cast<qsizetype>(st.size())));
}

TEST_F(ScreenDataBuilderTest, ProgramSlotsAndRecords)
{
    const NodeId first = AddProgramWithItem(Rect { 16, 8, 48, 24 });
    const NodeId second = AddProgramWithItem(Rect { 0, 0, 64, 32 });
    CAreaInfo& area = *tree.AreaOf(tree.Children(first).front());
    area.Border = 1;
    area.Color = 2;
    area.MoveWay = 3;
    tree.ProgramOf(second)->Type = CProgramInfo::kPlayFixedLength;
    const std::vector<uint8_t> st = Build();
    ASSERT_TRUE(ok) << error.toStdString();
    // Two slots sit at 39 and 43, so the first record follows the table directly at 47 = 46 + 1.
    EXPECT_EQ(BigEndian::Read32(st, 39), 46u);
    // First program record at 47: one area, flags 0, area slot, border and background slots, 0.
    EXPECT_EQ(st[47], 1);
    EXPECT_EQ(st[48], 0);
    const size_t areaRecord = BigEndian::Read32(st, 49) + 1;
    // Rect {16, 8, 48, 24} is left, top, right, bottom: width 32, height 16, then 48 = screen
    // width 64 minus left 16, then top 8.
    EXPECT_EQ(Slice(st, areaRecord, 13), Bytes({ 1, 0, 32, 0, 16, 0, 48, 0, 8, 1, 0x37, 0, 0 }));
    // Item header after the item slot and the frame's four zero bytes.
    const size_t header = BigEndian::Read32(st, areaRecord + 13) + 1;
    EXPECT_EQ(header, areaRecord + 13 + 4 + 4);
    // The last four bytes are FakeItem's default content size, 64 x 16.
    EXPECT_EQ(Slice(st, header, 9), Bytes({ 19, 3, 3, 0x13, 0x13, 0, 64, 0, 16 }));
    const size_t data = BigEndian::Read32(st, header + 9) + 1;
    EXPECT_EQ(st[data], 0xAB);
    // Second program record ends with the play time 300 s.
    const size_t secondRecord = BigEndian::Read32(st, 43) + 1;
    // kPlayFixedLength gives flags 2; the first program, left at its default type, has 0.
    EXPECT_EQ(st[secondRecord + 1], 2);
    // The offset skips the count, the flags and three 4-byte slots; 0x012C is 300.
    EXPECT_EQ(Slice(st, secondRecord + 2 + 4 + 4 + 4, 3), Bytes({ 0, 0x01, 0x2C }));
}

TEST_F(ScreenDataBuilderTest, SubPixelScreensDoubleEverySize)
{
    const NodeId program = AddProgramWithItem(Rect { 16, 8, 48, 24 });
    // Scan mode 15 doubles every size and position the records carry.
    tree.ScreenOf(screen)->ScanMode = 15;
    ItemOf(program).content = Size { 32, 48 };
    const std::vector<uint8_t> st = Build();
    ASSERT_TRUE(ok) << error.toStdString();
    // The 64 x 32 screen is reported as 128 x 64.
    EXPECT_EQ(Slice(st, 9, 4), Bytes({ 0, 128, 0, 64 }));
    const size_t areaRecord = BigEndian::Read32(st, ProgramRecord(st, 0) + 2) + 1;
    // The 32 x 16 area becomes 64 x 32; X is (64 - 16) x 2 = 96 and top is 8 x 2 = 16.
    EXPECT_EQ(Slice(st, areaRecord + 1, 8), Bytes({ 0, 64, 0, 32, 0, 96, 0, 16 }));
    const size_t header = BigEndian::Read32(st, areaRecord + 13) + 1;
    // The content width 32 is doubled to 64 as well.
    EXPECT_EQ(Slice(st, header + 5, 4), Bytes({ 0, 64, 0, 96 })); // effect 19: height x 2
}

TEST_F(ScreenDataBuilderTest, ItemCountsByEffect)
{
    // For effect 1 the count is 48 / 16 = 3; effect 19 gives the first size times the fourth
    // argument; effect 30 returns the last argument; effect 60 gives none.
    EXPECT_EQ(Records::ItemCount(1, 48, 16, 1, 0), 3u);
    EXPECT_EQ(Records::ItemCount(19, 48, 16, 1, 0), 48u);
    EXPECT_EQ(Records::ItemCount(19, 48, 16, 2, 0), 96u);
    EXPECT_EQ(Records::ItemCount(30, 48, 16, 1, 17), 17u);
    EXPECT_EQ(Records::ItemCount(60, 48, 16, 1, 0), 0u);
}

TEST_F(ScreenDataBuilderTest, Schedule)
{
    CProgramInfo program;
    program.startDate = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    program.endDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    program.startTime = QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0));
    program.endTime = QDateTime(QDate(2026, 3, 5), QTime(18, 30, 0));
    program.weekdays = { 1, 1, 1, 1, 1, 0, 0 };
    std::vector<uint8_t> out;
    Records::AppendSchedule(out, program);
    // Dates and times are plain binary: 2024-03-05 becomes 0x14 0x18 0x03 0x05 (20, 24, 3, 5) and
    // 18:30:00 becomes 0x12 0x1E 0x00; only the time of day is taken from startTime and endTime.
    EXPECT_EQ(out,
        Bytes({ 0xF8, 0x14, 0x18, 0x03, 0x05, 0x14, 0x1A, 0x03, 0x05, 0x08, 0x00, 0x00, 0x12, 0x1E, 0x00 }));
}

TEST_F(ScreenDataBuilderTest, ScanTableBlock)
{
    // The scan table for mode 3 is read from the Scan3 section, which the test writes here through
    // config.
    ASSERT_TRUE(config.WriteIniString("Scan3", "len", QStringLiteral("40")));
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>> {
             { "s_num", "4" }, { "w_595", "2" }, { "h_595", "1" }, { "w_point", "32" }, { "h_point", "16" },
             { "len_save", "0" }, { "bit_way[9]", "7" } }) {
        ASSERT_TRUE(config.WriteIniString("Scan3", key, QString::fromLatin1(value)));
    }
    std::vector<uint8_t> block;
    AppendScanTableBlock(block, config, 3);
    ASSERT_EQ(block.size(), 26u);
    // Byte 1, the length 40 as 16 bits, s_num, w_595 and h_595, then w_point and h_point as 16
    // bits each.
    EXPECT_EQ(Slice(block, 0, 10), Bytes({ 1, 0, 40, 4, 2, 1, 0, 32, 0, 16 }));
    EXPECT_EQ(block.back(), 0x37);

    AddProgramWithItem(Rect { 0, 0, 64, 16 });
    tree.ScreenOf(screen)->ScanMode = 3;
    tree.ScreenOf(screen)->scanTableLength = 40;
    const std::vector<uint8_t> st = Build();
    ASSERT_TRUE(ok);
    // The block sits at 38, so its slot holds 37, and the field at 5 grows by the block's 26 bytes
    // to 63.
    EXPECT_EQ(BigEndian::Read32(st, 26), 37u);
    EXPECT_EQ(BigEndian::Read32(st, 5), 38u + 26 - 1);
    // The builder copies the block into the screen data verbatim.
    EXPECT_EQ(Slice(st, 38, 26), block);
}

TEST_F(ScreenDataBuilderTest, RelocationOfDateData)
{
    std::vector<uint8_t> data(30, 0);
    data[12] = 0x20;
    // Byte 12 makes the 32-bit field at 9 read 0x20 before relocation.
    Records::Relocate(data, Records::RelocatedFields(kKindDate), 999);
    // Each listed field gets the base added, including the zero field at 13, which becomes 999.
    EXPECT_EQ(BigEndian::Read32(data, 9), 0x20u + 999);
    EXPECT_EQ(BigEndian::Read32(data, 13), 999u);
    EXPECT_EQ(Records::RelocatedFields(kKindDial).size(), 124u);
}

TEST_F(ScreenDataBuilderTest, BordersAndEndOfProgramData)
{
    const NodeId program = AddProgramWithItem(Rect { 0, 1, 64, 31 });
    CProgramInfo& p = *tree.ProgramOf(program);
    // Show set with Border 0 adds flag 0x04 and a border block.
    p.Show = 1;
    p.Border = 0;
    std::vector<uint8_t> st = Build();
    ASSERT_TRUE(ok) << error.toStdString();
    const size_t record = ProgramRecord(st, 0);
    EXPECT_EQ(st[record + 1] & 0x04, 0x04);
    // The border's slot is the second one, after the area slot.
    const size_t border = BigEndian::Read32(st, record + 2 + 4) + 1;
    EXPECT_EQ(Slice(st, border, 7 + 2), Bytes({ 0, 0, 8, 1, 1, 3, 1, 0xF0, 0x0F }));
    // The field at 34 holds border + 7 + 18 - 1, the position of the border block's last byte, so
    // the border block ends the program data.
    EXPECT_EQ(BigEndian::Read32(st, 34), border + 7 + 18 - 1);

    // With Steps 0 the border cannot be generated, and the build fails.
    p.Steps = 0;
    Build();
    EXPECT_FALSE(ok);
}

TEST_F(ScreenDataBuilderTest, FailuresStopTheBuild)
{
    // A screen with no program fails.
    Build();
    EXPECT_FALSE(ok); // no program
    const NodeId program = AddProgramWithItem(Rect { 0, 0, 64, 16 });
    // 70000 columns stops the build with TheAreaContentIsTooLong, naming the program's and the
    // area's tree texts.
    ItemOf(program).content = Size { 70000, 16 };
    Build();
    EXPECT_FALSE(ok);
    EXPECT_EQ(sink.last.key, "TheAreaContentIsTooLong");
    EXPECT_EQ(
        sink.last.args, (QStringList { tree.Text(program), tree.Text(tree.Children(program).front()) }));
    ItemOf(program).content = Size { 64, 16 };
    // An item that returns no bytes fails the build.
    ItemOf(program).data.clear();
    Build();
    EXPECT_FALSE(ok);
    // So does an area left with no item.
    tree.AreaOf(tree.Children(program).front())->RemoveItem(&ItemOf(program));
    Build();
    EXPECT_FALSE(ok);
    // None of these failed builds wrote st.bin.
    EXPECT_FALSE(QFile::exists(dir.filePath("st.bin")));
}

TEST_F(ScreenDataBuilderTest, DataBeyondTheThreeByteLengthIsRefused)
{
    const NodeId program = AddProgramWithItem(Rect { 0, 0, 64, 16 });
    // 0xFFFFFF data bytes alone fill the 24-bit length field, so the build is refused.
    ItemOf(program).data.assign(0xFFFFFF, 0x55);
    Build();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(QStringLiteral("more than the")));
    EXPECT_FALSE(QFile::exists(dir.filePath("st.bin")));
    // With 400 bytes less the whole output fits, and the length field then holds size - 15, which
    // is n + 1 as in the header test.
    ItemOf(program).data.resize(0xFFFFFF - 400);
    const std::vector<uint8_t> st = Build();
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(BigEndian::Read32(st, 0) >> 8, st.size() - 15);
}

// Counts, sizes and positions that do not fit their record field stop the
// build with a message naming the value; none is sent cut to its field.
TEST_F(ScreenDataBuilderTest, ValuesBeyondTheirFieldsAreRefusedNotWrapped)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* value;
    };
    const std::vector<Case> cases {
        { "screen width x 2 on scan mode 15",
            [this] {
                tree.ScreenOf(screen)->Width = 40000;
                tree.ScreenOf(screen)->ScanMode = 15;
            },
            "80000 (0-65535)" },
        { "area width",
            [this] {
                tree.AreaOf(tree.Children(program).front())->SetRect(Rect { 0, 0, 70000, 16 }, 1);
            },
            "70000 (0-65535)" },
        { "area beyond the screen's right edge",
            [this] {
                // X is the screen width minus left: 64 - 100 = -36.
                tree.AreaOf(tree.Children(program).front())->SetRect(Rect { 100, 0, 110, 16 }, 1);
            },
            "-36 (0-65535)" },
        { "content 65536 columns wide",
            [this] {
                ItemOf(program).content = Size { 65536, 16 };
            },
            "65536 (0-65535)" },
        { "strip height x 2 on scan mode 15",
            [this] {
                tree.ScreenOf(screen)->ScanMode = 15;
                ItemOf(program).content = Size { 64, 40000 };
            },
            "80000 (0-65535)" },
        { "animation frame delay / 4",
            [this] {
                ItemOf(program).kind = kKindAnimation;
                ItemOf(program).frameDelay = 2000;
            },
            "500 (0-255)" },
        { "256 programs",
            [this] {
                // These 255 plus the one program already there make 256, one more than the count
                // byte holds.
                for (int i = 0; i < 255; ++i) {
                    tree.AppendProgram(screen, std::make_unique<CProgramInfo>());
                }
            },
            "256 (0-255)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh default screen, so settings from the previous case do not
        // carry over.
        tree.DeleteNode(screen, false);
        screen = tree.AddDefaultScreen();
        tree.ScreenOf(screen)->Width = 64;
        tree.ScreenOf(screen)->Height = 32;
        program = AddProgramWithItem(Rect { 0, 0, 64, 16 });
        ItemOf(program).data = { 0xAB };
        // The baseline build must pass, so the failure that follows comes from this case's change.
        ASSERT_EQ(Build().empty(), false);
        ASSERT_TRUE(ok) << error.toStdString();
        // Removing the file lets the final check show that the failed build wrote none.
        QFile::remove(dir.filePath("st.bin"));
        c.setUp();
        // Cleared so a message left by an earlier build cannot satisfy the checks.
        sink.last = {};
        Build();
        EXPECT_FALSE(ok);
        EXPECT_EQ(sink.last.key, "TheValueDoesNotFitTheScreenDataPleaseReeditBeforeSending");
        // The prefix ends with the value and its field's range, for example "500 (0-255): " for a
        // frame delay of 2000 divided by 4.
        EXPECT_TRUE(sink.last.prefix.endsWith(QString::fromLatin1(c.value) + QStringLiteral(": ")))
            << sink.last.prefix.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.value))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("st.bin")));
    }
}

// The settings and one shipped language file as the compiler reads them,
// with the fake item standing for pictures.
struct ShippedLanguage {
    // Members initialize in declaration order: dir must come before config, whose file lives in
    // it, and config and texts must come before env.
    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    LanguageDocument texts;
    ConfigEnvironment env { config, texts };
    AcceptingMessageSink sink;

    explicit ShippedLanguage(const char* file)
    {
        // Loads the named file from the data folder's Language directory; a failed load is
        // recorded, but construction goes on.
        EXPECT_TRUE(texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/") + QString::fromLatin1(file)));
        // Only pictures get FakeItem, the one kind the message tests add.
        env.Items().Register(
            kKindPicture, [](const ModelEnvironment&) { return std::make_unique<FakeItem>(); });
    }
    ~ShippedLanguage() { env.Items().Unregister(kKindPicture); }
};

// The failure's text is the configured language's message, as the user saw it.
TEST(ScreenDataBuilderMessageTest, FailuresCarryTheLanguagesText)
{
    ShippedLanguage english("English.xml");
    LedConfig& config = english.config;
    ProjectTree tree { english.env, english.sink };
    const NodeId screen = tree.AddDefaultScreen();
    tree.ScreenOf(screen)->Width = 64;
    tree.Select(screen);
    tree.AddProgram();
    const NodeId area = tree.AddArea(kKindPicture);
    tree.AreaOf(area)->SetRect(Rect { 0, 0, 64, 16 }, 1);
    // 65536 columns is one past the 16-bit field, so the build stops on the range check.
    static_cast<FakeItem*>(tree.AddItem(area, kKindPicture))->content = Size { 65536, 16 };
    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath({});
    std::vector<uint8_t> out;
    EXPECT_FALSE(builder.Build(out, screen));
    // The error is rendered with the loaded English texts.
    const QString text = MessageTextOf(english.texts, builder.Error());
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "65536 (0-65535): The value does not fit the screen data. Please edit it before sending.")))
        << text.toStdString();
}

// Screens the compiler cannot turn into screen data fail with the
// configured language's text, naming the screen, program or area.
TEST(ScreenDataBuilderMessageTest, UnbuildableScreensFailInTheConfiguredLanguage)
{
    ShippedLanguage chinese("Chinese.xml");
    LedConfig& config = chinese.config;
    const struct {
        const char* name;
        int programs, areas, items;
        bool noData, border;
        const char* expected; // with the names of the first program and area
    } cases[] = {
        { "no program", 0, 0, 0, false, false, "\"S\": 所选显示屏中没有节目，请编辑后再发送！" },
        { "no area", 1, 0, 0, false, false, "\"%1\": 不能发送空节目，节目中必须有区域！" },
        { "no item", 1, 1, 0, false, false, "\"%2\": 不能发送空区域，区域中必须有信息！" },
        { "no data", 1, 1, 1, true, false, "区域 \"%2\" 中有一条信息没有生成数据。" },
        { "no border", 1, 1, 1, false, true, "无法生成节目 \"%1\" 的边框。" },
    };
    // Each case gets its own tree, so no program or area carries over from the case before.
    for (const auto& c : cases) {
        ProjectTree tree { chinese.env, chinese.sink };
        const NodeId screen = tree.AddDefaultScreen();
        tree.ScreenOf(screen)->Name = QStringLiteral("S");
        tree.ScreenOf(screen)->Width = 64;
        tree.Select(screen);
        QString program, area;
        if (c.programs) {
            const NodeId p = tree.AddProgram();
            program = tree.Text(p);
            tree.ProgramOf(p)->Show = c.border ? 1 : 0;
            // Steps 0 makes border generation fail, which matters only when the border case sets
            // Show.
            tree.ProgramOf(p)->Steps = 0;
        }
        if (c.areas) {
            const NodeId a = tree.AddArea(kKindPicture);
            tree.AreaOf(a)->SetRect(Rect { 0, 0, 64, 16 }, 1);
            area = tree.AreaOf(a)->Name;
            if (c.items) {
                // Four bytes of data, or none for the no-data case.
                static_cast<FakeItem*>(tree.AddItem(a, kKindPicture))->data.resize(c.noData ? 0 : 4);
            }
        }
        ScreenDataBuilder builder(tree, config);
        builder.SetOutputPath({});
        std::vector<uint8_t> out;
        EXPECT_FALSE(builder.Build(out, screen)) << c.name;
        // %1 and %2 in the expected text are filled with the program's and the area's names.
        EXPECT_EQ(MessageTextOf(chinese.texts, builder.Error()),
            FillArgs(QString::fromUtf8(c.expected), { program, area }))
            << c.name;
    }
}

TEST_F(ScreenDataBuilderTest, InspectorReadsWhatTheBuilderWrote)
{
    const NodeId program = AddProgramWithItem(Rect { 16, 8, 48, 24 });
    // Show 1 adds a border, which the inspector must report.
    tree.ProgramOf(program)->Show = 1;
    const std::vector<uint8_t> st = Build();
    ASSERT_TRUE(ok);
    const QByteArray file(reinterpret_cast<const char*>(st.data()), static_cast<qsizetype>(st.size()));
    ScreenDataInspector inspector;
    ASSERT_TRUE(inspector.Inspect(file)) << BuiltInMessageText(inspector.Error()).toStdString();
    EXPECT_TRUE(inspector.Consistent());
    const QString text = inspector.Lines().join('\n');
    // X 48 is screen width 64 minus left 16, as in the area record.
    EXPECT_TRUE(text.contains("area 1: type 1, 32 x 16, X 48, Y 8, 1 item(s)")) << text.toStdString();
    EXPECT_TRUE(text.contains("border at")) << text.toStdString();
    EXPECT_TRUE(text.contains("project archive section")) << text.toStdString();

    QByteArray damaged = file;
    // Flipping one bit at byte 60 must make the inspector report the file as inconsistent.
    damaged[60] = static_cast<char>(damaged[60] ^ 1);
    ScreenDataInspector second;
    second.Inspect(damaged);
    EXPECT_FALSE(second.Consistent());
    // Every shorter prefix, taken in steps of 7 starting from the empty one, must also be
    // inconsistent.
    for (qsizetype cut = 0; cut < file.size(); cut += 7) {
        ScreenDataInspector truncated;
        truncated.Inspect(file.left(cut));
        EXPECT_FALSE(truncated.Consistent());
    }
}

TEST_F(ScreenDataBuilderTest, BackgroundsFillTheirOwnSlots)
{
    // A fixed block whose offset field sits at 11 (kind 3).
    class FixedBackground : public BackgroundGenerator {
    public:
        std::vector<uint8_t> Generate(const CProgramInfo&, const CScreenInfo&, int, int) override
        {
            // Twenty bytes with byte 14 set to 0x10, so the 32-bit field at 11 reads 0x10 before
            // relocation.
            std::vector<uint8_t> data(20, 0);
            data[14] = 0x10;
            return data;
        }
    } generator;
    const NodeId missing = AddProgramWithItem(Rect { 0, 0, 64, 16 });
    // A background file that no longer exists is dropped, leaving flags 0 and an empty slot, and
    // the build still succeeds.
    tree.ProgramOf(missing)->backgroundKind = 1;
    tree.ProgramOf(missing)->FilePath = dir.filePath("deleted.gif");
    const NodeId builtIn = AddProgramWithItem(Rect { 0, 0, 64, 16 });
    tree.ProgramOf(builtIn)->backgroundKind = 3;
    tree.ProgramOf(builtIn)->FilePath = "3";
    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(QString());
    builder.SetBackgroundGenerator(&generator);
    std::vector<uint8_t> st;
    ASSERT_TRUE(builder.Build(st, screen)) << BuiltInMessageText(builder.Error()).toStdString();

    const size_t first = ProgramRecord(st, 0);
    EXPECT_EQ(st[first + 1], 0);
    EXPECT_EQ(BigEndian::Read32(st, first + 2 + 4 + 4), 0u);
    const size_t second = ProgramRecord(st, 1);
    // The built-in background gives flags 0x18.
    EXPECT_EQ(st[second + 1], 0x18);
    const size_t block = BigEndian::Read32(st, second + 2 + 4 + 4) + 1;
    // The block's field at 11 is relocated by the slot value, block - 1, the same way Relocate
    // adds its base.
    EXPECT_EQ(BigEndian::Read32(st, block + 11), 0x10u + static_cast<uint32_t>(block) - 1);
}

// Compiling reads the project and writes only where it is told: a program
// background without a file stays as the user left it, a second build gives
// the same bytes, and without an output path no file appears.
TEST_F(ScreenDataBuilderTest, BuildingLeavesTheProjectAndTheFolderAlone)
{
    program = AddProgramWithItem(Rect { 0, 0, 32, 16 });
    tree.ScreenOf(screen)->ScanMode = 15;
    tree.ProgramOf(program)->backgroundKind = 2; // a picture background, no file named
    const QString home = QDir::currentPath();
    // The working folder is set to the temporary dir, so any file written by relative path would
    // show up in the listing below.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    // There is no SetOutputPath call here; EXPECT rather than ASSERT lets the working folder be
    // restored below even if a build fails.
    for (std::vector<uint8_t>* out : { &first, &second }) {
        ScreenDataBuilder builder(tree, config);
        // A fixed clock keeps the two builds' bytes comparable.
        builder.SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 30, 15, 250)); });
        EXPECT_TRUE(builder.Build(*out, screen)) << BuiltInMessageText(builder.Error()).toStdString();
    }
    const QStringList written = QDir(dir.path()).entryList(QDir::Files);
    QDir::setCurrent(home);
    EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
    EXPECT_EQ(first, second);
    EXPECT_EQ(tree.ProgramOf(program)->backgroundKind, 2);
    // Flag 0x08 stays clear because no background file is named.
    EXPECT_EQ(first[ProgramRecord(first, 0) + 1] & 0x08, 0); // sent without a background
}
