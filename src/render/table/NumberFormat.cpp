/*
 * Turns a number and a spreadsheet format code into display text. Display picks the positive,
 * negative or zero section, and Parse reduces it to a Section whose quoted and escaped text is
 * wrapped in the \x01 and \x02 markers. The section then goes to the text, date or number path,
 * where the markers keep literal text from being read as placeholders and Literals strips them
 * from the output. General covers codes without a format and dates out of range.
 */
#include "render/table/NumberFormat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace kavet::NumberFormat {

namespace {

// One section of a format code with brackets, quotes and escapes resolved
// into literal text, and the kind of placeholders it holds.
struct Section {
    QString code; // placeholders and literals; literals wrapped in \x01 ... \x02
    bool isDate = false;
    bool isText = false;
};

constexpr QChar kLiteralStart = QChar(0x01);
constexpr QChar kLiteralEnd = QChar(0x02);

// Bracketed parts are skipped whole, and "_" and "*" drop themselves together with the character
// after them. An unclosed quote makes the rest of the code literal. Any of y, d, h, s or m outside
// quotes and escapes marks a date code, unless a digit placeholder also occurs.
Section Parse(QStringView code)
{
    Section s;
    bool hasDigits = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? code.size() : end;
            s.code += kLiteralStart + code.mid(i + 1, stop - i - 1).toString() + kLiteralEnd;
            i = stop;
        } else if (ch == u'\\' && i + 1 < code.size()) {
            s.code += kLiteralStart;
            s.code += code[++i];
            s.code += kLiteralEnd;
        } else if (ch == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (ch == u'_' || ch == u'*') {
            ++i; // padding and fill characters take no visible place here
        } else {
            const QChar lower = ch.toLower();
            if (lower == u'y' || lower == u'd' || lower == u'h' || lower == u's' || lower == u'm') {
                s.isDate = true;
            } else if (ch == u'0' || ch == u'#' || ch == u'?') {
                hasDigits = true;
            } else if (ch == u'@') {
                s.isText = true;
            }
            s.code += ch;
        }
    }
    if (hasDigits) {
        s.isDate = false; // "0.00E+00" and "#,##0" hold no date even with an E or letters
    }
    return s;
}

QString Literals(QStringView code)
{
    QString out;
    bool inLiteral = false;
    for (QChar ch : code) {
        if (ch == kLiteralStart) {
            inLiteral = true;
        } else if (ch == kLiteralEnd) {
            inLiteral = false;
        } else {
            out += ch;
        }
    }
    Q_UNUSED(inLiteral);
    return out;
}

// Puts a comma before each group of three digits counted from the right: "1234567" gives
// "1,234,567".
QString GroupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += u',';
        }
        out += digits[i];
    }
    return out;
}

