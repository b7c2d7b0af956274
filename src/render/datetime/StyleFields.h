#pragma once

#include "model/FontDescription.h"

#include <QString>
#include <QStringList>

namespace kavet::style {

// The conventions the date, timing and lunar items share when they turn
// their fields into style texts and back.

inline QString Num(int value)
{
    return QString::number(value);
}

// A "%d" field as the loader reads it (leading blanks, sign, digits).
int ToInt(const QString& text);

// The largest colour a style may hold: a colour index (0 to 6) or, on
// grey-level screens, an RGB value.
inline constexpr int kMaxColor = 0xFFFFFF;

// A colour field, kept within 0 to kMaxColor.
int ToColor(const QString& text);

inline constexpr int kMaxFontHeight = FontDescription::kMaxHeight;

// A font height field, kept within 1 to kMaxFontHeight.
int ToFontHeight(const QString& text);

// Flags that are set by the text "1" and by nothing else.
inline bool IsOne(const QString& text)
{
    return text == QStringLiteral("1");
}

// Bold is written "0" for a normal weight and "1" for any other.
inline QString BoldText(const FontDescription& font)
{
    return font.weight == 400 ? QStringLiteral("0") : QStringLiteral("1");
}

inline int WeightFromBold(const QString& text)
{
    return IsOne(text) ? 700 : 400;
}

} // namespace kavet::style
