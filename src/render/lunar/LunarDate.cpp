#include "render/lunar/LunarDate.h"

#include "render/lunar/LunarYearTable.h"

#include <QDate>
#include <array>

namespace kavet::lunar {

namespace {

int DayOfYear(int year, int month, int day)
{
    return QDate(year, month, day).dayOfYear();
}

// The k-th month counted from New Year, named: in a leap year the month
// after month L is the leap month L, and the later ones keep their numbers.
LunarDate NameMonth(const LunarYear& year, int k, int day)
{
    const int leap = year.leapMonth;
    if (leap == 0 || k <= leap) {
        return { k, false, day };
    }
    if (k == leap + 1) {
        return { leap, true, day };
    }
    return { k - 1, false, day };
}

} // namespace

std::optional<LunarDate> SolarToLunar(int y, int m, int d)
{
    if (y < kFirstYear || y > kLastYear || !QDate::isValid(y, m, d)) {
        return std::nullopt;
    }
    LunarYear year = *YearOf(y);
    int n = DayOfYear(y, m, d) - DayOfYear(y, year.newYearMonth, year.newYearDay) + 1;
    if (n <= 0) {
        year = *YearOf(y - 1);
        n = DayOfYear(y, m, d) + DayOfYear(y - 1, 12, 31)
            - DayOfYear(y - 1, year.newYearMonth, year.newYearDay) + 1;
    }
    for (int k = 1; k <= year.monthCount; ++k) {
        if (n <= year.MonthLength(k)) {
            return NameMonth(year, k, n);
        }
        n -= year.MonthLength(k);
    }
    return std::nullopt; // past the year's last month: the table row is not consistent
}

QString MonthName(int month)
{
    static const std::array<QString, 12> names { QStringLiteral("正"), QStringLiteral("二"),
        QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
        QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"), QStringLiteral("十"),
        QStringLiteral("十一"), QStringLiteral("腊") };
    return month >= 1 && month <= 12 ? names[static_cast<size_t>(month - 1)] : QString();
}

QString DayName(int day)
{
    static const std::array<QString, 10> units { QStringLiteral("一"), QStringLiteral("二"),
        QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
        QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"), QStringLiteral("十") };
    if (day < 1 || day > 30) {
        return {};
    }
    if (day == 20) {
        return QStringLiteral("二十");
    }
    if (day == 30) {
        return QStringLiteral("三十");
    }
    static const std::array<QString, 3> tens { QStringLiteral("初"), QStringLiteral("十"),
        QStringLiteral("廿") };
    return tens[static_cast<size_t>((day - 1) / 10)] + units[static_cast<size_t>((day - 1) % 10)];
}

QString CanvasText(const std::optional<LunarDate>& date)
{
    QString text;
    if (date) {
        text = (date->leap ? QStringLiteral("闰") : QString()) + MonthName(date->month) + QStringLiteral("月")
            + DayName(date->day);
    }
    return text.size() == 5 ? text : QStringLiteral("  ") + text;
}

} // namespace kavet::lunar