QString FormatNumber(double value, const Section& s)
{
    // Split the code into what stands before the first placeholder, the
    // placeholders, and what follows the last one.
    const QString& code = s.code;
    // first and last mark the span from the first to the last of 0 # ? . , outside literals; a
    // code with none of them shows only its literal text, without the value.
    qsizetype first = -1;
    qsizetype last = -1;
    bool inLiteral = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == kLiteralStart || ch == kLiteralEnd) {
            inLiteral = ch == kLiteralStart;
        } else if (!inLiteral && (ch == u'0' || ch == u'#' || ch == u'?' || ch == u'.' || ch == u',')) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    if (first < 0) {
        return Literals(code);
    }
    const QString fullBody = Literals(QStringView(code).sliced(first, last - first + 1));
    // A scientific code has its E inside the placeholder span: for "0.00E+00" the span is the
    // whole code, the exponent starts at 4 and the body is "0.00".
    const qsizetype exponent = fullBody.indexOf(u'E', 0, Qt::CaseInsensitive);
    const QString body = exponent < 0 ? fullBody : fullBody.first(exponent);
    const QString prefix = Literals(QStringView(code).first(first));
    QString suffix = Literals(QStringView(code).sliced(last + 1));
    const bool percent = code.contains(u'%');
    const qsizetype point = body.indexOf(u'.');
    const int decimals
        = point < 0 ? 0 : static_cast<int>(body.size() - point - 1 - body.mid(point + 1).count(u','));
    double v = percent ? value * 100 : value;
    if (exponent >= 0) {
        // One leading zero of the exponent is removed, and a single remaining digit is padded back
        // with a zero, so the exponent shows at least two digits. The minus goes before the
        // prefix, and the suffix is not added.
        QString sci = QString::number(std::fabs(v), 'E', decimals);
        sci.replace(QStringLiteral("E+0"), QStringLiteral("E+"))
            .replace(QStringLiteral("E-0"), QStringLiteral("E-"));
        const qsizetype e = sci.indexOf(u'E');
        if (sci.size() - e == 3) {
            sci.insert(e + 2, u'0');
        }
        return (v < 0 ? QStringLiteral("-") : QString()) + prefix + sci;
    }
    const bool thousands = point < 0 ? body.contains(u',') : body.first(point).contains(u',');
    // Commas right of the last digit placeholder scale by thousands.
    const qsizetype trailing = body.size() - 1 - std::max(body.lastIndexOf(u'0'), body.lastIndexOf(u'#'));
    // With "#,##0," trailing is 1, so 1234567 is divided once to 1234.567 and shows as "1,235".
    for (qsizetype i = 0; i < trailing && body.endsWith(u','); ++i) {
        v /= 1000;
    }
    const QString wholeCode = point < 0 ? body : body.first(point);
    // requiredDecimals counts the 0 placeholders after the point: with "0.0#", 1.5 shows "1.5" and
    // 1 shows "1.0".
    const qsizetype requiredDecimals = point < 0 ? 0 : body.sliced(point + 1).count(u'0');
    const QString fixed = QString::number(std::fabs(v), 'f', decimals);
    const qsizetype dot = fixed.indexOf(u'.');
    QString whole = dot < 0 ? fixed : fixed.first(dot);
    QString fraction = dot < 0 ? QString() : fixed.sliced(dot);
    // "#" and "?" decimals show only when they are not trailing zeros.
    while (fraction.size() - 1 > requiredDecimals && fraction.endsWith(u'0')) {
        fraction.chop(1);
    }
    if (point >= 0 && fraction.isEmpty()) {
        fraction = QStringLiteral("."); // a point in the code always shows
    }
    const qsizetype minDigits = wholeCode.count(u'0');
    // With no 0 left of the point, a zero whole part is dropped, so 0.5 with "#.##" shows ".5";
    // zeros are then added up to the count of 0s, so 7 with "000" shows "007".
    if (whole == u"0" && minDigits == 0) {
        whole.clear();
    }
    while (whole.size() < minDigits) {
        whole.prepend(u'0');
    }
    if (thousands) {
        whole = GroupThousands(whole);
    }
    // The minus shows only when a nonzero digit is shown, so -0.001 with "0.00" gives "0.00".
    const bool negative = v < 0 && (whole + fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
    suffix.remove(u'%');
    return (negative ? QStringLiteral("-") : QString()) + prefix + whole + fraction
        + (percent ? QStringLiteral("%") : QString()) + suffix;
}

