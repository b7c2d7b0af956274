/*
 * Checks the CanvasRules functions that hit-test, drag, expand, align and size areas on the
 * editing canvas. Positions are canvas pixels: the cases are written in LED pixels and multiplied
 * by the zoom with Zoomed, and ScreenField gives a 256 x 64 LED screen in canvas pixels. The cases
 * pin down the step sizes and the limits from the screen edges, the border and the other areas in
 * the same list. Areas are passed as AreaBox lists whose order is the drawing order.
 */
#include "model/CanvasRules.h"

#include "model/ItemKind.h"

#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::CanvasRules;

namespace {

// A 256 x 64 LED screen at `zoom`, with a border of `border` LED pixels.
Field ScreenField(int zoom, int border = 0)
{
    // Every size in the field is multiplied by the zoom, so the field is measured in canvas pixels
    // while the zoom itself is passed along as the last value.
    return { 256 * zoom, 64 * zoom, border * zoom, zoom };
}

Rect Zoomed(Rect r, int zoom)
{
    return { r.left * zoom, r.top * zoom, r.right * zoom, r.bottom * zoom };
}

TEST(CanvasRules, LastDrawnAreaWinsTheHitTest)
{
    const std::vector<AreaBox> areas { { 1, kKindSubtitle, { 0, 0, 64, 32 } },
        { 2, kKindPicture, { 32, 0, 96, 32 } }, { 3, kKindSubtitle, { 0, 40, 64, 64 } } };
    // x = 40 lies in area 1 (0 to 64) and area 2 (32 to 96); area 2 comes later in the list and
    // wins. With the order reversed, area 1 wins. 0 means no area, and a right edge is not part of
    // its area.
    EXPECT_EQ(HitTest(areas, 40, 10), 2); // the overlap
    EXPECT_EQ(HitTest(areas, 10, 10), 1);
    EXPECT_EQ(HitTest(areas, 10, 50), 3);
    EXPECT_EQ(HitTest(areas, 64, 35), 0); // between them
    EXPECT_EQ(HitTest(areas, 96, 10), 0); // right edge is outside
    const std::vector<AreaBox> raised { areas[1], areas[0] };
    EXPECT_EQ(HitTest(raised, 40, 10), 1);
}

TEST(CanvasRules, HorizontalDragsMoveInStepsOfEightLedPixels)
{
    struct Case {
        int zoom;
        Handle handle;
        int dx;
        int dy;
        Rect expected; // in LED pixels
    };
    const Rect start { 16, 8, 80, 40 };
    const Case cases[] = {
        { 3, Handle::Right, 20, 0, start },
        { 3, Handle::Right, 24, 0, { 16, 8, 88, 40 } },
        { 3, Handle::Right, 47, 0, { 16, 8, 88, 40 } },
        { 3, Handle::Right, -24, 0, { 16, 8, 72, 40 } },
        { 3, Handle::Right, -20, 0, start },
        { 3, Handle::Body, 20, 0, start },
        { 3, Handle::Body, 24, 0, { 24, 8, 88, 40 } },
        { 3, Handle::Left, -24, 0, { 8, 8, 80, 40 } },
        { 1, Handle::Right, 7, 0, start },
        { 1, Handle::Right, 8, 0, { 16, 8, 88, 40 } },
        // Vertical movement is free, in whole LED pixels.
        { 1, Handle::Body, 0, 5, { 16, 13, 80, 45 } },
        { 3, Handle::Body, 0, 5, { 16, 9, 80, 41 } },
        { 3, Handle::Bottom, 0, 9, { 16, 8, 80, 43 } },
        { 3, Handle::TopLeft, 24, -6, { 24, 6, 80, 40 } },
    };
    // At zoom 3 one horizontal step is 8 LED pixels, 24 canvas pixels: dx 20 does nothing, 24 and
    // 47 move one step, and -20 does nothing, so partial steps are dropped toward zero. Vertical
    // moves use whole LED pixels: dy 5 is 1 at zoom 3 and 9 is 3, so the bottom goes from 40 to
    // 43.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " dx " << c.dx << " dy " << c.dy);
        // Here dx and dy are already canvas pixels and are not multiplied by the zoom.
        EXPECT_EQ(Track(Zoomed(start, c.zoom), kKindSubtitle, c.handle, c.dx, c.dy, ScreenField(c.zoom)),
            Zoomed(c.expected, c.zoom));
    }
}

