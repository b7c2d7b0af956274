/*
 * Exercises frame generation through GenerateEffectFrames and EffectRenderer. Generated frames are
 * packed one bit per pixel and split into area-sized chunks, then compared with packed surfaces,
 * with EffectFrameCount, or with the renderer's own step range. Other tests drive a renderer
 * directly: Setup first, then RenderStep either with an explicit page and step or with no
 * arguments so it advances itself. They inspect Range, AllDone, PageDone, Page, RandomCode and
 * Flakes. Further checks cover the rendering after the source is redrawn between rounds, and the
 * claim that star scattering draws exactly two FastRandom numbers per star.
 */
#include "render/EffectRenderer.h"
#include "render/EffectRoutines.h"
#include "render/Surface.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kavet {
namespace {

using Bytes = std::vector<uint8_t>;

// The format used for every packed frame in these tests; Frames below assumes it packs one bit per
// pixel, so each frame is w * h / 8 bytes.
PackFormat OneColour()
{
    PackFormat f;
    f.kind = 2;
    f.effect = 25;
    return f;
}

CSurface Filled(int w, int h, Rgb color)
{
    CSurface s(w, h);
    s.Fill(color);
    return s;
}

// Vertical stripes: odd columns lit.
CSurface Stripes(int w, int h)
{
    CSurface s(w, h);
    // Starting at column 1 and stepping by 2 lights the odd columns. Each FillRect covers columns
    // x up to but not including x + 1, so exactly one column is filled.
    for (int x = 1; x < w; x += 2) {
        s.FillRect({ x, 0, x + 1, h }, kRed);
    }
    return s;
}

// Generates every frame of an effect into an area of w by h and cuts the packed byte stream into
// equal frames of one bit per pixel.
std::vector<Bytes> Frames(const CSurface& source, int w, int h, int code, int colorIndex = 0)
{
    CSurface target(w, h);
    Bytes all;
    GenerateEffectFrames(source, target, code, colorIndex, OneColour(), all);
    // For a 64 x 16 area this is 128 bytes per frame.
    const size_t frameBytes = static_cast<size_t>(w) * h / 8;
    std::vector<Bytes> frames;
    for (size_t at = 0; at + frameBytes <= all.size(); at += frameBytes) {
        frames.emplace_back(all.begin() + at, all.begin() + at + frameBytes);
    }
    // A remainder would mean the stream holds a partial frame; the loop above drops that tail, so
    // this check is what reports it.
    EXPECT_EQ(all.size() % frameBytes, 0u);
    return frames;
}

Bytes Packed(const CSurface& s)
{
    Bytes out;
    // The 1 asks PackBitmap for all planes, the same argument GenerateEffectFrames' output is
    // compared against.
    PackBitmap(s, OneColour(), out, 1);
    return out;
}

bool AllEqual(const Bytes& b, uint8_t v)
{
    for (uint8_t x : b) {
        if (x != v) {
            return false;
        }
    }
    return true;
}

TEST(EffectFrames, BlinkShowsSevenBlackThenThreeShown)
{
    const auto frames = Frames(Filled(32, 8, kRed), 32, 8, 59);
    ASSERT_EQ(frames.size(), 60u);
    for (int s = 0; s < 60; ++s) {
        // Within every group of ten frames, frames 0 to 6 are dark and 7 to 9 show the picture.
        // For example, frame 17 is shown and frame 13 is dark.
        const bool shown = s % 10 >= 7;
        EXPECT_TRUE(AllEqual(frames[s], shown ? 0xFF : 0x00)) << "frame " << s;
    }
}

TEST(EffectFrames, StretchEndsOnTheFullPictureOnlyWhenTheWidthIsAMultipleOfEight)
{
    const CSurface wide = Stripes(64, 16);
    const auto frames64 = Frames(wide, 64, 16, 25);
    // At 64 wide, effect 25 gives 9 frames and the last one is the whole picture; at 60 wide it
    // gives only 8, and the last step stops short of the full width.
    ASSERT_EQ(frames64.size(), 9u);
    EXPECT_EQ(frames64.back(), Packed(wide));

    const CSurface narrow = Stripes(60, 16);
    const auto frames60 = Frames(narrow, 60, 16, 25);
    ASSERT_EQ(frames60.size(), 8u);
    EXPECT_NE(frames60.back(), Packed(narrow));
    // The last frame is S = 56: columns 56 to 59 all show source column 56.
    CSurface everyFourth(60, 16);
    // Lighting every fourth column makes the source column each target column copies visible.
    for (int x = 0; x < 60; x += 4) {
        everyFourth.FillRect({ x, 0, x + 1, 16 }, kRed);
    }
    CSurface target(60, 16);
    EffectRenderer renderer;
    renderer.Setup(everyFourth, target, 25, 0);
    // Draws step 56 of page 0 directly, without running the earlier steps.
    renderer.RenderStep(0, 56);
    EXPECT_EQ(target.GetPixel(52, 0), kRed);
    EXPECT_EQ(target.GetPixel(55, 0), kBlack);
    for (int x = 56; x < 60; ++x) {
        EXPECT_EQ(target.GetPixel(x, 15), kRed) << x;
    }
}

TEST(EffectFrames, ClockwiseRotationStartsUnrotatedAndEndsFull)
{
    CSurface source(64, 32);
    // Two unequal rectangles at opposite corners make the picture differ from itself under a
    // quarter turn, so a 90-degree frame cannot match the source by accident.
    source.FillRect({ 0, 0, 20, 10 }, kRed);
    source.FillRect({ 40, 20, 64, 32 }, kRed);
    const auto frames = Frames(source, 64, 32, 32);
    ASSERT_EQ(frames.size(), 25u);
    EXPECT_EQ(frames.front(), Packed(source));
    EXPECT_EQ(frames.back(), Packed(source));
    EXPECT_NE(frames[6], Packed(source)); // 90 degrees
}

TEST(EffectFrames, DiamondRunsFromHalfTheHeightToMinusHalf)
{
    CSurface source = Filled(64, 32, kRed);
    CSurface target(64, 32);
    EffectRenderer renderer;
    renderer.Setup(source, target, 30, 0);
    // Stepping from 16 down to -16 by 2 gives (16 - (-16)) / 2 + 1 = 17 steps, which is the 17
    // frames checked next.
    EXPECT_EQ(renderer.Range(), (StepRange { 16, -16, -2 }));
    EXPECT_EQ(Frames(source, 64, 32, 30).size(), 17u);
}

TEST(EffectFrames, StarsKeepTheStarsOfEarlierFrames)
{
    const CSurface source = Filled(64, 16, kWhite);
    CSurface target(64, 16);
    EffectRenderer renderer;
    // Colour index 1 makes the stars green, as the check inside the loop requires.
    renderer.Setup(source, target, 27, 1);
    std::set<int> previous;
    for (int s = 0; s <= 9; ++s) {
        renderer.RenderStep(0, s);
        std::set<int> lit;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Rgb p = target.GetPixel(x, y);
                if (p != kBlack) {
                    EXPECT_EQ(p, kGreen) << "stars take the item's colour";
                    lit.insert(y * 64 + x);
                }
            }
        }
        for (int p : previous) {
            EXPECT_TRUE(lit.count(p)) << "star " << p << " lost at step " << s;
        }
        // Step 0 shows no stars, and every later step shows at least one.
        EXPECT_EQ(lit.empty(), s == 0);
        previous = lit;
    }
    // Step 10 completes the effect, leaving the target equal to the source.
    renderer.RenderStep(0, 10);
    EXPECT_TRUE(renderer.AllDone());
    EXPECT_EQ(Packed(target), Packed(source));
}

