#include "render/dial/DialGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kavet::dial {

namespace {

// Rounds half up; values that are not finite or far off any bitmap are held
// at a distance no surface reaches, so the conversion stays defined.
int RoundHalfUp(float value)
{
    constexpr float kFar = 1.0e6F;
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::floor(std::clamp(value, -kFar, kFar) + 0.5F));
}

} // namespace

DialGeometry MakeGeometry(const Rect& v, const DialSettings& s)
{
    DialGeometry g;
    g.centre = QPoint((v.left + v.right) / 2, (v.top + v.bottom) / 2);
    const int markSize = Bounded(s.hourMarkSize);
    g.radius = std::min(v.Height(), v.Width()) / 2 - markSize - 1;
    g.oval = s.dialShape == kOvalDial;
    if (g.oval) {
        g.rx = v.Width() / 2 - markSize - 4;
        g.ry = v.Height() / 2 - markSize - 3;
    } else {
        g.rx = g.radius;
        g.ry = g.radius;
    }
    return g;
}

float Pi()
{
    return 4.0F * std::atan(1.0F);
}

QPoint PointAt(QPoint centre, float angle, float distance)
{
    return QPoint(RoundHalfUp(static_cast<float>(centre.x()) + std::sin(angle) * distance),
        RoundHalfUp(static_cast<float>(centre.y()) - std::cos(angle) * distance));
}

QPoint MarkPoint(const DialGeometry& g, float angle)
{
    if (!g.oval) {
        return PointAt(g.centre, angle, static_cast<float>(g.radius));
    }
    // Polar form of the ellipse: r = a b / sqrt((b sin t)^2 + (a cos t)^2)
    // with a the horizontal and b the vertical half axis (t from 12 o'clock).
    const float a = static_cast<float>(g.rx);
    const float b = static_cast<float>(g.ry);
    const float along = b * std::sin(angle);
    const float across = a * std::cos(angle);
    const float denominator = std::sqrt(along * along + across * across);
    const float distance = denominator > 0.0F ? a * b / denominator : 0.0F;
    return PointAt(g.centre, angle, distance);
}

float HourHandAngle(int hour, int minute, int second)
{
    const int seconds = second + 60 * minute + 3600 * (hour % 12);
    return static_cast<float>(seconds) * 2.0F * Pi() / 3600.0F / 12.0F;
}

float MinuteHandAngle(int minute, int second)
{
    return static_cast<float>(second + 60 * minute) * 2.0F * Pi() / 3600.0F;
}

float SecondHandAngle(int second)
{
    return static_cast<float>(second) * Pi() / 30.0F;
}

namespace {

// The side distance R / 20 x width, held within the range of the other
// distances whatever width a style text gave.
int SideReach(int radius, int width)
{
    return Bounded(
        static_cast<int32_t>(std::clamp<int64_t>(int64_t { radius / 20 } * width, INT32_MIN, INT32_MAX)));
}

} // namespace

HandReach HourHandReach(int radius, int width)
{
    return { radius / 2, SideReach(radius, width), radius / 8 };
}

HandReach MinuteHandReach(int radius, int width)
{
    return { 2 * radius / 3, SideReach(radius, width), radius / 10 };
}

HandPolygon MakeHandPolygon(QPoint centre, float angle, const HandReach& reach)
{
    const float pi = Pi();
    return { PointAt(centre, angle, static_cast<float>(reach.tip)),
        PointAt(centre, angle + pi / 2.0F, static_cast<float>(reach.side)),
        PointAt(centre, angle + pi, static_cast<float>(reach.tail)),
        PointAt(centre, angle + 3.0F * pi / 2.0F, static_cast<float>(reach.side)) };
}

SecondHandLine MakeSecondHand(QPoint centre, int radius, int second)
{
    const float t = SecondHandAngle(second);
    // The tail lies behind the centre, on the tip's line.
    return { PointAt(centre, t, -static_cast<float>(radius / 3)),
        PointAt(centre, t, static_cast<float>(4 * radius / 5)) };
}

} // namespace kavet::dial