TEST(CanvasRules, DragsStayOnTheScreenAndInsideTheBorder)
{
    struct Case {
        int border;
        Handle handle;
        int dx;
        int dy;
        Rect expected;
    };
    const Rect start { 16, 8, 80, 40 };
    const Case cases[] = {
        { 0, Handle::Body, -400, -400, { 0, 0, 64, 32 } },
        { 0, Handle::Body, 400, 400, { 192, 32, 256, 64 } },
        { 2, Handle::Body, -400, -400, { 0, 2, 64, 34 } },
        { 2, Handle::Body, 400, 400, { 192, 30, 256, 62 } },
        { 0, Handle::TopLeft, -400, -400, { 0, 0, 80, 40 } },
        { 2, Handle::TopLeft, -400, -400, { 0, 2, 80, 40 } },
        { 0, Handle::BottomRight, 400, 400, { 16, 8, 256, 64 } },
        { 2, Handle::BottomRight, 400, 400, { 16, 8, 256, 62 } },
        // An edge stops one step short of the opposite one.
        { 0, Handle::Right, -400, 0, { 16, 8, 24, 40 } },
        { 0, Handle::Top, 0, 400, { 16, 39, 80, 40 } },
    };
    for (const int zoom : { 1, 3 }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " border " << c.border << " dx " << c.dx);
            // These cases are in LED pixels, so the moves are multiplied by the zoom as well.
            EXPECT_EQ(Track(Zoomed(start, zoom), kKindPicture, c.handle, c.dx * zoom, c.dy * zoom,
                          ScreenField(zoom, c.border)),
                Zoomed(c.expected, zoom));
        }
    }
}

TEST(CanvasRules, DialAreasStayAtMost128CanvasPixels)
{
    for (int zoom = 1; zoom <= 6; ++zoom) {
        SCOPED_TRACE(zoom);
        // The largest multiple of the zoom not over 128, e.g. 126 at zoom 3 and 125 at zoom 5: a
        // dial grown by its corner ends exactly that many canvas pixels wide and high.
        const int most = 128 / zoom * zoom;
        const Field field { 1024 * zoom, 512 * zoom, 0, zoom };
        const Rect start { 8 * zoom, 8 * zoom, 40 * zoom, 40 * zoom };
        const Rect grown = Track(start, kKindDial, Handle::BottomRight, 400 * zoom, 400 * zoom, field);
        EXPECT_EQ(grown, (Rect { start.left, start.top, start.left + most, start.top + most }));
        EXPECT_LE(grown.Width(), 128);
        EXPECT_GT(grown.Width(), 128 - zoom);
        const Rect fromLeft = Track(start, kKindDial, Handle::TopLeft, -400 * zoom, -400 * zoom, field);
        EXPECT_EQ(fromLeft.right, start.right);
        EXPECT_LE(fromLeft.Width(), 128);
        EXPECT_LE(fromLeft.Height(), 128);
        // Another kind is not limited.
        EXPECT_GT(
            Track(start, kKindPicture, Handle::BottomRight, 400 * zoom, 400 * zoom, field).Width(), 128);
    }
    EXPECT_EQ(DialMaxSide(2), 128); // 64 LED pixels at zoom 2
}

TEST(CanvasRules, TimingLunarAndDateAreasOfferOnlySomeHandles)
{
    const Rect r { 0, 0, 64, 16 };
    for (const int kind : { int(kKindTiming), int(kKindLunar) }) {
        // For Timing and Lunar the bottom-right corner point gives no handle and a corner drag
        // changes nothing, while a body drag still moves the area by 8 and 4.
        EXPECT_EQ(HandleAt(r, kind, 64, 16), Handle::None);
        EXPECT_EQ(Track(r, kind, Handle::BottomRight, 64, 64, ScreenField(1)), r);
        EXPECT_EQ(Track(r, kind, Handle::Body, 8, 4, ScreenField(1)), (Rect { 8, 4, 72, 20 }));
        EXPECT_FALSE(HasExpandMenu(kind));
    }
    EXPECT_EQ(HandleAt(r, kKindDate, 64, 16), Handle::None);
    // A Date area offers a handle at its bottom middle, and its left edge point counts as the
    // body; for a Subtitle the same point is the Left handle.
    EXPECT_EQ(HandleAt(r, kKindDate, 32, 16), Handle::Bottom);
    EXPECT_EQ(HandleAt(r, kKindDate, 0, 8), Handle::Body);
    EXPECT_EQ(HandleAt(r, kKindSubtitle, 0, 8), Handle::Left);
    EXPECT_EQ(HandleAt(r, kKindSubtitle, 63, 15), Handle::BottomRight);
    EXPECT_EQ(HandleAt(r, kKindSubtitle, 200, 15), Handle::None);
    // A Date area may only grow up and down; Picture may grow on all sides.
    EXPECT_TRUE(ExpandAllowed(kKindDate, Expand::UpDown));
    EXPECT_FALSE(ExpandAllowed(kKindDate, Expand::Left));
    EXPECT_FALSE(ExpandAllowed(kKindDate, Expand::All));
    EXPECT_TRUE(ExpandAllowed(kKindPicture, Expand::All));
}

