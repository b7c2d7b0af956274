#include "model/AtomicFile.h"
#include "render/richtext/RichTextUnits.h"
#include "render/richtext/RtfFile.h"
#include "render/richtext/RtfReader.h"
#include "render/richtext/RtfWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <gtest/gtest.h>

using namespace kavet;
using Spacing = RichTextUnits::LineSpacing;
using Mode = RichTextUnits::LineSpacing::Mode;

namespace {

class Rtf : public ::testing::Test { };

// What the engine must honour of one run of text, as one comparable line.
std::string Describe(const QTextCharFormat& f)
{
    const QColor fg = f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color();
    return QStringLiteral("%1 %2px%3%4%5%6 %7")
        .arg(RichTextUnits::Family(f))
        .arg(RichTextUnits::PixelSize(f))
        .arg(f.fontWeight() >= QFont::Bold ? " b" : "")
        .arg(f.fontItalic() ? " i" : "")
        .arg(f.fontUnderline() ? " u" : "")
        .arg(f.fontStrikeOut() ? " s" : "")
        .arg(fg.isValid() ? fg.name() : QStringLiteral("auto"))
        .toStdString();
}

std::string Describe(const QTextBlockFormat& f)
{
    const Spacing s = RichTextUnits::SpacingOf(f);
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    const char* align = a & Qt::AlignHCenter ? "center" : a & Qt::AlignRight ? "right" : "left";
    return QStringLiteral("%1 spacing %2/%3")
        .arg(align)
        .arg(static_cast<int>(s.mode))
        .arg(s.value)
        .toStdString();
}

// Every block with its format and runs.
std::string Describe(const QTextDocument& doc)
{
    std::string out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out += "[" + Describe(b.blockFormat()) + "]\n";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            out += "  \"" + it.fragment().text().toStdString() + "\" " + Describe(it.fragment().charFormat())
                + "\n";
        }
    }
    return out;
}

// The format of the run that holds `text`.
QTextCharFormat RunWith(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text)) {
                return it.fragment().charFormat();
            }
        }
    }
    ADD_FAILURE() << "no run holds " << text.toStdString();
    return {};
}

QTextCharFormat Chars(
    const QString& family, int px, bool bold, bool italic, bool underline, bool strike, QColor color)
{
    QTextCharFormat f;
    RichTextUnits::SetFamily(f, family);
    RichTextUnits::SetPixelSize(f, px);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    f.setFontStrikeOut(strike);
    if (color.isValid()) {
        f.setForeground(color);
    }
    return f;
}

QTextBlockFormat Paragraph(Qt::Alignment align, Spacing spacing)
{
    QTextBlockFormat f;
    f.setAlignment(align);
    RichTextUnits::SetSpacing(f, spacing);
    return f;
}

QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(KAVET_FIXTURES_DIR "/richtext/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST_F(Rtf, WriterOutputReadsBackWithEveryAttribute)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.setBlockFormat(Paragraph(Qt::AlignHCenter, { Mode::Multiple, 30 }));
    c.insertText(QStringLiteral("中文Ab"),
        Chars(QStringLiteral("宋体"), 13, true, false, false, false, QColor(255, 0, 0)));
    c.insertText(QStringLiteral("斜体 "),
        Chars(QStringLiteral("DejaVu Sans"), 16, false, true, true, false, QColor(0, 255, 0)));
    c.insertText(QStringLiteral("x{y}\\z;"),
        Chars(QStringLiteral("AR PL UMing CN"), 200, true, true, false, true, QColor(255, 255, 255)));
    c.insertBlock(Paragraph(Qt::AlignLeft, { Mode::Exact, 417 }),
        Chars(QStringLiteral("宋体"), 24, false, false, false, false, QColor()));
    c.insertBlock(Paragraph(Qt::AlignRight, { Mode::Exact, 278 }));
    c.insertText(QStringLiteral("😀\ttab") + QChar(QChar::LineSeparator) + QStringLiteral("next"),
        Chars(QStringLiteral("宋体"), 5, false, false, true, true, QColor(0, 0, 255)));
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setBackground(Qt::black);
    doc.rootFrame()->setFrameFormat(frame);

    const QByteArray rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.contains("\\u20013?")) << "Chinese as \\uN";
    EXPECT_TRUE(rtf.contains("\\u-10179?")) << "surrogates as signed units";
    QTextDocument read;
    Message failure;
    ASSERT_TRUE(ReadRtf(QByteArrayView(rtf), read, &failure)) << BuiltInMessageText(failure).toStdString();
    EXPECT_EQ(Describe(read), Describe(doc)) << rtf.toStdString();
    EXPECT_EQ(read.blockCount(), 3);
    EXPECT_EQ(read.rootFrame()->frameFormat().background().color(), QColor(Qt::black));
    EXPECT_EQ(RichTextUnits::PixelSize(read.begin().next().charFormat()), 24)
        << "empty paragraph keeps its size";
    EXPECT_EQ(WriteRtf(read), rtf) << "writing is stable";
}

TEST_F(Rtf, EveryPixelSizeAndSpacingRoundTrips)
{
    for (int px = 1; px <= 300; ++px) {
        ASSERT_EQ(RichTextUnits::PixelsFromHalfPoints(RichTextUnits::HalfPointsFromPixels(px)), px);
    }
    EXPECT_EQ(RichTextUnits::PixelsFromHalfPoints(24), 16) << "12 pt is 16 pixels";
    for (const Spacing s :
        { Spacing { Mode::Multiple, 20 }, Spacing { Mode::Multiple, 47 }, Spacing { Mode::Exact, 28 },
            Spacing { Mode::Exact, 556 }, Spacing { Mode::AtLeast, 300 }, Spacing {} }) {
        EXPECT_EQ(RichTextUnits::SpacingOf(Paragraph(Qt::AlignLeft, s)), s);
    }
}

struct FixtureCase {
    const char* file;
    std::vector<std::string> blocks; // text of each paragraph
    std::vector<std::string> paragraphs; // Describe of each block format
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    bool blackBackground;
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.file;
}

class RtfFixtures : public ::testing::TestWithParam<FixtureCase> { };

TEST_P(RtfFixtures, LoadWithoutLoss)
{
    const FixtureCase& c = GetParam();
    QTextDocument doc;
    Message failure;
    ASSERT_TRUE(ReadRtf(QByteArrayView(Fixture(c.file)), doc, &failure))
        << BuiltInMessageText(failure).toStdString();
    std::vector<std::string> blocks;
    std::vector<std::string> paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        blocks.push_back(b.text().toStdString());
        paragraphs.push_back(Describe(b.blockFormat()));
    }
    EXPECT_EQ(blocks, c.blocks);
    EXPECT_EQ(paragraphs, c.paragraphs);
    for (const auto& [text, format] : c.runs) {
        EXPECT_EQ(Describe(RunWith(doc, text)), Describe(format)) << text.toStdString();
    }
    EXPECT_EQ(doc.rootFrame()->frameFormat().background().style() != Qt::NoBrush, c.blackBackground);
}

