#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavet {

// The style text of an item: its field list joined with "{)&(}" after each
// field (a single field stands alone), as UTF-16LE bytes in base64 with the
// alphabet A-Z a-z 0-9 * - and "[" as the fill symbol.
namespace StyleText {

inline const QString kSeparator = QStringLiteral("{)&(}");

QString Join(const QStringList& fields);
// Each text before a separator is a field; a remainder after the last
// separator is not.
QStringList Split(const QString& joined);

QString EncodeBase64(const QByteArray& bytes);
// Stops at the first fill symbol; a symbol outside the alphabet counts as 0.
QByteArray DecodeBase64(QStringView text);

QString Encode(const QStringList& fields);
QStringList Decode(QStringView text);

} // namespace StyleText

} // namespace kavet
