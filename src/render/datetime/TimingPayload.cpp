#include "render/datetime/TimingPayload.h"

#include "render/datetime/LocalTime.h"

namespace kavet::timing {

using namespace payload;

uint8_t TimingFlags(const TimingSettings& s)
{
    uint8_t flags = 0;
    const bool bits[] = { s.showSeconds != 0, s.showMinutes != 0, s.showHours != 0, s.showDays != 0,
        s.showUnits != 0, !s.title.isEmpty(), s.twoLines == 1 };
    for (int bit = 0; bit < 7; ++bit) {
        if (bits[bit]) {
            flags |= static_cast<uint8_t>(1 << bit);
        }
    }
    return flags;
}

std::array<uint8_t, 7> TargetBytes(const std::optional<std::tm>& local)
{
    if (!local) {
        return { 255, 255, 255, 0, 0, 0, 48 };
    }
    const int64_t year = int64_t { local->tm_year } + 1900;
    return { static_cast<uint8_t>(local->tm_sec), static_cast<uint8_t>(local->tm_min),
        static_cast<uint8_t>(local->tm_hour), static_cast<uint8_t>(local->tm_mday),
        static_cast<uint8_t>(local->tm_mon + 1), static_cast<uint8_t>(local->tm_wday + 1),
        static_cast<uint8_t>((year + 48) & 0xFF) };
}

QStringList TimingDigitTexts()
{
    QStringList texts;
    for (char digit = '0'; digit <= '9'; ++digit) {
        texts << QString(QLatin1Char(digit));
    }
    return texts;
}

void BuildTimingPayload(TimingSettings& s, int k, const TimingGlyphs& glyphs, Bytes& out)
{
    out.clear();
    if (k == 2) {
        s.titlePos.x -= s.titlePos.x % 2;
        s.valuePos.x -= s.valuePos.x % 2;
    }
    const auto colorByte = [k](int color) { return k == 2 ? 1 : int64_t { color } + 1; };
    const bool hasTitle = !s.title.isEmpty();
    BigEndian::Append8(out, TimingFlags(s));
    BigEndian::Append16(out, k * glyphs.narrow.width);
    BigEndian::Append16(out, k * glyphs.narrow.height);
    BigEndian::Append8(out, colorByte(s.titleColor));
    BigEndian::Append8(out, colorByte(s.valueColor));
    BigEndian::Append16(out, k * s.titlePos.x);
    BigEndian::Append16(out, k * s.titlePos.y);
    BigEndian::Append16(out, k * s.valuePos.x);
    BigEndian::Append16(out, k * s.valuePos.y);
    BigEndian::Append16(out, hasTitle ? k * glyphs.titleWidth : 0);
    for (const int width : glyphs.unitWidths) {
        BigEndian::Append16(out, k * width);
    }
    BigEndian::Append32(out, kDigitGlyphsStart);
    for (const uint8_t b : TargetBytes(LocalTime(s.target))) {
        BigEndian::Append8(out, b);
    }
    Append(out, glyphs.digitGlyphs);
    if (hasTitle) {
        Append(out, glyphs.titleImage);
    }
    Append(out, glyphs.unitImages);
}

} // namespace kavet::timing
