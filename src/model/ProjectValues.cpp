/*
 * Converts a program's settings between CProgramInfo fields and the short texts the project file
 * stores: a "type*value" device setting, a fixed-width digit schedule and a "|"-separated
 * background description. Each writer has a reader that walks the same layout. The readers never
 * fail loudly: ReadSchedule keeps any date whose digits do not make a valid date, and
 * ReadBackground changes nothing unless the text splits into exactly eight parts.
 */
#include "model/ProjectValues.h"

#include "model/CProgramInfo.h"
#include "model/LeadingInt.h"

namespace kavet::ProjectValues {

SettingParts SplitSetting(const QString& setting, const QString& fallback)
{
    // A star at index 0 gives an empty type, so it falls back like a missing star; for example
    // "3*abc" gives "3" and "abc", while "*abc" gives "0" and the fallback.
    const qsizetype star = setting.indexOf(u'*');
    if (star <= 0) {
        return { QStringLiteral("0"), fallback };
    }
    return { setting.left(star), setting.mid(star + 1) };
}

QString ScheduleText(const CProgramInfo& p)
{
    // The layout is 8 date digits, 6 time digits, 8 date digits, 6 time digits, then one digit per
    // weekday flag. ReadSchedule reads the same offsets.
    QString text = p.startDate.toString(QStringLiteral("yyyyMMdd"))
        + p.startTime.toString(QStringLiteral("HHmmss")) + p.endDate.toString(QStringLiteral("yyyyMMdd"))
        + p.endTime.toString(QStringLiteral("HHmmss"));
    for (int32_t flag : p.weekdays) {
        text += QString::number(flag);
    }
    return text;
}

namespace {

int Digits(const QString& text, qsizetype& at, int count)
{
    // toInt yields 0 for non-digits, and a year, month or day of 0 makes the date invalid, so
    // SetIfValid skips it.
    const int value = text.mid(at, count).toInt();
    at += count;
    return value;
}

QDate ReadDate(const QString& text, qsizetype& at)
{
    const int year = Digits(text, at, 4);
    const int month = Digits(text, at, 2);
    const int day = Digits(text, at, 2);
    return QDate(year, month, day);
}

QTime ReadTime(const QString& text, qsizetype& at)
{
    const int hour = Digits(text, at, 2);
    const int minute = Digits(text, at, 2);
    const int second = Digits(text, at, 2);
    return QTime(hour, minute, second);
}

void SetIfValid(QDateTime& target, const QDate& date, const QTime& time)
{
    if (date.isValid() && time.isValid()) {
        target = QDateTime(date, time);
    }
}

} // namespace

void ReadSchedule(const QString& text, CProgramInfo& p)
{
    qsizetype at = 0;
    const QDate startDate = ReadDate(text, at);
    const QTime startTime = ReadTime(text, at);
    const QDate endDate = ReadDate(text, at);
    const QTime endTime = ReadTime(text, at);
    // Start and end dates are stored at midnight. The time fields reuse their date, so a valid
    // time next to an invalid date is also skipped.
    SetIfValid(p.startDate, startDate, QTime(0, 0, 0));
    SetIfValid(p.startTime, startDate, startTime);
    SetIfValid(p.endDate, endDate, QTime(0, 0, 0));
    SetIfValid(p.endTime, endDate, endTime);
    // Flags are read only while text remains, so a text cut short after the dates keeps the
    // remaining weekday flags unchanged.
    for (int32_t& flag : p.weekdays) {
        if (at < text.size()) {
            flag = Digits(text, at, 1);
        }
    }
}

QString BackgroundText(const CProgramInfo& p)
{
    const int numbers[] = { p.backgroundKind, p.bgHorizontalAlign, p.bgVerticalAlign, p.elementsPerRow,
        p.elementsPerColumn, p.bgSpeed, p.bgMovement };
    QString text;
    for (int n : numbers) {
        // Every number is followed by "|", so seven numbers plus the flag string split into the
        // eight parts ReadBackground demands.
        text += QString::number(n) + u'|';
    }
    for (uint8_t flag : p.bgColors) {
        text += flag == 1 ? u'1' : u'0';
    }
    return text;
}

void ReadBackground(const QString& text, CProgramInfo& p)
{
    const QStringList parts = text.split(u'|');
    if (parts.size() != 8) {
        return;
    }
    p.backgroundKind = static_cast<uint8_t>(ParseInt(parts[0]));
    p.bgHorizontalAlign = ParseInt(parts[1]);
    p.bgVerticalAlign = ParseInt(parts[2]);
    p.elementsPerRow = ParseInt(parts[3]);
    p.elementsPerColumn = ParseInt(parts[4]);
    p.bgSpeed = static_cast<uint8_t>(ParseInt(parts[5]));
    p.bgMovement = static_cast<uint8_t>(ParseInt(parts[6]));
    const QString& flags = parts[7];
    // Only as many colour flags as both the array and the text hold are read. Any flag character
    // other than '1' becomes 0.
    for (size_t i = 0; i < p.bgColors.size() && static_cast<qsizetype>(i) < flags.size(); ++i) {
        p.bgColors[i] = flags[static_cast<qsizetype>(i)] == u'1' ? 1 : 0;
    }
}

int ParseInt(const QString& text)
{
    return ParseLeadingInt(text);
}

QString MediaCopyName(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // A dot before the last slash belongs to a folder name: "dir.v/a" becomes "dir.v/a_", not
    // "dir_.v/a".
    if (dot < 0 || dot < slash) {
        return path + u'_';
    }
    return path.left(dot) + u'_' + path.mid(dot);
}

} // namespace kavet::ProjectValues
