/*
 * Checks the table importers against hand-built inputs: an XLSX package assembled in memory with
 * MakeZip, number-format codes, CSV text in several encodings, and whole files opened through
 * OpenTableFile. Each reader fills a SheetCells grid of displayed strings, and OpenTableFile then
 * rebuilds a CTable from that grid. A failing read reports a Message whose key and args name what
 * was found. The tests also check that the target grid or table keeps its earlier contents when a
 * read fails.
 */
#include "ZipWriter.h"
#include "model/TextCodec.h"
#include "render/table/CsvImport.h"
#include "render/table/NumberFormat.h"
#include "render/table/TableImport.h"
#include "render/table/XlsxImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// The sheets list "Second" first, mapped through rId7 to sheet2.xml. The reader must therefore
// follow the listed order and the relationships, not the sheet file numbering or sheetId.
const QByteArray kWorkbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr/><sheets><sheet name="Second" sheetId="2" r:id="rId7"/><sheet name="Other" sheetId="1" r:id="rId1"/></sheets></workbook>)";

const QByteArray kRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="worksheet" Target="worksheets/sheet2.xml"/></Relationships>)";

// Entry 1 is split into runs and carries a phonetic part. The expected text "Rich run" shows that
// runs are joined and the rPh text is dropped.
const QByteArray kShared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>名称</t></si>
<si><r><rPr><b/></rPr><t xml:space="preserve">Rich </t></r><r><t>run</t></r><rPh sb="0" eb="1"><t>ignored</t></rPh></si>
<si><t>a &amp; b</t></si></sst>)";

// cellXfs is indexed by a cell's s attribute: s=1 picks built-in format 2, s=2 built-in 14, s=3
// the custom 176 currency code and s=4 built-in 10.
const QByteArray kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="176" formatCode="&quot;¥&quot;#,##0.00"/></numFmts>
<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="2"/><xf numFmtId="14"/><xf numFmtId="176"/><xf numFmtId="10"/></cellXfs>
</styleSheet>)";

// The first sheet of the workbook: its used range starts at B2.
const QByteArray kSheet2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="2"><c r="B2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c><c r="D2" t="inlineStr"><is><t>inline</t></is></c></row>
<row r="3"><c r="B3"><v>0.33333333333333331</v></c><c r="C3" s="1"><v>3.14159</v></c><c r="D3" s="2"><v>45366</v></c></row>
<row r="4"><c r="B4" s="3"><v>1234567.5</v></c><c r="D4" s="4"><v>0.125</v></c></row>
<row r="5"><c r="C5" t="b"><v>1</v></c><c r="D5" t="s"><v>2</v></c></row>
</sheetData></worksheet>)";

// Holds text that must never appear in the result, which proves the other package sheet is not
// read.
const QByteArray kSheet1
    = R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>)";

QByteArray Workbook()
{
    // The content types part is a bare <Types/>. The reader needs only the workbook,
    // relationships, shared strings, styles and sheets.
    return MakeZip({ { QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>") },
        { QStringLiteral("xl/workbook.xml"), kWorkbook },
        { QStringLiteral("xl/_rels/workbook.xml.rels"), kRels },
        { QStringLiteral("xl/sharedStrings.xml"), kShared }, { QStringLiteral("xl/styles.xml"), kStyles },
        { QStringLiteral("xl/worksheets/sheet1.xml"), kSheet1 },
        { QStringLiteral("xl/worksheets/sheet2.xml"), kSheet2 } });
}

} // namespace

TEST(XlsxImport, FirstSheetDisplayedText)
{
    SheetCells sheet;
    Message failure;
    ASSERT_TRUE(ReadXlsx(QByteArrayView(Workbook()), sheet, &failure))
        << BuiltInMessageText(failure).toStdString();
    // The used range B2:D5 becomes a 4 x 3 grid with no leading empty row or column. Absent cells
    // such as C4 and B5 come back as null QStrings. Trace for D3: style 2 selects format 14, so
    // serial 45366 shows as "2024/3/15".
    const SheetCells expected = {
        { QStringLiteral("名称"), QStringLiteral("Rich run"), QStringLiteral("inline") },
        { QStringLiteral("0.333333333"), QStringLiteral("3.14"), QStringLiteral("2024/3/15") },
        { QStringLiteral("¥1,234,567.50"), QString(), QStringLiteral("12.50%") },
        { QString(), QStringLiteral("TRUE"), QStringLiteral("a & b") },
    };
    EXPECT_EQ(sheet, expected);
}

