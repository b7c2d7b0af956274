#pragma once

#include "render/datetime/PayloadBytes.h"
#include "render/datetime/TimingSettings.h"

#include <QStringList>
#include <array>
#include <ctime>
#include <optional>

namespace kavet::timing {

// Offset of the digit glyphs, counted from the description's start; the
// compiler relocates the slot at kDigitOffsetSlot to a file position.
inline constexpr size_t kDigitOffsetSlot = 25;
inline constexpr int kDigitGlyphsStart = 36;

// Flags byte: bits 0 to 3 seconds, minutes, hours, days shown; bit 4 units
// shown; bit 5 a title; bit 6 two lines.
uint8_t TimingFlags(const TimingSettings& settings);

// Second, minute, hour, day, month 1-12, weekday + 1 (Sunday = 1) and
// (year + 48) mod 256 of the target's local time; the failure values
// 255 255 255 0 0 0 48 when it has none.
std::array<uint8_t, 7> TargetBytes(const std::optional<std::tm>& local);

// "0" to "9", drawn each into a cell of the size of "1".
QStringList TimingDigitTexts();

// What the description needs from the rasteriser: the measured size of
// "A", the measured widths of the title and the four unit texts, and the
// packed images (digits; the title, only when there is one; the four units).
struct TimingGlyphs {
    Size narrow;
    int titleWidth = 0;
    std::array<int, 4> unitWidths {}; // day, hour, minute, second
    payload::Bytes digitGlyphs;
    payload::Bytes titleImage;
    payload::Bytes unitImages;
};

// Writes the description of a timing item into `out` (cleared first). With
// s = 2 the title and value x positions are first made even, and kept so
// in `settings`.
void BuildTimingPayload(
    TimingSettings& settings, int pixelScale, const TimingGlyphs& glyphs, payload::Bytes& out);

} // namespace kavet::timing
