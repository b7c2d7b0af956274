#pragma once

#include <QByteArray>

class QTextDocument;

namespace kavet {

// Writes `doc` as Rich Text Format with what ReadRtf reads back: a font
// table, a colour table, per paragraph its alignment and line spacing, per
// run its font, size, bold, italic, underline, strikeout and colours, the
// document background, and every character outside ASCII as \uN with a
// "?" fallback. Every paragraph, the last included, ends with \par.
QByteArray WriteRtf(const QTextDocument& doc);

} // namespace kavet
