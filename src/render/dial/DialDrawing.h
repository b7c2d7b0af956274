#pragma once

#include "render/Color.h"
#include "render/Surface.h"
#include "render/dial/DialGeometry.h"
#include "render/dial/DialSettings.h"

namespace kavet::dial {

// Draws the parts of a dial onto a surface: the face (marks and minute
// dots), the hands and the text units, each in the colours of its fields.
class DialPainter {
public:
    DialPainter(const DialSettings& settings, const DialGeometry& geometry, const ColorModel& colors,
        const FontDescription& mainFont)
        : s_(settings)
        , g_(geometry)
        , colors_(colors)
        , mainFont_(mainFont)
    {
    }

    // The twelve marks: quarter marks at 3, 6, 9 and 12 o'clock, hour marks
    // at the other hours.
    void DrawMarks(CSurface& surface) const;
    // Small red rings for the minutes between the marks.
    void DrawMinuteDots(CSurface& surface) const;

    HandPolygon HourHand(int hour, int minute, int second) const;
    HandPolygon MinuteHand(int minute, int second) const;
    void DrawHand(CSurface& surface, const HandPolygon& hand, int color) const;
    void DrawSecondHand(CSurface& surface, int second) const;

    void DrawText(CSurface& surface, const TextUnit& unit, const QString& text, Position at) const;

private:
    void DrawMark(CSurface& surface, int hour) const;

    const DialSettings& s_;
    const DialGeometry& g_;
    ColorModel colors_;
    FontDescription mainFont_;
};

} // namespace kavet::dial
