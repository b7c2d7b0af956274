#include "render/dial/DialDrawing.h"

#include <algorithm>

namespace kavet::dial {

namespace {

// Sizes and widths from style texts are held within what a surface can show.
int PenSize(int value)
{
    return std::clamp(value, 1, CSurface::kMaxSide);
}

constexpr int kQuarterLineLength = 8;
constexpr int kHourLineLength = 6;

} // namespace

void DialPainter::DrawMark(CSurface& surface, int hour) const
{
    const float angle = static_cast<float>(hour) * Pi() / 6.0F;
    const QPoint p = MarkPoint(g_, angle);
    const bool quarter = hour % 3 == 0;
    const int size = PenSize(quarter ? s_.quarterMarkSize : s_.hourMarkSize);
    const Rgb color = ColorFromIndex(quarter ? s_.quarterMarkColor : s_.hourMarkColor, colors_);
    switch (quarter ? s_.quarterMarkShape : s_.hourMarkShape) {
    case kMarkNumber:
        surface.SetFont(mainFont_);
        surface.SetTextColor(color);
        surface.DrawTextLine(QString::number(hour), QPoint(p.x() - (hour < 10 ? 6 : 9), p.y() - 6));
        break;
    case kMarkLine:
        surface.SetPen(color, size);
        surface.Line(
            p, PointAt(p, angle, -static_cast<float>(quarter ? kQuarterLineLength : kHourLineLength)));
        break;
    default:
        surface.SetPen(color, 1);
        surface.SetBrush(color);
        surface.Ellipse(Rect { p.x() - size, p.y() - size, p.x() + size, p.y() + size });
        break;
    }
}

void DialPainter::DrawMarks(CSurface& surface) const
{
    for (int hour = 1; hour <= 12; ++hour) {
        DrawMark(surface, hour);
    }
    surface.ResetShapes();
}

void DialPainter::DrawMinuteDots(CSurface& surface) const
{
    surface.SetPen(kRed, 1);
    surface.SetNullBrush();
    for (int minute = 1; minute <= 60; ++minute) {
        if (minute % 5 == 0) {
            continue;
        }
        const QPoint p = MarkPoint(g_, static_cast<float>(minute) * Pi() / 30.0F);
        surface.Ellipse(Rect { p.x() - 1, p.y() - 1, p.x() + 2, p.y() + 2 });
    }
    surface.ResetShapes();
}

HandPolygon DialPainter::HourHand(int hour, int minute, int second) const
{
    const int width = std::clamp(s_.hourHandWidth, 0, CSurface::kMaxSide); // 0: a hand without sides
    return MakeHandPolygon(g_.centre, HourHandAngle(hour, minute, second), HourHandReach(g_.radius, width));
}

HandPolygon DialPainter::MinuteHand(int minute, int second) const
{
    const int width = std::clamp(s_.minuteHandWidth, 0, CSurface::kMaxSide);
    return MakeHandPolygon(g_.centre, MinuteHandAngle(minute, second), MinuteHandReach(g_.radius, width));
}

void DialPainter::DrawHand(CSurface& surface, const HandPolygon& hand, int color) const
{
    const Rgb rgb = ColorFromIndex(color, colors_);
    surface.SetPen(rgb, 1);
    surface.SetBrush(rgb);
    surface.Polygon(hand);
    surface.ResetShapes();
}

void DialPainter::DrawSecondHand(CSurface& surface, int second) const
{
    const SecondHandLine line = MakeSecondHand(g_.centre, g_.radius, second);
    surface.SetPen(ColorFromIndex(s_.secondHandColor, colors_), PenSize(s_.secondHandWidth));
    surface.Line(line.tail, line.tip);
    surface.ResetShapes();
}

void DialPainter::DrawText(CSurface& surface, const TextUnit& unit, const QString& text, Position at) const
{
    surface.SetFont(unit.font);
    surface.SetTextColor(ColorFromIndex(unit.color, colors_));
    surface.DrawTextLine(text, QPoint(at.x, at.y));
}

} // namespace kavet::dial