TEST(EffectFrames, ScatteredStarsAreThoseOfOneRunOfTheGenerator)
{
    constexpr uint32_t kStar = 0xFFFF0000u;
    // The counts include zero, values on either side of 64, and numbers far above the 407 pixels
    // of 37 x 11, where many stars land on pixels already lit.
    for (int64_t stars : { 0, 1, 63, 64, 65, 1000, 4099 }) {
        const int w = 37;
        const int h = 11;
        std::vector<uint32_t> expected(static_cast<size_t>(w) * h, 0);
        FastRandom one(99);
        for (int64_t i = 0; i < stars; ++i) {
            // The row is drawn before the column; ScatterStars must draw them in the same order
            // for the positions to match.
            const uint32_t y = one.Next() % h;
            const uint32_t x = one.Next() % w;
            expected[y * w + x] = kStar;
        }
        std::vector<uint32_t> scattered(expected.size(), 0);
        FastRandom random(99);
        effects::ScatterStars(scattered.data(), w, h, stars, random, kStar);
        EXPECT_EQ(scattered, expected) << stars << " stars";
        // Both generators must end in the same state, so ScatterStars draws exactly two numbers
        // per star and no extra ones.
        EXPECT_EQ(random.Next(), one.Next()) << stars << " stars";
    }
}

