/*
 * Tests the binary table format. SaveTable writes little-endian int32 row and column counts, then
 * the row heights and column widths, then one record per data cell, and LoadTable reads that back
 * into a CTable. Counts and size lists include the header line, but header cells get no record.
 * Each text is preceded by the FF FE FF tag and a length whose width grows with the text. The
 * file-path overloads go through a MediaCache when one is given, and each failure is reported as a
 * Message keyed by what the reader found.
 */
#include "render/table/TableFile.h"

#include "model/AtomicFile.h"
#include "model/MediaCache.h"
#include "render/table/TableCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// Reads a little-endian int32 starting at byte offset at.
int32_t I32At(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<int32_t>(b.constData() + at);
}

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Size of a cell record whose text and face are `textUnits` and `faceUnits` long (below 255).
qsizetype RecordSize(qsizetype textUnits, qsizetype faceUnits)
{
    // For an empty text and an empty face this sums to 53 bytes.
    return 16 + 1 + 8 + 1 + (4 + 2 * textUnits) + 4 + (4 + 2 * faceUnits) + 4 + 4 + 3 + 4;
}

} // namespace

TEST(TableFile, ThreeRowsTwoColumnsLayout)
{
    CTable table(2, 1);
    table.rowHeights = { 10, 20, 30 };
    table.columnWidths = { 30, 77 };
    table.Cell(1, 1).text = QStringLiteral("ab");
    table.Cell(2, 1).font.reset();
    table.Cell(2, 1).format = 0x2015;
    const QByteArray b = SaveTable(table);

    // Header: 3 rows and 2 columns including headers, then three heights and two widths. That is
    // seven ints, or 28 bytes, which is why the first record starts at 28.
    const std::vector<int32_t> head = { 3, 2, 10, 20, 30, 30, 77 };
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(I32At(b, static_cast<qsizetype>(4 * i)), head[i]) << "int " << i;
    }
    const qsizetype first = 28;
    const qsizetype face = CTable::DefaultFace().size();
    ASSERT_EQ(b.size(), first + RecordSize(2, face) + RecordSize(0, 0));
    // Record of (1, 1): range (1, 1, 1, 1), not merged, head (-1, -1), text "ab".
    EXPECT_EQ(b.mid(first, 38),
        Hex("01000000010000000100000001000000"
            "00ffffffffffffffff00"
            "fffeff0261006200ff000000"));
    // Record of (2, 1): no font, so an empty face and zero fields follow.
    const qsizetype second = first + RecordSize(2, face);
    // Offsets 26 and 34 follow from RecordSize. The text field begins at 26 and, when the text is
    // empty, the face begins at 34.
    EXPECT_EQ(b.mid(second + 26, 4), Hex("fffeff00")) << "empty text";
    EXPECT_EQ(b.mid(second + 34),
        Hex("fffeff00"
            "00000000"
            "00000000"
            "000000"
            "15200000"));
}

TEST(TableFile, RoundTripKeepsEveryField)
{
    CTable table;
    ASSERT_TRUE(TableCommands::Merge(table, { 1, 1, 2, 2 }));
    // Text with CJK characters, an ampersand and angle brackets. A 300-unit text and a 65536-unit
    // text exercise the longer length forms.
    table.Cell(1, 1).text = QStringLiteral("合并 & <text>");
    table.Cell(3, 4).text = QString(300, u'x');
    table.Cell(4, 4).text = QString(0x10000, u'y');
    table.Cell(2, 3).font = GridCellFont { QStringLiteral("DejaVu Sans"), 22, 700, 1, 0, 1 };
    table.Cell(3, 3).font.reset();
    table.Cell(3, 1).textColor = 0x00FFFF;
    table.rowHeights[2] = 0;
    // Loaded starts at a different size, which shows that loading replaces the dimensions.
    CTable loaded(1, 1);
    Message failure;
    ASSERT_TRUE(LoadTable(QByteArrayView(SaveTable(table)), loaded, &failure))
        << BuiltInMessageText(failure).toStdString();
    ASSERT_EQ(loaded.RowCount(), 5);
    ASSERT_EQ(loaded.ColumnCount(), 5);
    EXPECT_EQ(loaded.rowHeights, table.rowHeights);
    EXPECT_EQ(loaded.columnWidths, table.columnWidths);
    for (int r = 1; r < 5; ++r) {
        for (int c = 1; c < 5; ++c) {
            EXPECT_TRUE(loaded.Cell(r, c) == table.Cell(r, c)) << r << "," << c;
        }
    }
    // Saving the loaded table again must give byte-identical output.
    EXPECT_EQ(SaveTable(loaded), SaveTable(table));
}

