#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kavet {

// The product tables write their lists with single-character separators:
// "," for lists of codes and entries, ";" between size-limit entries, "."
// between size pairs and "*" inside a pair (and inside device settings).

// All fields of `text` between `separator`s; an empty text has no fields.
QStringList SplitFields(const QString& text, QChar separator);
// Field `index` (0-based), or nothing when the list has fewer fields.
std::optional<QString> ExtractField(const QString& text, int index, QChar separator);
// The fields read as numbers with the leading-decimal rule of the INI
// reader; empty fields are skipped.
QList<int> SplitNumbers(const QString& text, QChar separator);

} // namespace kavet