TEST(EffectFrames, EveryFrameEffectGivesItsFrameCountOfAreaSizedFrames)
{
    struct Area {
        int w;
        int h;
    };
    for (Area a : { Area { 64, 16 }, Area { 40, 24 }, Area { 16, 48 }, Area { 8, 1 } }) {
        // A content larger than the area: frames stay area-sized.
        const CSurface source = Stripes(a.w * 3, a.h * 2);
        // Every frame effect is tried on each area, including a one-row area of 8 x 1.
        for (int code = kFirstFrameEffect; code <= kLastEffect; ++code) {
            const auto frames = Frames(source, a.w, a.h, code);
            EXPECT_EQ(static_cast<int>(frames.size()), EffectFrameCount(code, { a.w, a.h }, source.GetSize()))
                << "code " << code << " on " << a.w << "x" << a.h;
            const StepRange r = EffectStepRange(code, { a.w, a.h }, source.GetSize());
            // The last frame is checked only when the range lands exactly on its end. For example,
            // {16, -16, -2} gives -32 % -2 == 0, while the 60-wide stretch stops at 56.
            const bool endsOnEnd = (r.end - r.start) % r.increment == 0;
            if (endsOnEnd && !frames.empty()) {
                CSurface page(a.w, a.h);
                // The expected last frame is the top-left, area-sized part of the larger source.
                page.Copy(source, page.Bounds(), QPoint(0, 0));
                EXPECT_EQ(frames.back(), Packed(page)) << "code " << code << " on " << a.w << "x" << a.h;
            }
        }
    }
}

// The controller effects end each page's preview on the whole page.
// The pixels of every step of one round of `renderer`'s steps.
std::vector<std::vector<uint32_t>> Round(EffectRenderer& renderer, const CSurface& target)
{
    const StepRange r = renderer.Range();
    std::vector<std::vector<uint32_t>> frames;
    // The end is included, and the loop direction follows the sign of the increment. For example,
    // {16, -16, -2} runs 16, 14, down to -16.
    for (int s = r.start; r.increment > 0 ? s <= r.end : s >= r.end; s += r.increment) {
        renderer.RenderStep(0, s);
        frames.emplace_back(
            target.Pixels(), target.Pixels() + static_cast<size_t>(target.Width()) * target.Height());
    }
    return frames;
}

// A renderer keeps what it worked out from the source between rounds of
// its steps only while the source stays as it was: a source redrawn between
// rounds (a page of new content) is drawn as a fresh renderer draws it.
TEST(EffectFrames, GrowingFollowsASourceRedrawnBetweenRounds)
{
    constexpr int kGrow = 56;
    struct Case {
        const char* name;
        void (*redraw)(CSurface&);
    };
    // The three redraws are changing one pixel, filling the whole surface, and assigning a
    // brand-new surface to the same variable.
    const Case cases[] = {
        { "one pixel", [](CSurface& s) { s.SetPixel(3, 2, kGreen); } },
        { "filled", [](CSurface& s) { s.Fill(kYellow); } },
        { "made anew", [](CSurface& s) { s = Filled(s.Width(), s.Height(), kBlue); } },
    };
    for (const Case& c : cases) {
        CSurface source = Stripes(64, 16);
        CSurface target(64, 16);
        EffectRenderer kept;
        kept.Setup(source, target, kGrow, 0);
        // The first round lets the renderer work out whatever it keeps from the original stripes.
        // The second round, after the redraw, must match a renderer set up fresh on the redrawn
        // source.
        Round(kept, target);
        c.redraw(source);
        const auto again = Round(kept, target);

        CSurface freshTarget(64, 16);
        EffectRenderer fresh;
        fresh.Setup(source, freshTarget, kGrow, 0);
        EXPECT_EQ(again, Round(fresh, freshTarget)) << c.name;
    }
}

TEST(EffectPreview, CurtainsAndMovesEndOnTheWholePage)
{
    const CSurface source = Filled(32, 16, kYellow);
    // These are controller codes 1 to 24, leaving out 2 and 17 to 20.
    for (int code : { 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24 }) {
        CSurface target(32, 16);
        EffectRenderer renderer;
        renderer.Setup(source, target, code, 0);
        // Rendering only the final step must by itself leave the page complete and the effect
        // finished.
        renderer.RenderStep(0, renderer.Range().end);
        EXPECT_TRUE(renderer.AllDone()) << code;
        EXPECT_EQ(Packed(target), Packed(source)) << "code " << code;
    }
}