TEST(TableFile, LongStringLengthForms)
{
    struct Case {
        qsizetype units;
        QByteArray prefix;
    };
    // The prefix after the tag widens at 255 units and again at 0xFFFE units. 24 + 26 is the first
    // record's text offset in a 1 x 1 table: six header ints plus 26 record bytes.
    const Case cases[] = {
        { 254, Hex("fffefffe") },
        { 255, Hex("fffeffffff00") },
        { 0xFFFD, Hex("fffefffffdff") },
        { 0xFFFE,
            Hex("fffeffffffff"
                "feff0000") },
    };
    for (const Case& c : cases) {
        CTable table(1, 1);
        table.Cell(1, 1).text = QString(c.units, u'z');
        const QByteArray b = SaveTable(table);
        EXPECT_EQ(b.mid(24 + 26, c.prefix.size()), c.prefix) << c.units;
        CTable loaded;
        ASSERT_TRUE(LoadTable(QByteArrayView(b), loaded));
        EXPECT_EQ(loaded.Cell(1, 1).text.size(), c.units);
    }
}

TEST(TableFile, NegativeSizeKeepsDefault)
{
    CTable table(1, 2);
    // Negative sizes load as defaults: row 0 gets kDefaultRowHeight, column 0 the header width 30
    // and column 1 the data width 80. The sizes 40 and 12 are kept.
    table.rowHeights = { -1, 40 };
    table.columnWidths = { -5, -1, 12 };
    CTable loaded;
    ASSERT_TRUE(LoadTable(QByteArrayView(SaveTable(table)), loaded));
    EXPECT_EQ(loaded.rowHeights, (std::vector<int32_t> { CTable::kDefaultRowHeight, 40 }));
    EXPECT_EQ(loaded.columnWidths, (std::vector<int32_t> { 30, 80, 12 }));
}

struct BadFile {
    const char* name;
    QByteArray bytes;
    const char* key; // what the reader found, a language key
    const char* english;
};

// Gives each parameter its readable name in gtest output.
void PrintTo(const BadFile& f, std::ostream* os)
{
    *os << f.name;
}

class TableFileRejects : public ::testing::TestWithParam<BadFile> { };

TEST_P(TableFileRejects, LeavesTableUnchanged)
{
    // Starts with content so each case can check that a failed load changes nothing.
    CTable table(2, 2);
    table.Cell(1, 1).text = QStringLiteral("kept");
    Message failure;
    EXPECT_FALSE(LoadTable(QByteArrayView(GetParam().bytes), table, &failure));
    EXPECT_EQ(failure.key, QLatin1String(GetParam().key)) << BuiltInMessageText(failure).toStdString();
    EXPECT_EQ(BuiltInMessageText(failure), QLatin1String(GetParam().english));
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(1, 1).text, QStringLiteral("kept"));
}

QByteArray ValidOneCell()
{
    return SaveTable(CTable(1, 1));
}

