#pragma once

#include "render/datetime/PayloadBytes.h"
#include "render/datetime/TextMeasure.h"

#include <cstdlib>
#include <ctime>

namespace kavet::test {

// A monospaced stand-in for the rasteriser: Latin characters (and the
// space) are `narrow` pixels wide, every other character twice as wide, all
// 16 high; an empty text measures 0 x 16 like an empty line.
inline MeasureText FakeMeasure(int narrow = 8)
{
    return [narrow](const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            width += c.unicode() < 0x80 ? narrow : 2 * narrow;
        }
        return Size { width, 16 };
    };
}

// `count` hand-made packed glyphs of `size` bytes; glyph g is filled with
// the byte `first + g`, so a misplaced table shows.
inline payload::Bytes FakeGlyphs(int count, int size, int first)
{
    payload::Bytes bytes;
    for (int g = 0; g < count; ++g) {
        bytes.insert(bytes.end(), static_cast<size_t>(size), static_cast<uint8_t>(first + g));
    }
    return bytes;
}

inline uint32_t BE32At(const payload::Bytes& bytes, size_t at)
{
    return (uint32_t { bytes[at] } << 24) | (uint32_t { bytes[at + 1] } << 16)
        | (uint32_t { bytes[at + 2] } << 8) | bytes[at + 3];
}

inline uint16_t BE16At(const payload::Bytes& bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Local time of the tests: China's standard time, with no daylight saving.
inline void UseChinaTime()
{
    setenv("TZ", "CST-8", 1);
    tzset();
}

} // namespace kavet::test