INSTANTIATE_TEST_SUITE_P(Styles, RtfFixtures,
    ::testing::Values(
        FixtureCase { "word-style.rtf", { "中文标题", "Right linkend" },
            { "center spacing 1/30", "right spacing 2/417" },
            {
                { QStringLiteral("中文"),
                    Chars(QStringLiteral("宋体"), 21, true, false, false, false, QColor(255, 0, 0)) },
                { QStringLiteral("标题"),
                    Chars(QStringLiteral("宋体"), 21, false, true, false, false, QColor(0, 176, 80)) },
                { QStringLiteral("Right"),
                    Chars(QStringLiteral("Calibri"), 16, false, false, true, true, QColor(255, 0, 0)) },
                { QStringLiteral("link"),
                    Chars(QStringLiteral("Calibri"), 16, false, false, true, false, QColor(255, 0, 0)) },
                { QStringLiteral("end"),
                    Chars(QStringLiteral("Calibri"), 16, false, false, false, false, QColor()) },
            },
            true },
        FixtureCase { "wordpad-style.rtf", { "第一行", "第二two" },
            { "left spacing 1/23", "center spacing 2/417" },
            {
                { QStringLiteral("第一行"),
                    Chars(QStringLiteral("宋体"), 17, false, false, false, false, QColor(255, 0, 0)) },
                { QStringLiteral("第二"),
                    Chars(QStringLiteral("宋体"), 17, true, false, false, false, QColor(255, 255, 0)) },
                { QStringLiteral("two"),
                    Chars(QStringLiteral("Calibri"), 17, false, true, false, false, QColor(255, 255, 0)) },
            },
            false },
        FixtureCase { "libreoffice-style.rtf", { "中文 plain", "Big" },
            { "left spacing 0/0", "right spacing 2/300" },
            {
                { QStringLiteral("中文"),
                    Chars(
                        QStringLiteral("AR PL UMing CN"), 16, false, false, true, true, QColor(0, 0, 255)) },
                { QStringLiteral(" plain"),
                    Chars(QStringLiteral("Liberation Serif"), 16, false, false, false, false, QColor()) },
                { QStringLiteral("Big"),
                    Chars(QStringLiteral("Liberation Serif"), 27, true, true, false, false, QColor()) },
            },
            false }),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('-'));
    });

TEST_F(Rtf, ToleratedInput)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        const char* text;
    };
    const Case cases[] = {
        { "empty file", QByteArray(), "" },
        { "blank file", QByteArray(" \r\n"), "" },
        { "empty document", QByteArray("{\\rtf1}"), "" },
        { "unclosed groups", QByteArray("{\\rtf1 abc{\\b def"), "abcdef" },
        { "text after the end", QByteArray("{\\rtf1 in}out{more}"), "in" },
        { "binary data", QByteArray("{\\rtf1 a\\bin3 {}\\c}"), "ac" },
        { "binary past the end", QByteArray("{\\rtf1 a\\bin999999 xyz"), "a" },
        { "truncated hex", QByteArray("{\\rtf1 a\\'7e\\'4"), "a~" },
        { "fallback stops at group end", QByteArray("{\\rtf1\\uc3 {\\u65 ab}cd}"), "Acd" },
        { "unknown words and star groups", QByteArray("{\\rtf1\\foo12 x{\\*\\unknown y}\\bar-5 z}"), "xz" },
        { "huge numbers", QByteArray("{\\rtf1\\fs99999999999999\\cf-99999999999 q\\u99999999999 }"),
            "q\xef\xbf\xbf" },
        { "escapes", QByteArray("{\\rtf1 \\{\\}\\\\\\~\\tab\\emdash}"), "{}\\\xc2\xa0\t\xe2\x80\x94" },
        { "raw 8-bit bytes", QByteArray("{\\rtf1\\ansicpg936 \xd6\xd0}"), "中" },
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        Message failure;
        EXPECT_TRUE(ReadRtf(QByteArrayView(c.rtf), doc, &failure))
            << c.name << ": " << BuiltInMessageText(failure).toStdString();
        EXPECT_EQ(doc.toRawText().toStdString(), std::string(c.text)) << c.name;
    }
}

