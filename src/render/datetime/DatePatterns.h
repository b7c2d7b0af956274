#pragma once

#include "render/datetime/PayloadBytes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <initializer_list>

namespace kavet::date {

// The patterns the date item's editor offers, in the order shown.
const QStringList& DatePatterns();
const QStringList& WeekPatterns();
const QStringList& TimePatterns();

inline const QString kEnglishWeek = QStringLiteral("Mon");

// "Mon" selects the English weekday names, every other value the Chinese.
inline bool IsEnglishWeek(const QString& weekFormat)
{
    return weekFormat == kEnglishWeek;
}

// `mondayBased` is 0 for Monday to 6 for Sunday.
QString WeekdayName(int mondayBased, bool english);
const std::array<QString, 7>& WeekdayNames(bool english);

// The pattern with its tokens replaced: "YYYY", then "YY", "MM" and "DD";
// every other character stays as it is.
QString FillDatePattern(const QString& pattern, const QDate& date);
// "HH" (00 to 23), "mm" and "ss".
QString FillTimePattern(const QString& pattern, const QTime& time);

// The first of `candidates` that `pattern` holds after its first
// character; a space when it holds none of them.
QChar FirstSeparator(const QString& pattern, std::initializer_list<QChar> candidates);

// The separator glyph the controller puts between date numbers: "/" when
// the pattern holds one after its first character, else "-", else ".",
// else a space.
QChar DateSeparator(const QString& dateFormat);

// The pattern as the controller reads it: Chinese unit characters become
// two-letter codes and every character is sent as the low byte of its code.
QString ControllerDatePattern(const QString& dateFormat);
QString ControllerTimePattern(const QString& timeFormat);

// A length byte followed by the pattern's bytes; false when the pattern
// is longer than a length byte can state.
bool AppendPatternSection(payload::Bytes& out, const QString& controllerPattern);

} // namespace kavet::date
