#pragma once

#include <QString>

namespace kavet {

class CProgramInfo;

// Text forms of the project file's values that are more than one number.
namespace ProjectValues {

// A device setting "type*value" as written: its type and value, or "0" and
// `fallback` when it is empty, holds no asterisk, or starts with one.
struct SettingParts {
    QString type;
    QString value;
};
SettingParts SplitSetting(const QString& setting, const QString& fallback);

// The 35-character schedule of a timed program and its reading.
QString ScheduleText(const CProgramInfo& program);
void ReadSchedule(const QString& text, CProgramInfo& program);

// The background text ("Dither") and its reading: exactly eight parts.
QString BackgroundText(const CProgramInfo& program);
void ReadBackground(const QString& text, CProgramInfo& program);

// A decimal integer as the loader reads it: leading blanks, a sign and the
// digits that follow; anything else counts as 0.
int ParseInt(const QString& text);

// "a_.png" from "a.png": "_" before the last "." (at the end without one).
QString MediaCopyName(const QString& path);

} // namespace ProjectValues

} // namespace kavet
