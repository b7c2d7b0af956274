#include "render/richtext/RichTextEditing.h"

#include "render/richtext/RichTextUnits.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::RichTextEditing;

namespace {

class RichTextEditor : public ::testing::Test { };

QTextCursor Select(QTextDocument& doc, int from, int to)
{
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

} // namespace

TEST_F(RichTextEditor, TogglesSetUnlessTheWholeSelectionHasIt)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("abc"), bold);
    c.insertText(QStringLiteral("def"), QTextCharFormat());

    for (const Style style : { Style::Bold, Style::Italic, Style::Underline, Style::Strikeout }) {
        QTextCursor all = Select(doc, 0, 6);
        EXPECT_FALSE(SelectionHas(all, style));
        EXPECT_TRUE(Toggle(all, style)) << "lacking somewhere: set";
        EXPECT_TRUE(SelectionHas(Select(doc, 0, 6), style));
        QTextCursor part = Select(doc, 1, 4);
        EXPECT_FALSE(Toggle(part, style)) << "all of it has it: cleared";
        EXPECT_FALSE(SelectionHas(Select(doc, 2, 3), style));
        EXPECT_TRUE(SelectionHas(Select(doc, 4, 6), style)) << "outside the selection unchanged";
    }
}

TEST_F(RichTextEditor, LineSpacingChoices)
{
    struct Case {
        SpacingChoice set;
        RichTextUnits::LineSpacing stored;
        double shown;
    };
    using Mode = RichTextUnits::LineSpacing::Mode;
    const Case cases[] = {
        { { 0, 1.5 }, { Mode::Multiple, 30 }, 1.5 },
        { { 0, 0.5 }, { Mode::Multiple, 20 }, 1.0 }, // a multiple stays at 1.0 or more
        { { 1, 1.5 }, { Mode::Exact, 417 }, 1.5 },
        { { 1, 0.1 }, { Mode::Exact, 27 }, 27.0 / 278 },
        { { 1, -2 }, { Mode::Exact, 0 }, 0 },
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("one\ntwo"));
        QTextCursor cursor = Select(doc, 0, 5);
        SetLineSpacing(cursor, c.set);
        EXPECT_EQ(RichTextUnits::SpacingOf(doc.firstBlock().blockFormat()), c.stored) << c.set.value;
        EXPECT_EQ(RichTextUnits::SpacingOf(doc.lastBlock().blockFormat()), c.stored) << "both paragraphs";
        const SpacingChoice shown = LineSpacingAt(QTextCursor(doc.firstBlock()));
        EXPECT_EQ(shown.mode, c.set.mode);
        EXPECT_DOUBLE_EQ(shown.value, c.shown);
    }
}

TEST_F(RichTextEditor, SingleLineKeepsOneParagraph)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("a\nb\n\nc"));
    EXPECT_EQ(RemoveParagraphBreaks(doc), 3);
    EXPECT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("abc"));

    // A single line also loses the line breaks within a paragraph.
    doc.setPlainText(
        QStringLiteral("a\nb") + QChar::LineSeparator + QStringLiteral("c") + QChar::LineSeparator);
    EXPECT_EQ(RemoveLineBreaks(doc), 3);
    EXPECT_EQ(doc.toRawText(), QStringLiteral("abc"));
}