// Line spacings beyond what any editor offers are held at 1584 points
// (31680 twips) instead of overflowing on their way to the layout.
TEST_F(Rtf, LineSpacingParametersAreBounded)
{
    const struct {
        const char* rtf;
        Spacing spacing;
    } cases[] = {
        { "{\\rtf1\\sl2147483647\\slmult1 x\\par}", { Mode::Multiple, 2640 } },
        { "{\\rtf1\\sl2147483640\\slmult1 x\\par}", { Mode::Multiple, 2640 } },
        { "{\\rtf1\\sl2147483647 x\\par}", { Mode::AtLeast, 31680 } },
        { "{\\rtf1\\sl-2147483647 x\\par}", { Mode::Exact, 31680 } },
        { "{\\rtf1\\sl-99999999999\\slmult1 x\\par}", { Mode::Exact, 31680 } },
        { "{\\rtf1\\sl31680\\slmult1 x\\par}", { Mode::Multiple, 2640 } },
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(QByteArrayView(c.rtf), doc)) << c.rtf;
        EXPECT_EQ(Describe(doc.begin().blockFormat()), Describe(Paragraph(Qt::AlignLeft, c.spacing)))
            << c.rtf;
    }
}

TEST_F(Rtf, FlatTablesAndEmptyColorEntries)
{
    QTextDocument doc;
    ASSERT_TRUE(
        ReadRtf(QByteArrayView("{\\rtf1{\\fonttbl\\f0 Alpha;\\f1 Beta;}{\\colortbl;;\\red0\\green0\\blue255;}"
                               "\\f1\\cf2 x\\cf1 y}"),
            doc));
    EXPECT_EQ(Describe(RunWith(doc, QStringLiteral("x"))),
        Describe(Chars(QStringLiteral("Beta"), 16, false, false, false, false, QColor(0, 0, 255))));
    EXPECT_EQ(Describe(RunWith(doc, QStringLiteral("y"))),
        Describe(Chars(QStringLiteral("Beta"), 16, false, false, false, false, QColor())));
}

TEST_F(Rtf, RejectedInputLeavesTheDocument)
{
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(5000, '{');
    const struct {
        QByteArray rtf;
        const char* key; // what the reader found, a language key
    } cases[]
        = { { "plain text", "RichTextDoesNotStartAsRtf" }, { "{\\rtx1 x}", "RichTextDoesNotStartAsRtf" },
              { "{ \\rtf1}", "RichTextDoesNotStartAsRtf" }, { deep, "RichTextNestedTooDeep" } };
    for (const auto& c : cases) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("kept"));
        Message failure;
        EXPECT_FALSE(ReadRtf(QByteArrayView(c.rtf), doc, &failure)) << c.rtf.left(20).toStdString();
        EXPECT_EQ(failure.key, QLatin1String(c.key)) << c.rtf.left(20).toStdString();
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("kept"));
    }
}

TEST_F(Rtf, FilesLoadAndSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rtf"));
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("保存"),
        Chars(QStringLiteral("宋体"), 13, false, false, false, false, QColor(255, 0, 0)));
    Message failure;
    ASSERT_TRUE(SaveRtfFile(path, doc, &failure)) << BuiltInMessageText(failure).toStdString();
    QTextDocument read;
    ASSERT_TRUE(LoadRtfFile(path, read, &failure)) << BuiltInMessageText(failure).toStdString();
    EXPECT_EQ(Describe(read), Describe(doc));
    const QString missing = dir.filePath(QStringLiteral("missing.rtf"));
    EXPECT_FALSE(LoadRtfFile(missing, read, &failure));
    EXPECT_EQ(
        BuiltInMessageText(failure), QStringLiteral("Cannot read %1: no such file or folder.").arg(missing));
    // A damaged file is named, with what the reader found as the detail.
    const QString damaged = dir.filePath(QStringLiteral("damaged.rtf"));
    ASSERT_TRUE(WriteFileAtomically(damaged, "plain text"));
    EXPECT_FALSE(LoadRtfFile(damaged, read, &failure));
    EXPECT_EQ(BuiltInMessageText(failure),
        QStringLiteral("The rich text file %1 is damaged (the text does not start with \"{\\rtf\").")
            .arg(damaged));
}
