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
    PutBE32(out, kHandTableStart);
    PutU8(out, int64_t { s.hourHandColor } + 1);
    PutU8(out, int64_t { s.minuteHandColor } + 1);
    PutU8(out, int64_t { s.secondHandColor } + 1);
    PutU8(out, DialFlags(s));
    PutU8(out, k * (s.date.font.height / 2));
    PutU8(out, k * s.date.font.height);
    PutU8(out, k * s.fixedText.font.height);
    PutU8(out, k * s.fixedText.font.height);
    PutBE32(out, 0); // date pattern section, patched below
    PutBE32(out, 0); // digit glyphs
    PutBE32(out, 0); // unit glyphs
    PutBE16(out, k * s.datePos.x);
    PutBE16(out, k * s.datePos.y);
    PutU8(out, int64_t { s.date.color } + 1);
    PutBE16(out, k * s.weekPos.x);
    PutBE16(out, k * s.weekPos.y);
    PutU8(out, int64_t { s.week.color } + 1);
}

void WriteSecondTable(const std::array<SecondHandLine, 60>& seconds, int scale, Bytes& out)
{
    const int64_t k = scale;
    for (const SecondHandLine& line : seconds) {
        PutU8(out, k * line.tail.x());
        PutU8(out, k * line.tail.y());
        PutU8(out, k * line.tip.x());
        PutU8(out, k * line.tip.y());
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
        PatchBE32(out, kHandTableStart + 4 * i, static_cast<int64_t>(out.size()));
        Append(out, images.hands[i]);
    }

    PatchBE32(out, kPatternOffsetSlot, static_cast<int64_t>(out.size()));
    const QString pattern = s.date.IsShown() ? DialControllerPattern(s.date.text) : QString();
    if (!date::AppendPatternSection(out, pattern)) {
        error = QStringLiteral("A date pattern longer than 255 characters cannot be sent");
        out.clear();
        return false;
    }
    PutU8(out, 0);
    if (s.week.IsShown()) {
        PutU8(out, k * images.weekdayCell.width);
        PutU8(out, k * images.weekdayCell.height);
        Append(out, images.weekdayGlyphs);
    } else {
        PutU8(out, 0);
    }
    PatchBE32(out, kDigitOffsetSlot, static_cast<int64_t>(out.size()));
    Append(out, images.digitGlyphs);
    PatchBE32(out, kUnitOffsetSlot, static_cast<int64_t>(out.size()));
    Append(out, images.unitGlyphs);
    return true;
}

} // namespace kavet::dial
