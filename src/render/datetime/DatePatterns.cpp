#include "render/datetime/DatePatterns.h"

namespace kavet::date {

const QStringList& DatePatterns()
{
    static const QStringList patterns { QStringLiteral("YYYY年MM月DD日"), QStringLiteral("YY年MM月DD日"),
        QStringLiteral("MM/DD/YYYY"), QStringLiteral("MM/DD/YY"), QStringLiteral("YYYY/MM/DD"),
        QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYY.MM.DD"), QStringLiteral("YY/MM/DD"),
        QStringLiteral("YY-MM-DD"), QStringLiteral("YY.MM.DD") };
    return patterns;
}

const QStringList& WeekPatterns()
{
    static const QStringList patterns { QStringLiteral("星期"), kEnglishWeek };
    return patterns;
}

const QStringList& TimePatterns()
{
    static const QStringList patterns { QStringLiteral("HH时mm分"), QStringLiteral("HH时mm分ss秒"),
        QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss") };
    return patterns;
}

const std::array<QString, 7>& WeekdayNames(bool english)
{
    static const std::array<QString, 7> chinese { QStringLiteral("星期一"), QStringLiteral("星期二"),
        QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
        QStringLiteral("星期六"), QStringLiteral("星期日") };
    static const std::array<QString, 7> englishNames { QStringLiteral("Mon"), QStringLiteral("Tue"),
        QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
        QStringLiteral("Sun") };
    return english ? englishNames : chinese;
}

QString WeekdayName(int mondayBased, bool english)
{
    if (mondayBased < 0 || mondayBased > 6) {
        return {};
    }
    return WeekdayNames(english)[static_cast<size_t>(mondayBased)];
}

namespace {

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FillDatePattern(const QString& pattern, const QDate& date)
{
    QString text = pattern;
    text.replace(QStringLiteral("YYYY"), QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
    text.replace(QStringLiteral("YY"), TwoDigits(date.year() % 100));
    text.replace(QStringLiteral("MM"), TwoDigits(date.month()));
    text.replace(QStringLiteral("DD"), TwoDigits(date.day()));
    return text;
}

QString FillTimePattern(const QString& pattern, const QTime& time)
{
    QString text = pattern;
    text.replace(QStringLiteral("HH"), TwoDigits(time.hour()));
    text.replace(QStringLiteral("mm"), TwoDigits(time.minute()));
    text.replace(QStringLiteral("ss"), TwoDigits(time.second()));
    return text;
}

QChar FirstSeparator(const QString& pattern, std::initializer_list<QChar> candidates)
{
    for (const QChar candidate : candidates) {
        if (pattern.indexOf(candidate, 1) >= 0) {
            return candidate;
        }
    }
    return QChar(u' ');
}

QChar DateSeparator(const QString& dateFormat)
{
    return FirstSeparator(dateFormat, { QChar(u'/'), QChar(u'-'), QChar(u'.') });
}

QString ControllerDatePattern(const QString& dateFormat)
{
    QString text = dateFormat;
    text.replace(QStringLiteral("年"), QStringLiteral("nn"));
    text.replace(QStringLiteral("月"), QStringLiteral("yy"));
    text.replace(QStringLiteral("日"), QStringLiteral("rr"));
    return text;
}

QString ControllerTimePattern(const QString& timeFormat)
{
    QString text = timeFormat;
    text.replace(QStringLiteral("時"), QStringLiteral("zz"));
    text.replace(QStringLiteral("时"), QStringLiteral("zz"));
    text.replace(QStringLiteral("分"), QStringLiteral("ff"));
    text.replace(QStringLiteral("秒"), QStringLiteral("SS"));
    return text;
}

bool AppendPatternSection(payload::Bytes& out, const QString& controllerPattern)
{
    if (controllerPattern.size() > 255) {
        return false;
    }
    BigEndian::Append8(out, controllerPattern.size());
    for (const QChar c : controllerPattern) {
        BigEndian::Append8(out, c.unicode() & 0xFF);
    }
    return true;
}

} // namespace kavet::date
