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
    PutU8(out, TimingFlags(s));
    PutBE16(out, k * glyphs.narrow.width);
    PutBE16(out, k * glyphs.narrow.height);
    PutU8(out, colorByte(s.titleColor));
    PutU8(out, colorByte(s.valueColor));
    PutBE16(out, k * s.titlePos.x);
    PutBE16(out, k * s.titlePos.y);
    PutBE16(out, k * s.valuePos.x);
    PutBE16(out, k * s.valuePos.y);
    PutBE16(out, hasTitle ? k * glyphs.titleWidth : 0);
    for (const int width : glyphs.unitWidths) {
        PutBE16(out, k * width);
    }
    PutBE32(out, kDigitGlyphsStart);
    for (const uint8_t b : TargetBytes(LocalTime(s.target))) {
        PutU8(out, b);
    }
    Append(out, glyphs.digitGlyphs);
    if (hasTitle) {
        Append(out, glyphs.titleImage);
    }
    Append(out, glyphs.unitImages);
}

} // namespace kavet::timing