TEST(CanvasRules, ExpandGrowsToTheNearestAreaOrTheEdge)
{
    // Area 1 in the middle; 2 above it, 3 higher and nearer across, 4 above
    // but not overlapping across, 5 on the left, 6 below.
    const std::vector<AreaBox> areas {
        { 1, kKindPicture, { 64, 32, 128, 48 } },
        { 2, kKindPicture, { 64, 0, 96, 8 } },
        { 3, kKindPicture, { 100, 8, 140, 20 } },
        { 4, kKindPicture, { 0, 24, 60, 30 } },
        { 5, kKindPicture, { 0, 36, 40, 44 } },
        { 6, kKindPicture, { 120, 56, 200, 64 } },
    };
    const Field field = ScreenField(1, 2);
    // Up: area 3 (columns 100 to 140) overlaps area 1's columns and its bottom 20 is nearer than
    // area 2's 8; area 4 shares no columns. Down stops at area 6's top 56, Left at area 5's right
    // 40, and Right reaches the screen edge 256.
    EXPECT_EQ(ExpandArea(areas, 1, Expand::Up, field), (Rect { 64, 20, 128, 48 }));
    EXPECT_EQ(ExpandArea(areas, 1, Expand::Down, field), (Rect { 64, 32, 128, 56 }));
    EXPECT_EQ(ExpandArea(areas, 1, Expand::Left, field), (Rect { 40, 32, 128, 48 }));
    EXPECT_EQ(ExpandArea(areas, 1, Expand::Right, field), (Rect { 64, 32, 256, 48 }));
    EXPECT_EQ(ExpandArea(areas, 1, Expand::UpDown, field), (Rect { 64, 20, 128, 56 }));
    // All four sides in turn: once grown up and down, area 4 lies beside it.
    EXPECT_EQ(ExpandArea(areas, 1, Expand::All, field), (Rect { 60, 20, 256, 56 }));
    // Nothing above area 6's columns but area 1 and 3.
    EXPECT_EQ(ExpandArea(areas, 6, Expand::Up, field).top, 48);
    // Alone in its program: to the edge, inside the border.
    const std::vector<AreaBox> alone { areas[0] };
    // With no other area the edge is the screen's, moved in by the border: 2 with a border of 2, 0
    // without, and 6 canvas pixels at zoom 3.
    EXPECT_EQ(ExpandArea(alone, 1, Expand::Up, field), (Rect { 64, 2, 128, 48 }));
    EXPECT_EQ(ExpandArea(alone, 1, Expand::Up, ScreenField(1)), (Rect { 64, 0, 128, 48 }));
    EXPECT_EQ(ExpandArea(alone, 1, Expand::All, field), (Rect { 0, 2, 256, 62 }));
    EXPECT_EQ(ExpandArea(alone, 1, Expand::Up, ScreenField(3, 2)).top, 6);
}

TEST(CanvasRules, AlignMovesAgainstTheNearestAreaOnEachSide)
{
    const std::vector<AreaBox> areas {
        { 1, kKindPicture, { 96, 24, 128, 40 } }, { 2, kKindPicture, { 0, 0, 48, 8 } }, // left and above
        { 3, kKindPicture, { 8, 30, 72, 64 } }, // left, nearer
        { 4, kKindPicture, { 160, 50, 200, 60 } }, // right and below
        { 5, kKindPicture, { 220, 0, 256, 12 } }, // right, farther; above, nearer
    };
    const Field field = ScreenField(1);
    // The area keeps its size and moves until one side meets the nearest facing edge among the
    // others. The cases show that areas 2 and 5, which share no rows or columns with area 1, still
    // count: Top stops at area 5's bottom 12, Left at area 3's right 72, Right at area 4's left
    // 160, Bottom at area 4's top 50.
    EXPECT_EQ(AlignArea(areas, 1, Align::Left, field), (Rect { 72, 24, 104, 40 }));
    EXPECT_EQ(AlignArea(areas, 1, Align::Right, field), (Rect { 128, 24, 160, 40 }));
    EXPECT_EQ(AlignArea(areas, 1, Align::Top, field), (Rect { 96, 12, 128, 28 }));
    EXPECT_EQ(AlignArea(areas, 1, Align::Bottom, field), (Rect { 96, 34, 128, 50 }));
    const std::vector<AreaBox> alone { areas[0] };
    // Alone, the area moves to the screen edge; the border moves only the top and bottom targets,
    // to 2 and 62.
    EXPECT_EQ(AlignArea(alone, 1, Align::Left, field), (Rect { 0, 24, 32, 40 }));
    EXPECT_EQ(AlignArea(alone, 1, Align::Right, field), (Rect { 224, 24, 256, 40 }));
    EXPECT_EQ(AlignArea(alone, 1, Align::Top, ScreenField(1, 2)), (Rect { 96, 2, 128, 18 }));
    EXPECT_EQ(AlignArea(alone, 1, Align::Bottom, ScreenField(1, 2)), (Rect { 96, 46, 128, 62 }));
}

TEST(CanvasRules, TheOtherDialTakesTheSizeInsideTheScreen)
{
    const Field field = ScreenField(1);
    // The 48 x 48 size is taken from the same top-left when it fits; near the corner, 220 + 48
    // would pass 256 and 30 + 48 would pass 64, so the rectangle shifts back to 208 and 16.
    EXPECT_EQ(MatchDial({ 10, 4, 42, 36 }, { 48, 48 }, field), (Rect { 10, 4, 58, 52 }));
    EXPECT_EQ(MatchDial({ 220, 30, 252, 62 }, { 48, 48 }, field), (Rect { 208, 16, 256, 64 }));
}

} // namespace
