#pragma once

#include <QString>
#include <cstdint>

namespace kavet {

// The font of an item, kept with the fields of a logical font so that style
// texts and payloads can carry it unchanged.
struct FontDescription {
    int32_t height = 16; // character cell height in pixels
    int32_t width = 0; // 0 = natural width
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400; // 400 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;
    uint8_t charSet = 1;
    uint8_t outPrecision = 2;
    uint8_t clipPrecision = 1;
    uint8_t quality = 3; // non-antialiased
    uint8_t pitchAndFamily = 0;
    QString face = QStringLiteral("宋体"); // at most 31 characters

    static constexpr int kMaxFaceLength = 31;
    // Style texts load font heights within 1 to this many pixels, far beyond
    // what the editors offer, so that sizes made from them cannot overflow.
    static constexpr int kMaxHeight = 1000;
    void SetFace(const QString& name) { face = name.left(kMaxFaceLength); }
    bool operator==(const FontDescription&) const = default;
};

} // namespace kavet