TEST(XlsxImport, RejectsWhatIsNotAWorkbook)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* key; // what the reader found, a language key
        QStringList args;
    };
    // Cells at A1 and at the last sheet cell XFD1048576 make a used range of 1048576 rows by 16384
    // columns, which the args report.
    const QByteArray hugeRange = MakeZip({ { QStringLiteral("xl/worksheets/sheet1.xml"),
        R"(<worksheet><sheetData><row><c r="A1"><v>1</v></c><c r="XFD1048576"><v>2</v></c></row></sheetData></worksheet>)" } });
    const Case cases[] = {
        { "not a zip", QByteArray("plain text, no zip"), "SpreadsheetNotAZipContainer", {} },
        { "no sheet", MakeZip({ { QStringLiteral("xl/workbook.xml"), kWorkbook } }), "SpreadsheetHasNoSheet",
            { QStringLiteral("xl/worksheets/sheet1.xml") } },
        { "bad reference",
            MakeZip({ { QStringLiteral("xl/worksheets/sheet1.xml"),
                R"(<worksheet><sheetData><row><c r="A0"><v>1</v></c></row></sheetData></worksheet>)" } }),
            "SpreadsheetBadCellReference", { QStringLiteral("A0") } },
        { "huge used range", hugeRange, "SpreadsheetRangeTooLarge",
            { QStringLiteral("1048576"), QStringLiteral("16384") } },
    };
    for (const Case& c : cases) {
        // Seeded with one row, so the size check below proves that a failed read leaves the grid
        // untouched.
        SheetCells sheet = { { QStringLiteral("kept") } };
        Message failure;
        EXPECT_FALSE(ReadXlsx(QByteArrayView(c.bytes), sheet, &failure)) << c.name;
        EXPECT_EQ(failure.key, QLatin1String(c.key))
            << c.name << ": " << BuiltInMessageText(failure).toStdString();
        // Cases with empty args do not check them.
        if (!c.args.isEmpty()) {
            EXPECT_EQ(failure.args, c.args) << c.name;
        }
        EXPECT_EQ(sheet.size(), 1) << c.name;
    }
}

TEST(NumberFormat, DisplayedText)
{
    struct Case {
        double value;
        const char* code;
        const char* shown;
    };
    // Each case pairs a value and a format code with the exact text shown. General keeps nine
    // significant digits and switches to exponent form for very large or very small values.
    // "#,##0," scales by one thousand per trailing comma, so 1500000 shows as 1,500. A second ";"
    // section formats negatives without their sign. "#.##" drops zeros on both sides of the point.
    const Case cases[] = {
        { 42, "General", "42" },
        { -0.5, "General", "-0.5" },
        { 2.0 / 3.0, "General", "0.666666667" },
        { 123456789012.0, "General", "1.23457E+11" },
        { 1e-12, "General", "1E-12" },
        { 1234.5, "0", "1235" },
        { -1234.567, "#,##0.00", "-1,234.57" },
        { -1234, "#,##0;(#,##0)", "(1,234)" },
        { 0.4567, "0.0%", "45.7%" },
        { 12345, "0.00E+00", "1.23E+04" },
        { 0.5, "#.##", ".5" },
        { 1, "#.##", "1." },
        { 7, "000", "007" },
        { 3, "0\" pcs\"", "3 pcs" },
        { 1500000, "#,##0,", "1,500" },
        { 45366.75, "yyyy-mm-dd hh:mm", "2024-03-15 18:00" },
        { 45366, "yyyy\"年\"m\"月\"d\"日\"", "2024年3月15日" },
        { 45366, "[$-804]dddd", "Friday" },
        { 45366, "d-mmm-yy", "15-Mar-24" },
        { 0.5625, "h:mm AM/PM", "1:30 PM" },
        { 60, "yyyy-mm-dd", "1900-02-28" },
        { 61, "yyyy-mm-dd", "1900-03-01" },
        { 12.5, "@", "12.5" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat::Display(c.value, QString::fromUtf8(c.code)).toStdString(), c.shown) << c.code;
    }
    // The third argument selects the 1904 date base, where serial 0 falls on 1904-01-01.
    EXPECT_EQ(NumberFormat::Display(0, QStringLiteral("yyyy-mm-dd"), true), QStringLiteral("1904-01-01"));
}

