#pragma once

#include "render/datetime/DateSettings.h"
#include "render/datetime/PayloadBytes.h"

#include <QString>
#include <QStringList>

namespace kavet::date {

// Offsets of the description that the compiler relocates to file positions.
inline constexpr size_t kPatternOffsetSlot = 9;
inline constexpr size_t kDigitOffsetSlot = 13;
inline constexpr size_t kUnitOffsetSlot = 17;
inline constexpr int kPatternSectionStart = 37;

// Flags byte: bit 0 date, bit 1 time, bit 2 weekday shown; bit 3 English names.
uint8_t DateFlags(const DateSettings& settings);

// The texts of the three glyph tables, each drawn into one cell.
QStringList WeekdayGlyphTexts(bool english); // Monday to Sunday
QStringList DigitGlyphTexts(const QString& dateFormat); // "0" to "9", separator, ":"
QStringList UnitGlyphTexts(); // the 15 characters of "年月日时分秒星期一二三四五六日"

// The text whose size is the weekday cell: "AAAA" or "星期一".
QString WeekdayCellText(bool english);

// A glyph cell: the measured size, its width rounded up to a multiple of 8
// when s = 1 (on sub-pixel screens the packing works on pixel pairs).
Size GlyphCell(Size measured, int pixelScale);

// Everything the description needs that comes from the rasteriser: the
// measured sizes of "A" and "年", the weekday cell and the packed glyphs of
// each table, one after another.
struct DateGlyphs {
    Size narrow; // "A"
    Size wide; // "年"
    Size weekdayCell; // as GlyphCell gives it
    payload::Bytes weekdayGlyphs; // 7 glyphs, used only when the weekday is shown
    payload::Bytes digitGlyphs; // 12 glyphs
    payload::Bytes unitGlyphs; // 15 glyphs
};

// Writes the description of a date item into `out` (cleared first). With
// s = 2 the x positions are first made even, and the even values are kept in
// `settings` so that the payload and the item agree. Returns false with a
// reason when a pattern is too long to be described.
bool BuildDatePayload(
    DateSettings& settings, int pixelScale, const DateGlyphs& glyphs, payload::Bytes& out, QString& error);

} // namespace kavet::date
