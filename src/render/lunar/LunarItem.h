#pragma once

#include "model/FontDescription.h"
#include "model/Geometry.h"
#include "render/datetime/PayloadBytes.h"

#include <QString>
#include <QStringList>

namespace kavet::lunar {

inline constexpr int kLunarStyleFieldCount = 6;
inline constexpr size_t kGlyphOffsetSlot = 4;
inline constexpr int kGlyphsStart = 9;
inline constexpr int kGlyphCount = 13;

// The style fields of a lunar item (kind 10): color, face, font height, bold ("1" for weight 700), italic,
// underline.
QStringList StoreLunarStyle(int32_t color, const FontDescription& font);
// Takes the fields only when there are exactly 6; otherwise returns false
// and changes nothing.
bool LoadLunarStyle(const QStringList& fields, int32_t& color, FontDescription& font);

// The characters the controller composes a lunar date from, one glyph each.
QStringList GlyphTexts(); // "月初一二三四五六七八九十廿"
// Every glyph is drawn in a cell of the size of "年".
inline const QString kCellText = QStringLiteral("年");

// The 9-byte header: s x font height twice, the glyph offset 9, the colour
// byte (colour + 1, or 1 when s = 2).
payload::Bytes LunarHeader(int fontHeight, int32_t color, int pixelScale);

// The header followed by the 13 packed glyphs (cleared first).
void BuildLunarPayload(
    int fontHeight, int32_t color, int pixelScale, const payload::Bytes& glyphs, payload::Bytes& out);

// Payload size for the area size displays: 13 glyph cells in every colour
// plane, plus the header.
int EstimateLunarDataSize(int colors, Size cell);

} // namespace kavet::lunar
