#include "render/dial/DialPayload.h"

#include "render/datetime/DatePatterns.h"
#include "render/dial/HandImages.h"

namespace kavet::dial {

using namespace payload;

uint8_t DialFlags(const DialSettings& s)
{
    uint8_t flags = 0;
    if (s.date.IsShown()) {
        flags |= 0x01;
    }
    if (s.week.IsShown()) {
        flags |= 0x02;
    }
    if (date::IsEnglishWeek(s.week.text)) {
        flags |= 0x04;
    }
    return flags;
}

QString DialControllerPattern(const QString& datePattern)
{
    QString text = date::ControllerDatePattern(datePattern);
    text.replace(QLatin1Char('/'), QLatin1Char('.'));
    text.replace(QLatin1Char('-'), QLatin1Char('.'));
    text.remove(QLatin1Char('\\'));
    return text;
}

QChar DialDateSeparator(const QString& datePattern)
{
    return date::FirstSeparator(datePattern, { QChar(u'/'), QChar(u'.'), QChar(u'-') });
}

QStringList DialDigitTexts(const QString& datePattern)
{
    QStringList texts;
    for (char digit = '0'; digit <= '9'; ++digit) {
        texts << QString(QLatin1Char(digit));
    }
    const QString separator(DialDateSeparator(datePattern));
    texts << separator << separator;
    return texts;
}

namespace {

void WriteHead(const DialSettings& s, int scale, Bytes& out)
{
    const int64_t k = scale;
    BigEndian::Append32(out, kHandTableStart);
    BigEndian::Append8(out, int64_t { s.hourHandColor } + 1);
    BigEndian::Append8(out, int64_t { s.minuteHandColor } + 1);
    BigEndian::Append8(out, int64_t { s.secondHandColor } + 1);
    BigEndian::Append8(out, DialFlags(s));
    BigEndian::Append8(out, k * (s.date.font.height / 2));
    BigEndian::Append8(out, k * s.date.font.height);
    BigEndian::Append8(out, k * s.fixedText.font.height);
    BigEndian::Append8(out, k * s.fixedText.font.height);
    BigEndian::Append32(out, 0); // date pattern section, patched below
    BigEndian::Append32(out, 0); // digit glyphs
    BigEndian::Append32(out, 0); // unit glyphs
    BigEndian::Append16(out, k * s.datePos.x);
    BigEndian::Append16(out, k * s.datePos.y);
    BigEndian::Append8(out, int64_t { s.date.color } + 1);
    BigEndian::Append16(out, k * s.weekPos.x);
    BigEndian::Append16(out, k * s.weekPos.y);
    BigEndian::Append8(out, int64_t { s.week.color } + 1);
}

void WriteSecondTable(const std::array<SecondHandLine, 60>& seconds, int scale, Bytes& out)
{
    const int64_t k = scale;
    for (const SecondHandLine& line : seconds) {
        BigEndian::Append8(out, k * line.tail.x());
        BigEndian::Append8(out, k * line.tail.y());
        BigEndian::Append8(out, k * line.tip.x());
        BigEndian::Append8(out, k * line.tip.y());
    }
}

} // namespace

bool BuildDialPayload(const DialSettings& s, int k, const DialImages& images, Bytes& out, QString& error)
{
    out.clear();
    if (images.hands.size() != static_cast<size_t>(kHandImageCount)) {
        error = QStringLiteral("A dial needs %1 hand images").arg(kHandImageCount);
        return false;
    }
    WriteHead(s, k, out);
    out.resize(kSecondTableStart, 0); // the hand table, patched below
    WriteSecondTable(images.seconds, k, out);
    Append(out, images.face);
    for (size_t i = 0; i < images.hands.size(); ++i) {
        BigEndian::Put32(out, kHandTableStart + 4 * i, static_cast<int64_t>(out.size()));
        Append(out, images.hands[i]);
    }

    BigEndian::Put32(out, kPatternOffsetSlot, static_cast<int64_t>(out.size()));
    const QString pattern = s.date.IsShown() ? DialControllerPattern(s.date.text) : QString();
    if (!date::AppendPatternSection(out, pattern)) {
        error = QStringLiteral("A date pattern longer than 255 characters cannot be sent");
        out.clear();
        return false;
    }
    BigEndian::Append8(out, 0);
    if (s.week.IsShown()) {
        BigEndian::Append8(out, k * images.weekdayCell.width);
        BigEndian::Append8(out, k * images.weekdayCell.height);
        Append(out, images.weekdayGlyphs);
    } else {
        BigEndian::Append8(out, 0);
    }
    BigEndian::Put32(out, kDigitOffsetSlot, static_cast<int64_t>(out.size()));
    Append(out, images.digitGlyphs);
    BigEndian::Put32(out, kUnitOffsetSlot, static_cast<int64_t>(out.size()));
    Append(out, images.unitGlyphs);
    return true;
}

} // namespace kavet::dial
