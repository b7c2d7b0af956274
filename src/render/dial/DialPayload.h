#pragma once

#include "model/Geometry.h"
#include "render/datetime/PayloadBytes.h"
#include "render/dial/DialGeometry.h"
#include "render/dial/DialSettings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kavet::dial {

// The fixed part of the payload: a 34-byte head, the 120 hand image offsets
// and the second hand table; the face image follows at 754.
inline constexpr size_t kHandTableStart = 34;
inline constexpr size_t kSecondTableStart = 514;
inline constexpr size_t kFaceStart = 754;
// Offsets the compiler relocates to file positions (with the hand table).
inline constexpr size_t kPatternOffsetSlot = 12;
inline constexpr size_t kDigitOffsetSlot = 16;
inline constexpr size_t kUnitOffsetSlot = 20;

// Flags byte: bit 0 date shown, bit 1 weekday shown, bit 2 English names.
uint8_t DialFlags(const DialSettings& settings);

// The date pattern as the controller reads it: the Chinese unit characters
// become two-letter codes, "/" and "-" become the separator token ".", and
// backslashes are dropped.
QString DialControllerPattern(const QString& datePattern);

// The separator glyph drawn for the "." token: "/" when the pattern holds
// one after its first character, else "." by the same rule, else "-"; a
// space when the pattern has none of them.
QChar DialDateSeparator(const QString& datePattern);

// "0" to "9", then the separator twice.
QStringList DialDigitTexts(const QString& datePattern);

// Everything the payload holds that comes from drawing.
struct DialImages {
    payload::Bytes face; // packed dial face
    std::vector<payload::Bytes> hands; // 120 images, each with its head
    std::array<SecondHandLine, 60> seconds;
    Size weekdayCell; // used only when the weekday is shown
    payload::Bytes weekdayGlyphs; // 7 glyphs, Monday to Sunday
    payload::Bytes digitGlyphs; // 12 glyphs
    payload::Bytes unitGlyphs; // 15 glyphs
};

// Writes the payload of a dial into `out` (cleared first); s is the pixel
// scale. False with a reason when a part cannot be described (a pattern
// longer than its length byte, a hand image missing).
bool BuildDialPayload(
    const DialSettings& settings, int s, const DialImages& images, payload::Bytes& out, QString& error);

} // namespace kavet::dial
