#pragma once

#include "model/MessageSink.h"

#include <QDateTime>
#include <QString>

namespace kavet {

// Names for the media files of new text and table items in the "Project"
// folder: the year, month, day and hour run together without leading zeros
// ("2024"+"3"+"5"+"14" for 5 March 2024, 14 h), then ".rtf" or ".tab"; while
// that file exists, the same name with "(1)", "(2)", ... before the extension.
namespace MediaFileName {

// The stem for `when`, e.g. "20243514".
QString Stem(const QDateTime& when);

// The first free path in `folder` for `when` and `extension` ("rtf", "tab").
// Empty when no free name was found among the first 100000.
QString NextFree(const QString& folder, const QDateTime& when, const QString& extension);

// Creates `folder` when missing and then the first free file, empty, so that
// two callers never get the same name. Empty path with `failure` set when
// the folder or the file cannot be made.
QString CreateEmpty(
    const QString& folder, const QDateTime& when, const QString& extension, Message* failure = nullptr);

} // namespace MediaFileName

} // namespace kavet
