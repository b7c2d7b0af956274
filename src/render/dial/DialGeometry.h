#pragma once

#include "model/Geometry.h"
#include "render/dial/DialSettings.h"

#include <QPoint>
#include <array>

namespace kavet::dial {

// Where the dial sits in its area. Angles are measured clockwise from 12
// o'clock; all positions are area pixels.
struct DialGeometry {
    QPoint centre;
    int radius = 0; // the hands' reference length
    int rx = 0; // half axes of the ellipse the marks sit on
    int ry = 0;
    bool oval = false;
};

// The geometry of a dial drawn in `visible` (the part of the area the
// program border leaves visible).
DialGeometry MakeGeometry(const Rect& visible, const DialSettings& settings);

// pi as the dial computes it, 4 x arctan 1 in single precision.
float Pi();

// The pixel at `distance` from `centre` in direction `angle`, rounded half up.
QPoint PointAt(QPoint centre, float angle, float distance);

// The point where the ray from the centre at `angle` meets the mark
// ellipse, so that a mark stands exactly where a hand pointing at it ends.
QPoint MarkPoint(const DialGeometry& geometry, float angle);

float HourHandAngle(int hour, int minute, int second);
float MinuteHandAngle(int minute, int second);
float SecondHandAngle(int second);

// A hand's polygon distances from the centre, in whole pixels.
struct HandReach {
    int tip = 0;
    int side = 0;
    int tail = 0;
};
HandReach HourHandReach(int radius, int width);
HandReach MinuteHandReach(int radius, int width);

// The four corners of a hand at `angle`: tip, side, tail, other side.
using HandPolygon = std::array<QPoint, 4>;
HandPolygon MakeHandPolygon(QPoint centre, float angle, const HandReach& reach);

// The second hand is a line from a short tail behind the centre to its tip.
struct SecondHandLine {
    QPoint tail;
    QPoint tip;
};
SecondHandLine MakeSecondHand(QPoint centre, int radius, int second);

} // namespace kavet::dial
