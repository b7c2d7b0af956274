#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>

namespace kavet {

// What the RTF reader knows of the format's vocabulary.
namespace RtfVocabulary {

// The iconv name of the code page of a font's \fcharset; empty for the
// document's own code page (1, default) and unknown sets.
QByteArray CodePageOfCharset(int charset);
// The iconv name for an \ansicpgN.
QByteArray CodePageOfAnsiCpg(int cpg);
// Destinations whose content is never text, skipped even without \*.
bool IsSkippedDestination(QByteArrayView word);
// The character a control word stands for (\tab, \emdash, ...), or null.
QChar SpecialCharacter(QByteArrayView word);

} // namespace RtfVocabulary

} // namespace kavet