// Each case pairs bytes with the expected key and English text. HugeCounts shows the counts are
// checked against the file length before any cell is read. The ValidOneCell cases damage a correct
// file by cutting its end, replacing its first text tag, or writing a length past the end.
INSTANTIATE_TEST_SUITE_P(Cases, TableFileRejects,
    ::testing::Values(
        BadFile { "Empty", QByteArray(), "TableFileEndsEarly", "the file ends early at byte 0" },
        BadFile { "ZeroRows", Hex("0000000001000000"), "TableRowCountOutOfRange",
            "the row count 0 is out of range" },
        BadFile { "NegativeColumns", Hex("01000000ffffffff"), "TableColumnCountOutOfRange",
            "the column count -1 is out of range" },
        BadFile { "HugeCounts", Hex("ffff0000ffff0000"), "TableLongerThanTheFile",
            "a table of 65535 x 65535 is longer than the file" },
        BadFile {
            "Truncated", ValidOneCell().chopped(3), "TableFileEndsEarly", "the file ends early at byte 77" },
        BadFile { "UntaggedString",
            ValidOneCell().replace(QByteArray::fromHex("fffeff00"), QByteArray::fromHex("41414141")),
            "TableTextWithoutItsTag", "a text without its FF FE FF tag at byte 51" },
        BadFile { "StringPastEnd",
            ValidOneCell().left(24 + 26) + Hex("fffeffffff7f00") + QByteArray(60, '\0'),
            "TableTextLongerThanTheFile", "a text longer than the file at byte 56" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableFile, FileRoundTripAndMissingFile)
{
    // Read from the file, and through a media cache that keeps its bytes
    // (a later change on disk is seen all the same).
    MediaCache cache;
    // Runs once reading the file directly and once through a MediaCache.
    for (MediaCache* media : { static_cast<MediaCache*>(nullptr), &cache }) {
        SCOPED_TRACE(media ? "through the cache" : "from the file");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.tab"));
        CTable table(2, 3);
        table.Cell(2, 3).text = QStringLiteral("末");
        Message failure;
        ASSERT_TRUE(SaveTable(table, path, &failure)) << BuiltInMessageText(failure).toStdString();
        CTable loaded;
        ASSERT_TRUE(LoadTable(path, loaded, &failure, media));
        EXPECT_EQ(loaded.Cell(2, 3).text, QStringLiteral("末"));
        if (media) {
            // The cache keeps exactly the file's bytes.
            EXPECT_EQ(media->KeptBytes(), QFileInfo(path).size());
        }
        const QString missing = dir.filePath(QStringLiteral("none.tab"));
        EXPECT_FALSE(LoadTable(missing, loaded, &failure, media));
        EXPECT_EQ(BuiltInMessageText(failure),
            QStringLiteral("Cannot read %1: no such file or folder.").arg(missing));
        // A damaged file is named, with what the reader found as the detail.
        QFile damaged(path);
        // Cutting the file to 10 bytes keeps the counts but not the sizes they promise. The outer
        // message names the path and holds the reader's key as its single detail.
        ASSERT_TRUE(damaged.resize(10));
        EXPECT_FALSE(LoadTable(path, loaded, &failure, media));
        EXPECT_EQ(failure.key, QStringLiteral("TheTableFileIsDamaged"));
        EXPECT_EQ(failure.args, QStringList { path });
        ASSERT_EQ(failure.details.size(), 1u);
        EXPECT_EQ(failure.details[0].key, QStringLiteral("TableLongerThanTheFile"));
    }
}

TEST(TableFile, AFileLargerThanAnyTableIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.tab"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kMaxTableFileBytes + 1)); // sparse: takes no disk space
    file.close();
    MediaCache cache;
    for (MediaCache* media : { static_cast<MediaCache*>(nullptr), &cache }) {
        CTable loaded;
        Message failure;
        // The file is refused by size before it is read, with the same text as a read failing with
        // EFBIG, both with and without the cache.
        EXPECT_FALSE(LoadTable(path, loaded, &failure, media));
        EXPECT_EQ(BuiltInMessageText(failure), BuiltInMessageText(ReadFailure(path, EFBIG)));
    }
}
