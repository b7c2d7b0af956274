#include "render/dial/DialGeometry.h"

#include "render/dial/HandImages.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::dial;

namespace {

DialGeometry RoundDial64()
{
    return MakeGeometry(Rect { 0, 0, 64, 64 }, DialSettings {});
}

} // namespace

TEST(DialGeometryTest, RoundAndOvalRadii)
{
    const DialGeometry round = RoundDial64();
    EXPECT_EQ(round.centre, QPoint(32, 32));
    EXPECT_EQ(round.radius, 29); // 64 / 2 - hour mark size 2 - 1
    EXPECT_EQ(round.rx, 29);
    EXPECT_EQ(round.ry, 29);

    DialSettings oval;
    oval.dialShape = kOvalDial;
    const DialGeometry g = MakeGeometry(Rect { 4, 0, 100, 64 }, oval);
    EXPECT_EQ(g.centre, QPoint(52, 32));
    EXPECT_EQ(g.rx, 48 - 2 - 4);
    EXPECT_EQ(g.ry, 32 - 2 - 3);
    EXPECT_EQ(g.radius, 29); // the hands keep the round reference
}

TEST(DialGeometryTest, OvalMarksSitOnTheEllipseWhereTheHandsPoint)
{
    DialSettings settings;
    settings.dialShape = kOvalDial;
    const DialGeometry g = MakeGeometry(Rect { 0, 0, 128, 64 }, settings); // rx 58, ry 27
    for (int hour = 1; hour <= 12; ++hour) {
        SCOPED_TRACE(hour);
        const float angle = static_cast<float>(hour) * Pi() / 6.0F;
        const QPoint p = MarkPoint(g, angle);
        const double dx = p.x() - g.centre.x();
        const double dy = g.centre.y() - p.y();
        const double onEllipse = dx * dx / (g.rx * g.rx) + dy * dy / (g.ry * g.ry);
        EXPECT_NEAR(onEllipse, 1.0, 0.05);
        // Direction from the centre, clockwise from 12 o'clock, within a pixel.
        double direction = std::atan2(dx, dy);
        if (direction < -0.01) {
            direction += 2 * M_PI;
        }
        EXPECT_NEAR(direction, std::fmod(angle, 2 * M_PI), 1.0 / std::hypot(dx, dy));
    }
    EXPECT_EQ(MarkPoint(g, 3 * Pi() / 6), QPoint(64 + 58, 32));
    EXPECT_EQ(MarkPoint(g, 12 * Pi() / 6), QPoint(64, 32 - 27));
}

TEST(DialGeometryTest, SecondHandEndPoints)
{
    const DialGeometry g = RoundDial64();
    struct Case {
        int second;
        QPoint tail;
        QPoint tip;
    };
    // Tip at 4R/5 = 23, tail at R/3 = 9 on the other side of the centre.
    const Case cases[] = {
        { 0, { 32, 41 }, { 32, 9 } },
        { 15, { 23, 32 }, { 55, 32 } },
        { 30, { 32, 23 }, { 32, 55 } },
        { 45, { 41, 32 }, { 9, 32 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        const SecondHandLine line = MakeSecondHand(g.centre, g.radius, c.second);
        EXPECT_EQ(line.tail, c.tail);
        EXPECT_EQ(line.tip, c.tip);
    }
}

TEST(DialGeometryTest, HandImagePolygonsAndBoxes)
{
    const DialGeometry g = RoundDial64();
    struct Case {
        int image;
        QPoint tip;
        Rect box;
    };
    // Hour hand: tip 29 / 2 = 14, sides 29 / 20 x 2 = 2, tail 29 / 8 = 3;
    // minute hand: tip 2 x 29 / 3 = 19, sides 2, tail 29 / 10 = 2.
    const Case cases[] = {
        { 0, { 32, 18 }, { 24, 18, 40, 36 } }, // 12 o'clock
        { 5, { 39, 20 }, { 24, 20, 40, 36 } }, // 1 o'clock
        { 15, { 46, 32 }, { 24, 30, 48, 35 } }, // 3 o'clock: the tip column 46 rounds up to 48
        { 60, { 32, 13 }, { 24, 13, 40, 35 } }, // minute 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const HandPose pose = PoseOfImage(c.image);
        const HandPolygon hand = pose.minuteHand
            ? MakeHandPolygon(g.centre, MinuteHandAngle(pose.minute, 0), MinuteHandReach(g.radius, 2))
            : MakeHandPolygon(g.centre, HourHandAngle(pose.hour, pose.minute, 0), HourHandReach(g.radius, 2));
        EXPECT_EQ(hand[0], c.tip);
        EXPECT_EQ(HandBox(hand), c.box);
    }
}

TEST(DialGeometryTest, ImagePoses)
{
    EXPECT_EQ(PoseOfImage(0).hour, 0);
    EXPECT_EQ(PoseOfImage(7).hour, 1);
    EXPECT_EQ(PoseOfImage(7).minute, 24);
    EXPECT_FALSE(PoseOfImage(59).minuteHand);
    EXPECT_TRUE(PoseOfImage(60).minuteHand);
    EXPECT_EQ(PoseOfImage(119).minute, 59);
}
