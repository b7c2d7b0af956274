#include "render/richtext/RichTextEditing.h"

#include "render/richtext/RichTextUnits.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace kavet::RichTextEditing {

namespace {

constexpr int kTwipsPerSpacingStep = 278;
constexpr int kTwentiethsPerLine = 20;

bool Has(const QTextCharFormat& f, Style style)
{
    switch (style) {
    case Style::Bold:
        return f.fontWeight() >= QFont::Bold;
    case Style::Italic:
        return f.fontItalic();
    case Style::Underline:
        return f.fontUnderline();
    case Style::Strikeout:
        return f.fontStrikeOut();
    }
    return false;
}

QTextCharFormat With(Style style, bool on)
{
    QTextCharFormat f;
    switch (style) {
    case Style::Bold:
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case Style::Italic:
        f.setFontItalic(on);
        break;
    case Style::Underline:
        f.setFontUnderline(on);
        break;
    case Style::Strikeout:
        f.setFontStrikeOut(on);
        break;
    }
    return f;
}

} // namespace

bool SelectionHas(const QTextCursor& cursor, Style style)
{
    if (!cursor.hasSelection()) {
        return Has(cursor.charFormat(), style);
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument* doc = cursor.document();
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool overlaps = f.position() < end && f.position() + f.length() > start;
            if (overlaps && !Has(f.charFormat(), style)) {
                return false;
            }
        }
    }
    return true;
}

bool Toggle(QTextCursor& cursor, Style style)
{
    const bool on = !SelectionHas(cursor, style);
    cursor.mergeCharFormat(With(style, on));
    return on;
}

void SetLineSpacing(QTextCursor& cursor, SpacingChoice choice)
{
    using Spacing = RichTextUnits::LineSpacing;
    Spacing spacing;
    if (choice.mode == 1) {
        const double value = std::max(choice.value, 0.0);
        spacing = { Spacing::Mode::Exact, static_cast<int>(value * kTwipsPerSpacingStep + 1e-9) };
    } else {
        const double value = std::max(choice.value, 1.0);
        spacing = { Spacing::Mode::Multiple, static_cast<int>(value * kTwentiethsPerLine + 1e-9) };
    }
    QTextBlockFormat f;
    RichTextUnits::SetSpacing(f, spacing);
    cursor.mergeBlockFormat(f);
}

SpacingChoice LineSpacingAt(const QTextCursor& cursor)
{
    using Mode = RichTextUnits::LineSpacing::Mode;
    const RichTextUnits::LineSpacing s = RichTextUnits::SpacingOf(cursor.blockFormat());
    switch (s.mode) {
    case Mode::Exact:
    case Mode::AtLeast:
        return { 1, static_cast<double>(s.value) / kTwipsPerSpacingStep };
    case Mode::Multiple:
        return { 0, static_cast<double>(s.value) / kTwentiethsPerLine };
    case Mode::Single:
        break;
    }
    return { 0, 1.0 };
}

int RemoveParagraphBreaks(QTextDocument& doc)
{
    int removed = 0;
    QTextCursor c(&doc);
    while (doc.blockCount() > 1) {
        c.setPosition(doc.firstBlock().next().position());
        c.deletePreviousChar();
        ++removed;
    }
    return removed;
}

int RemoveLineBreaks(QTextDocument& doc)
{
    int removed = RemoveParagraphBreaks(doc);
    // One paragraph now: its text positions are the document's.
    const QString text = doc.firstBlock().text();
    QTextCursor c(&doc);
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == QChar::LineSeparator) {
            c.setPosition(static_cast<int>(i));
            c.deleteChar();
            ++removed;
        }
    }
    return removed;
}

} // namespace kavet::RichTextEditing