TEST(EffectPreview, PagesAdvanceUntilAllAreDone)
{
    const CSurface source = Filled(64, 16, kRed); // two 32 x 16 pages side by side
    CSurface target(32, 16);
    EffectRenderer renderer;
    renderer.Setup(source, target, 3, 0);
    // The source is twice the target's width, so there are two pages.
    ASSERT_EQ(renderer.Pages(), 2);
    int steps = 0;
    int pagesDone = 0;
    // The 1000-step cap stops the loop from running forever if AllDone never becomes true.
    while (!renderer.AllDone() && steps < 1000) {
        // With no arguments, the renderer advances its own page and step.
        renderer.RenderStep();
        pagesDone += renderer.PageDone() ? 1 : 0;
        ++steps;
    }
    // Each page takes the frame count of code 3 for this area and source, and the two pages run
    // one after the other.
    EXPECT_EQ(steps, 2 * EffectFrameCount(3, { 32, 16 }, { 64, 16 }));
    EXPECT_EQ(pagesDone, 2);
    // Once every page is done, the page index has wrapped back to 0.
    EXPECT_EQ(renderer.Page(), 0);
}

TEST(EffectPreview, SingleStepRangesFinish)
{
    const CSurface source = Filled(8, 1, kRed);
    CSurface target(8, 1);
    EffectRenderer renderer;
    renderer.Setup(source, target, 7, 0); // 0 to H/2 = 0
    // A range whose start equals its end finishes in a single step.
    renderer.RenderStep();
    EXPECT_TRUE(renderer.AllDone());
}

TEST(EffectPreview, ScrollUpBringsInTwoRowsAtATime)
{
    CSurface source(16, 32);
    // Lighting every third row makes a shift of two rows visible in the output.
    for (int y = 0; y < 32; y += 3) {
        source.FillRect({ 0, y, 16, y + 1 }, kRed);
    }
    CSurface target(16, 8);
    EffectRenderer renderer;
    renderer.Setup(source, target, 17, 0);
    // At step s, target rows 6 and 7 show source rows s and s + 1. After the next step they have
    // moved up to rows 4 and 5, which is the check on row 4 for step s - 2.
    for (int s = 0; s < 10; s += 2) {
        renderer.RenderStep(0, s);
        EXPECT_EQ(target.GetPixel(0, 6), source.GetPixel(0, s)) << s;
        EXPECT_EQ(target.GetPixel(0, 7), source.GetPixel(0, s + 1)) << s;
        if (s >= 2) {
            EXPECT_EQ(target.GetPixel(0, 4), source.GetPixel(0, s - 2)) << s;
        }
    }
}

TEST(EffectPreview, RandomEffectPicksAControllerEffectOtherThanItselfAndTheScrolls)
{
    const CSurface source = Filled(16, 8, kRed);
    CSurface target(16, 8);
    std::set<int> picked;
    for (int run = 0; run < 300; ++run) {
        EffectRenderer renderer;
        renderer.Setup(source, target, 2, 0);
        // Code 2 makes its pick on the first step, and RandomCode then reports which code it
        // chose.
        renderer.RenderStep();
        const int code = renderer.RandomCode();
        EXPECT_TRUE(code >= 1 && code <= 24 && code != 2 && !IsScrollEffect(code)) << code;
        picked.insert(code);
    }
    // Over 300 runs, more than ten distinct picks shows the choice is spread across the allowed
    // codes.
    EXPECT_GT(picked.size(), 10u);
}

TEST(EffectRenderer, SnowMakesHalfTheWidthInFlakesOfTheItemsColour)
{
    const CSurface source = Filled(40, 16, kRed);
    CSurface target(40, 16);
    EffectRenderer renderer;
    // Colour index 2 gives yellow flakes, and a 40-pixel width gives 20 flakes.
    renderer.Setup(source, target, 34, 2);
    ASSERT_EQ(renderer.Flakes().size(), 20u);
    for (const Flake& f : renderer.Flakes()) {
        EXPECT_EQ(f.color, kYellow);
        EXPECT_TRUE(f.radius >= 0 && f.radius < 3 && f.drift >= 0 && f.drift <= 20);
        EXPECT_TRUE(f.x >= 0 && f.x < 40 && f.y >= 0 && f.y < 16);
    }
    // Stepping 0 to 16 by 2 runs through the area's height and completes the effect.
    for (int s = 0; s <= 16; s += 2) {
        renderer.RenderStep(0, s);
    }
    EXPECT_TRUE(renderer.AllDone());
}

} // namespace
} // namespace kavet