TEST(CsvImport, FieldsQuotesAndLines)
{
    SheetCells sheet;
    // Covers a CRLF row end, a quote doubled inside a quoted field, a line break inside quotes and
    // a row of two empty fields. The trailing blank line adds no row, and each row keeps its own
    // length.
    ASSERT_TRUE(ReadCsv("a,\"b,1\",c\r\n\"say \"\"hi\"\"\",\"two\nlines\"\n,\n\n", sheet));
    const SheetCells expected = {
        { QStringLiteral("a"), QStringLiteral("b,1"), QStringLiteral("c") },
        { QStringLiteral("say \"hi\""), QStringLiteral("two\nlines") },
        { QString(), QString() },
    };
    EXPECT_EQ(sheet, expected);
    Message failure;
    // A quote left open at the end of input fails with a readable message.
    EXPECT_FALSE(ReadCsv("a,\"open", sheet, &failure));
    EXPECT_EQ(BuiltInMessageText(failure), QStringLiteral("a quoted field is not closed"));
}

TEST(CsvImport, Encodings)
{
    const QString text = QStringLiteral("温度,湿度\n25℃,60%");
    const QByteArray gbk = TextCodec::Encode(text, "GBK");
    const QByteArray utf8 = text.toUtf8();
    // Plain UTF-8, UTF-8 behind its byte-order mark, and GBK must all decode to the same text, so
    // DecodeCsvText has to tell the encoding from the bytes alone.
    for (const QByteArray& bytes : { utf8, QByteArray("\xEF\xBB\xBF") + utf8, gbk }) {
        EXPECT_EQ(DecodeCsvText(QByteArrayView(bytes)), text);
    }
}

TEST(TableImport, OpenRebuildsTheTable)
{
    QTemporaryDir dir;
    // The upper-case extension checks that the file type is chosen without regard to case.
    const QString xlsx = dir.filePath(QStringLiteral("sheet.XLSX"));
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    {
        QFile f(xlsx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Workbook());
        QFile g(csv);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("1,2\n3\n");
    }
    CTable table;
    // Marks a cell so the check below shows that opening replaces cells with fresh defaults
    // instead of writing text into the old ones.
    table.Cell(1, 1).font->weight = 700;
    Message failure;
    ASSERT_TRUE(OpenTableFile(xlsx, table, &failure)) << BuiltInMessageText(failure).toStdString();
    // Counts include the header line: four data rows and three data columns from the first sheet's
    // used range.
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.ColumnCount(), 4);
    EXPECT_EQ(table.Cell(1, 1).text, QStringLiteral("名称"));
    EXPECT_EQ(table.Cell(1, 1).font->weight, 0) << "new-cell defaults";
    EXPECT_EQ(table.Cell(4, 3).text, QStringLiteral("a & b"));

    // Reuses the same table. "1,2\n3\n" gives two data rows, and the short second row is padded
    // with an empty cell to the width of the widest row.
    ASSERT_TRUE(OpenTableFile(csv, table, &failure));
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.ColumnCount(), 3);
    EXPECT_EQ(table.Cell(2, 1).text, QStringLiteral("3"));
    EXPECT_TRUE(table.Cell(2, 2).text.isEmpty());

    // A missing file fails and leaves the table as the CSV import left it.
    EXPECT_FALSE(OpenTableFile(dir.filePath(QStringLiteral("gone.xlsx")), table, &failure));
    EXPECT_EQ(table.RowCount(), 3);
    // A damaged spreadsheet is named, with what the reader found as the detail.
    {
        QFile g(csv);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("a,\"open\n");
    }
    // The outer message names the file, and the reader's own message appears inside the brackets.
    EXPECT_FALSE(OpenTableFile(csv, table, &failure));
    EXPECT_EQ(BuiltInMessageText(failure),
        QStringLiteral("The spreadsheet %1 cannot be imported (a quoted field is not closed).").arg(csv));
    EXPECT_EQ(table.RowCount(), 3);
}
