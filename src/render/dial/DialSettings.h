#pragma once

#include "model/FontDescription.h"

#include <QString>
#include <algorithm>
#include <cstdint>

namespace kavet::dial {

// Style texts may carry any number; geometry takes them within a range no
// surface exceeds, so that the arithmetic on them stays exact.
inline int32_t Bounded(int32_t value)
{
    constexpr int32_t kLimit = 1 << 20;
    return std::clamp(value, -kLimit, kLimit);
}

// Mark shapes of the hour and quarter marks.
enum MarkShape : int32_t {
    kMarkCircle = 0,
    kMarkNumber = 1,
    kMarkLine = 2,
};

// Dial shapes.
enum DialShape : uint8_t {
    kRoundDial = 0,
    kOvalDial = 1,
};

struct Position {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Position&) const = default;
};

// One of the three texts a dial can show: the fixed text, the date or the
// weekday. `text` is the fixed text itself or the date or weekday pattern.
struct TextUnit {
    int32_t show = 0;
    QString text;
    FontDescription font;
    int32_t color = 0;
    int32_t dx = 0; // moves the text from its default place
    int32_t dy = 0;

    bool IsShown() const { return show != 0; }

    static TextUnit WithText(const QString& text)
    {
        TextUnit unit;
        unit.text = text;
        return unit;
    }
};

// The fields of a clock dial beyond those every item has.
struct DialSettings {
    uint8_t dialShape = kRoundDial;
    int32_t showMinuteMarks = 0;
    int32_t hourMarkSize = 2; // marks at 1, 2, 4, 5, 7, 8, 10 and 11 o'clock
    int32_t hourMarkColor = 0;
    int32_t hourMarkShape = kMarkCircle;
    int32_t quarterMarkSize = 3; // marks at 3, 6, 9 and 12 o'clock
    int32_t quarterMarkColor = 0;
    int32_t quarterMarkShape = kMarkCircle;
    int32_t hourHandWidth = 2;
    int32_t hourHandColor = 0;
    int32_t minuteHandWidth = 2;
    int32_t minuteHandColor = 0;
    int32_t secondHandWidth = 1; // pen width
    int32_t secondHandColor = 0;
    TextUnit fixedText = TextUnit::WithText(QStringLiteral("北京"));
    TextUnit date = TextUnit::WithText(QStringLiteral("YYYY.MM.DD"));
    TextUnit week = TextUnit::WithText(QStringLiteral("星期"));
    Position datePos; // where the last drawing put the date
    Position weekPos; // and the weekday
    Position centre; // set by drawing
    int32_t radius = 0;
    int32_t spareFlag = 0; // kept and written back
    QString spareText;

    // The text units take the item's main font when the item is made.
    void SetUnitFonts(const FontDescription& font)
    {
        fixedText.font = font;
        date.font = font;
        week.font = font;
    }
};

} // namespace kavet::dial