QString FormatDate(double value, const Section& s, bool date1904)
{
    // Serials outside 0 to 2958465, and values that are not finite, fall back to the General text
    // instead of a date.
    if (!std::isfinite(value) || value < 0 || value > 2958465.0) {
        return General(value);
    }
    double days = std::floor(value);
    // The day fraction is rounded to whole seconds; a fraction that rounds up to 86400, as
    // 0.9999999 does, becomes 0:00:00 of the next day.
    int seconds = static_cast<int>(std::llround((value - days) * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(static_cast<qint64>(days));
    } else if (days >= 61) {
        date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    } else {
        // Serial 60 is the 29 February 1900 the 1900 system counts.
        date = QDate(1899, 12, 31).addDays(static_cast<qint64>(days == 60 ? 59 : days));
    }
    const bool twelveHour = s.code.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive);
    int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    const int second = seconds % 60;
    const QString amPm = hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    if (twelveHour) {
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    QString out;
    const QString& code = s.code;
    bool lastWasHour = false;
    bool inLiteral = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar ch = code[i];
        if (ch == kLiteralStart || ch == kLiteralEnd) {
            inLiteral = ch == kLiteralStart;
            ++i;
            continue;
        }
        if (inLiteral) {
            out += ch;
            ++i;
            continue;
        }
        // AM/PM is matched in any case and replaced before letters are grouped into runs, so its M
        // is never read as a month.
        if (code.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += amPm;
            i += 5;
            continue;
        }
        const QChar lower = ch.toLower();
        qsizetype run = 1;
        while (i + run < code.size() && code[i + run].toLower() == lower) {
            ++run;
        }
        const auto pad = [&](int n) {
            return run >= 2 ? QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')) : QString::number(n);
        };
        if (lower == u'y') {
            out += run <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QChar(u'0'))
                            : QString::number(date.year());
        } else if (lower == u'd') {
            out += run <= 2 ? pad(date.day())
                : run == 3  ? QLocale::c().dayName(date.dayOfWeek(), QLocale::ShortFormat)
                            : QLocale::c().dayName(date.dayOfWeek());
        } else if (lower == u'h') {
            out += pad(hour);
        } else if (lower == u's') {
            out += pad(second);
        } else if (lower == u'm') {
            // Minutes right after an hour or right before seconds, else the month.
            const QString rest = code.mid(i + run).remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
            // With "h:mm" the m follows an hour, and with "mm:ss" the letters after it start with
            // s, so both give minutes; in "yyyy/m/d" neither holds, so m gives the month.
            const bool minutes = lastWasHour || rest.startsWith(u's', Qt::CaseInsensitive);
            if (minutes) {
                out += pad(minute);
            } else if (run <= 2) {
                out += pad(date.month());
            } else {
                out += run == 3 ? QLocale::c().monthName(date.month(), QLocale::ShortFormat)
                                : QLocale::c().monthName(date.month());
            }
        } else {
            out += code.mid(i, run);
        }
        if (lower.isLetter()) {
            lastWasHour = lower == u'h';
        }
        i += run;
    }
    return out;
}

} // namespace

QString BuiltInCode(int id)
{
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 14:
        return QStringLiteral("yyyy/m/d");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("yyyy/m/d h:mm");
    case 37:
        // Codes 37 to 40 carry a negative section in parentheses: Display gives -1234 with "#,##0
        // ;(#,##0)" the second section and the value 1234, which shows as "(1,234)".
        return QStringLiteral("#,##0 ;(#,##0)");
    case 38:
        return QStringLiteral("#,##0 ;(#,##0)");
    case 39:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("h:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("General");
    }
}

QString General(double value)
{
    if (!std::isfinite(value)) {
        return QStringLiteral("#NUM!");
    }
    const double a = std::fabs(value);
    if (a == 0) {
        return QStringLiteral("0");
    }
    // Magnitudes from 1e11 up and below 1e-9 use scientific form with the mantissa trimmed, so
    // 1.5e12 shows as "1.5E+12".
    if (a >= 1e11 || a < 1e-9) {
        QString sci = QString::number(value, 'E', 5);
        // Trailing zeros of the mantissa go: 1.00000E+12 shows as 1E+12.
        const qsizetype e = sci.indexOf(u'E');
        QString mantissa = sci.first(e);
        while (mantissa.contains(u'.') && (mantissa.endsWith(u'0') || mantissa.endsWith(u'.'))) {
            mantissa.chop(1);
        }
        QString exp = sci.sliced(e + 2);
        while (exp.size() > 2 && exp.startsWith(u'0')) {
            exp.remove(0, 1);
        }
        return mantissa + u'E' + sci[e + 1] + exp;
    }
    // digits is the count of whole digits (1 below 1), and ten minus it sets the decimals:
    // 1234.56789012 becomes "1234.567890", then "1234.56789" once trailing zeros go.
    const int digits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    QString text = QString::number(value, 'f', std::max(0, 10 - digits));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString Display(double value, const QString& code, bool date1904)
{
    const QStringList sections = code.split(u';');
    QString chosen = sections.value(0);
    double shown = value;
    // A non-empty second section takes negative values and receives them made positive, so that
    // section supplies any sign itself; a non-empty third section takes exactly zero.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        chosen = sections[1];
        shown = -value;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        chosen = sections[2];
    }
    if (chosen.isEmpty() || chosen.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0) {
        return General(shown);
    }
    const Section s = Parse(chosen);
    if (s.isText) {
        return Literals(QString(s.code).replace(u'@', General(shown)));
    }
    if (s.isDate) {
        return FormatDate(shown, s, date1904);
    }
    return FormatNumber(shown, s);
}

} // namespace kavet::NumberFormat
