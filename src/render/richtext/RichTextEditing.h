#pragma once

#include <QTextCursor>

class QTextDocument;

namespace kavet {

// The rich text editors' commands as operations on a document through a
// cursor, so that the editor windows only forward their buttons.
namespace RichTextEditing {

enum class Style { Bold, Italic, Underline, Strikeout };

// Whether every character of the selection (the cursor's format when there
// is none) has `style`.
bool SelectionHas(const QTextCursor& cursor, Style style);
// Sets `style` on the selection when some of it lacks it, clears it when
// the whole selection has it. Returns the new state.
bool Toggle(QTextCursor& cursor, Style style);

// Line spacing as the multi-line editor offers it: mode 0 is a multiple of
// single spacing (value kept at 1.0 or more, stored as value x 20
// twentieths of a line), mode 1 an exact distance of value x 278 twips.
struct SpacingChoice {
    int mode = 0;
    double value = 1.0;
};
void SetLineSpacing(QTextCursor& cursor, SpacingChoice choice);
// The choice shown for the paragraph at the cursor: value = spacing / 278
// for an exact distance, spacing / 20 otherwise.
SpacingChoice LineSpacingAt(const QTextCursor& cursor);

// The single-line editor keeps its document one paragraph: every
// paragraph break is removed. Returns how many were removed.
int RemoveParagraphBreaks(QTextDocument& doc);
// The same, and every line break within a paragraph removed as well: what a
// single line of text may hold. Returns how many breaks were removed.
int RemoveLineBreaks(QTextDocument& doc);

} // namespace RichTextEditing

} // namespace kavet
