#include "render/datetime/DatePayload.h"

#include "render/datetime/DatePatterns.h"
#include "render/datetime/TextMeasure.h"

namespace kavet::date {

using namespace payload;

uint8_t DateFlags(const DateSettings& s)
{
    uint8_t flags = 0;
    if (s.showDate != 0) {
        flags |= 0x01;
    }
    if (s.showTime != 0) {
        flags |= 0x02;
    }
    if (s.showWeek != 0) {
        flags |= 0x04;
    }
    if (IsEnglishWeek(s.weekFormat)) {
        flags |= 0x08;
    }
    return flags;
}

QStringList WeekdayGlyphTexts(bool english)
{
    const auto& names = WeekdayNames(english);
    return QStringList(names.begin(), names.end());
}

QStringList DigitGlyphTexts(const QString& dateFormat)
{
    QStringList texts;
    for (char digit = '0'; digit <= '9'; ++digit) {
        texts << QString(QLatin1Char(digit));
    }
    texts << QString(DateSeparator(dateFormat)) << QStringLiteral(":");
    return texts;
}

QStringList UnitGlyphTexts()
{
    QStringList texts;
    for (const QChar c : QStringLiteral("年月日时分秒星期一二三四五六日")) {
        texts << QString(c);
    }
    return texts;
}

QString WeekdayCellText(bool english)
{
    return english ? QStringLiteral("AAAA") : QStringLiteral("星期一");
}

Size GlyphCell(Size measured, int pixelScale)
{
    if (pixelScale == 1) {
        measured.width = RoundUpTo8(measured.width);
    }
    return measured;
}

namespace {

// With s = 2 the controller addresses pixel pairs, so x must be even.
int EvenX(int x)
{
    return x - x % 2;
}

uint8_t ColorByte(int color, int pixelScale)
{
    return pixelScale == 2 ? 1 : static_cast<uint8_t>(int64_t { color } + 1);
}

} // namespace

bool BuildDatePayload(DateSettings& s, int k, const DateGlyphs& glyphs, Bytes& out, QString& error)
{
    out.clear();
    if (k == 2) {
        for (Position* p : { &s.datePos, &s.weekPos, &s.timePos }) {
            p->x = EvenX(p->x);
        }
    }
    BigEndian::Append8(out, DateFlags(s));
    BigEndian::Append16(out, k * glyphs.narrow.width);
    BigEndian::Append16(out, k * glyphs.narrow.height);
    BigEndian::Append16(out, k * glyphs.wide.width);
    BigEndian::Append16(out, k * glyphs.wide.height);
    BigEndian::Append32(out, kPatternSectionStart);
    BigEndian::Append32(out, 0); // digit glyphs, patched below
    BigEndian::Append32(out, 0); // unit glyphs, patched below
    BigEndian::Append8(out, k);
    BigEndian::Append8(out, ColorByte(s.dateColor, k));
    BigEndian::Append8(out, ColorByte(s.weekColor, k));
    BigEndian::Append8(out, ColorByte(s.timeColor, k));
    for (const Position& p : { s.datePos, s.weekPos, s.timePos }) {
        BigEndian::Append16(out, k * p.x);
        BigEndian::Append16(out, k * p.y);
    }

    const QString datePattern = s.showDate != 0 ? ControllerDatePattern(s.dateFormat) : QString();
    const QString timePattern = s.showTime != 0 ? ControllerTimePattern(s.timeFormat) : QString();
    if (!AppendPatternSection(out, datePattern) || !AppendPatternSection(out, timePattern)) {
        error = QStringLiteral("A date or time pattern longer than 255 characters cannot be sent");
        out.clear();
        return false;
    }
    if (s.showWeek != 0) {
        BigEndian::Append8(out, k * glyphs.weekdayCell.width);
        BigEndian::Append8(out, k * glyphs.weekdayCell.height);
        Append(out, glyphs.weekdayGlyphs);
    }
    BigEndian::Put32(out, kDigitOffsetSlot, static_cast<int64_t>(out.size()));
    Append(out, glyphs.digitGlyphs);
    BigEndian::Put32(out, kUnitOffsetSlot, static_cast<int64_t>(out.size()));
    Append(out, glyphs.unitGlyphs);
    return true;
}

} // namespace kavet::date
