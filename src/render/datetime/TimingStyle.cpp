#include "model/LeadingInt.h"
#include "render/datetime/LocalTime.h"
#include "render/datetime/StyleFields.h"
#include "render/datetime/TimingSettings.h"

#include <algorithm>
#include <array>
#include <climits>

namespace kavet::timing {

using style::IsOne;
using style::Num;
using style::ToColor;
using style::ToFontHeight;
using style::ToInt;

QString TargetText(int64_t target)
{
    const std::optional<std::tm> local = LocalTime(target);
    if (!local) {
        return {};
    }
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(local->tm_year + 1900L, 4, 10, QLatin1Char('0'))
        .arg(local->tm_mon + 1, 2, 10, QLatin1Char('0'))
        .arg(local->tm_mday, 2, 10, QLatin1Char('0'))
        .arg(local->tm_hour, 2, 10, QLatin1Char('0'))
        .arg(local->tm_min, 2, 10, QLatin1Char('0'))
        .arg(local->tm_sec, 2, 10, QLatin1Char('0'));
}

namespace {

// Reads "%d" at `at` the way a formatted scan does: blanks, a sign, at least
// one digit. Values beyond the int range are held at its ends.
bool ReadNumber(const QString& text, qsizetype& at, int& value)
{
    qsizetype used = 0;
    const int number = ParseLeadingInt(QStringView(text).sliced(at), &used);
    if (used == 0) {
        return false;
    }
    at += used;
    value = number;
    return true;
}

bool ReadLiteral(const QString& text, qsizetype& at, QChar literal)
{
    if (literal == u' ') {
        while (at < text.size() && text[at].isSpace()) {
            ++at;
        }
        return true;
    }
    if (at < text.size() && text[at] == literal) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

std::optional<int64_t> ParseTargetText(const QString& text)
{
    if (text.size() != 19) {
        return std::nullopt;
    }
    std::array<int, 6> values {}; // year, month, day, hour, minute, second
    const std::array<QChar, 5> separators { u'-', u'-', u' ', u':', u':' };
    qsizetype at = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0 && !ReadLiteral(text, at, separators[i - 1])) {
            return std::nullopt;
        }
        if (!ReadNumber(text, at, values[i])) {
            return std::nullopt;
        }
    }
    values[0] = std::clamp(values[0], kFirstTargetYear, kLastTargetYear);
    const std::optional<int64_t> moment
        = LocalMoment(values[0], values[1], values[2], values[3], values[4], values[5]);
    const std::optional<int64_t> first = LocalMoment(kFirstTargetYear, 1, 1, 0, 0, 0);
    const std::optional<int64_t> last = LocalMoment(kLastTargetYear, 12, 31, 23, 59, 59);
    if (!moment || !first || !last) {
        return moment;
    }
    return std::clamp(*moment, *first, *last);
}

QStringList StoreTimingStyle(const TimingSettings& s, const FontDescription& font)
{
    return { TargetText(s.target), Num(s.valueColor), s.title, Num(s.titleColor), font.face, Num(font.height),
        style::BoldText(font), Num(font.italic), Num(font.underline), Num(s.titleAlign), Num(s.showUnits),
        Num(s.showDays), s.dayUnit, Num(s.showHours), s.hourUnit, Num(s.showMinutes), s.minuteUnit,
        Num(s.showSeconds), s.secondUnit, Num(s.twoLines) };
}

bool LoadTimingStyle(const QStringList& f, TimingSettings& s, FontDescription& font)
{
    if (f.size() != kTimingStyleFieldCount) {
        return false;
    }
    if (const std::optional<int64_t> target = ParseTargetText(f[0])) {
        s.target = *target;
    }
    s.valueColor = ToColor(f[1]);
    s.title = f[2];
    s.titleColor = ToColor(f[3]);
    font.SetFace(f[4]);
    font.height = ToFontHeight(f[5]);
    font.weight = style::WeightFromBold(f[6]);
    font.italic = IsOne(f[7]) ? 1 : 0;
    font.underline = IsOne(f[8]) ? 1 : 0;
    s.titleAlign = ToInt(f[9]);
    s.showUnits = f[10] == QStringLiteral("0") ? 0 : 1;
    s.showDays = IsOne(f[11]) ? 1 : 0;
    s.dayUnit = f[12];
    s.showHours = IsOne(f[13]) ? 1 : 0;
    s.hourUnit = f[14];
    s.showMinutes = IsOne(f[15]) ? 1 : 0;
    s.minuteUnit = f[16];
    s.showSeconds = IsOne(f[17]) ? 1 : 0;
    s.secondUnit = f[18];
    s.twoLines = ToInt(f[19]);
    return true;
}

} // namespace kavet::timing
