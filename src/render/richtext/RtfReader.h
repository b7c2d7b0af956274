#pragma once

#include "model/MessageSink.h"

#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace kavet {

// Reads a Rich Text Format document into `doc`, replacing its contents:
// font face, size, bold, italic, underline, strikeout, text and background
// colour, paragraph alignment, line spacing (a multiple of single spacing
// or an exact or minimum distance) and the document background. Text comes
// from plain characters, \uN escapes (with their \ucN fallbacks skipped) and
// \'hh bytes in the code page of the current font's character set. Unknown
// control words are ignored; \* destinations, pictures, objects, headers,
// style sheets and field instructions are skipped (a field's result text is
// kept). An empty input gives an empty document.
//
// False with a reason in `failure` for input that is not RTF or nests groups
// deeper than the reader allows; `doc` is then left unchanged.
bool ReadRtf(QByteArrayView bytes, QTextDocument& doc, Message* failure = nullptr);

} // namespace kavet
