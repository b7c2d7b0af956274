/*
 * Plays programs through PreviewEngine on a SimulatedTicks clock, so every timer firing and every
 * elapsed millisecond is under the test's control. The fixture builds a 64 x 16 screen, adds areas
 * and items, starts the engine with them, and fires the area timer until a condition holds. The
 * tests check tick intervals derived from item speed, hold times and moving between items. They
 * also check scrolling from the previous frame, animations and clock-driven date areas. Further
 * tests check that Stop returns items to their edited state, that an empty program does not start,
 * and that the LED view follows each item's packing.
 */
#include "preview/PreviewEngine.h"

#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "render/CRenderInfo.h"
#include "render/datetime/CDateInfo.h"
#include "render/picture/CAnimationInfo.h"
#include "render/picture/CImageInfo.h"
#include "render_picture/PictureFixture.h"
#include "system/SystemSetup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace kavet;

namespace {

// A 64 x 16 screen (zoom 1) with one program; areas are added by the test
// and played by an engine on a simulated clock.
struct PreviewFixture {
    ModelEnvironment env;
    CScreenInfo screen { env };
    CProgramInfo program;
    std::vector<std::unique_ptr<CAreaInfo>> areas;
    SimulatedTicks ticks;
    PreviewEngine engine { ticks };
    int pictures = 0; // repaints the engine asked for

    PreviewFixture()
    {
        // Registers the item kinds in the environment that the areas create their items from.
        RegisterItemKinds(env.Items());
        screen.Width = 64;
        screen.Height = 16;
        // The simulated clock delivers its timer firings to this engine, so it is linked before
        // any Start.
        ticks.SetTarget(engine);
        engine.SetPictureListener([this] { ++pictures; });
    }

    CAreaInfo& AddArea(int kind, const Rect& rect)
    {
        // Areas are held by unique_ptr so their addresses stay fixed as more are added, since the
        // play list passed to the engine keeps raw pointers to them.
        areas.push_back(std::make_unique<CAreaInfo>(kind, &screen, env));
        areas.back()->SetRect(rect, 1);
        return *areas.back();
    }
    // A subtitle showing `text` with `effect`, `speed` and `holdTime`.
    static CInfo& AddSubtitle(CAreaInfo& area, int effect, int speed, int holdTime, const char* text = "AB")
    {
        CInfo& item = *area.CreateItem(kKindSubtitle);
        item.content = QString::fromLatin1(text);
        item.effect = static_cast<uint8_t>(effect);
        item.speed = static_cast<uint8_t>(speed);
        item.holdTime = static_cast<uint8_t>(holdTime);
        // Draws the content after all settings are set, so the engine starts from up-to-date
        // content.
        item.Draw();
        return item;
    }

    bool Start()
    {
        // The area list starts empty and is filled in fixture order, so engine area index 0 is the
        // first area added.
        PreviewProgram play { &screen, &program, {}, 1 };
        for (auto& area : areas) {
            play.areas.push_back(area.get());
        }
        return engine.Start(play);
    }
    // Fires the area's timer (the only one running) until `done` holds; the
    // number of firings, or -1 when it does not come within `limit`.
    template<class Done> int FireUntil(Done done, int limit = 2000)
    {
        for (int i = 1; i <= limit; ++i) {
            // A false FireNext means no timer is running, so nothing more can change and the wait
            // fails.
            if (!ticks.FireNext()) {
                return -1;
            }
            if (done()) {
                return i;
            }
        }
        return -1;
    }
};

// A 16 x 8 GIF of four frames in `dir`, frame i lighting pixel (i, 0);
// empty when it cannot be written.
QString FourFrameGif(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("four.gif"));
    return kavet::testing::WriteBytes(path, kavet::testing::MakeGif(16, 8, 4)) ? path : QString();
}

TEST(PreviewEngineTest, FinishedPageHoldsForTheHoldTimeInWholeTicks)
{
    const struct {
        int speed;
        int hold;
        int heldTicks;
    } cases[] = {
        { 3, 2, 17 }, // 2000 ms in ticks of 120 ms, rounded up
        { 3, 0, 0 }, // moves on at the first tick
        { 15, 1, 2 }, // 600 ms ticks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " hold " << c.hold);
        PreviewFixture f;
        PreviewFixture::AddSubtitle(f.AddArea(kKindSubtitle, { 0, 0, 64, 16 }), 1, c.speed, c.hold);
        ASSERT_TRUE(f.Start());
        // The tick interval is speed * 40 ms, so speed 3 gives 120 ms and speed 15 gives 600 ms.
        EXPECT_EQ(f.ticks.Interval(PreviewEngine::kFirstAreaTimer), c.speed * 40);
        const EffectRenderer& renderer = *f.engine.Renderer(0);
        ASSERT_GT(f.FireUntil([&] { return renderer.PageDone(); }), 0);
        const int64_t doneAt = f.ticks.Now();
        // Counts firings until the page is no longer done. The last firing is the one that moves
        // on rather than a held tick, hence the - 1.
        const int held = f.FireUntil([&] { return !renderer.PageDone(); }) - 1;
        EXPECT_EQ(held, c.heldTicks);
        // The time from done to moving on covers the held ticks plus that last firing: for speed 3
        // and hold 2, (17 + 1) * 120 = 2160 ms.
        EXPECT_EQ(f.ticks.Now() - doneAt, (c.heldTicks + 1) * c.speed * 40);
    }
}

TEST(PreviewEngineTest, HoldZeroMovesToTheNextItemAtTheFirstTick)
{
    PreviewFixture f;
    CAreaInfo& area = f.AddArea(kKindSubtitle, { 0, 0, 64, 16 });
    CInfo& first = PreviewFixture::AddSubtitle(area, 1, 2, 0);
    CInfo& second = PreviewFixture::AddSubtitle(area, 1, 2, 0);
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.engine.CurrentItem(0), &first);
    const EffectRenderer& renderer = *f.engine.Renderer(0);
    // With hold 0, once AllDone holds, the very next firing switches to the second item.
    ASSERT_GT(f.FireUntil([&] { return renderer.AllDone(); }), 0);
    f.ticks.FireNext();
    EXPECT_EQ(f.engine.CurrentItem(0), &second);
    // The test expects the run count of area 0 to be 2 once the second item has started.
    EXPECT_EQ(f.engine.RunCount(0), 2);
}

TEST(PreviewEngineTest, ItemWithNothingToShowGivesWayAtTheFirstTick)
{
    // A picture whose file could not be read, then one that shows red.
    PreviewFixture f;
    CAreaInfo& area = f.AddArea(kKindPicture, { 0, 0, 64, 16 });
    // This first picture never has its bitmap created, so it has nothing to show.
    area.CreateItem(kKindPicture);
    auto& second = dynamic_cast<CImageInfo&>(*area.CreateItem(kKindPicture));
    ASSERT_TRUE(second.picture.Create(64, 16));
    second.picture.Fill(kRed);
    second.effect = 1;
    ASSERT_TRUE(f.Start());
    // A single firing is enough for the empty item to give way.
    f.ticks.FireNext();
    EXPECT_EQ(f.engine.CurrentItem(0), &second);
}

TEST(PreviewEngineTest, AreaTimerTakesTheIntervalOfEachItem)
{
    PreviewFixture f;
    CAreaInfo& area = f.AddArea(kKindSubtitle, { 0, 0, 64, 16 });
    CInfo& fast = PreviewFixture::AddSubtitle(area, 1, 1, 0);
    CInfo& slow = PreviewFixture::AddSubtitle(area, 1, 15, 0);
    ASSERT_TRUE(f.Start());
    const int timer = f.engine.AreaTimer(0);
    // Speed 1 gives 40 ms. After the switch to the slow item, speed 15 gives 600 ms.
    EXPECT_EQ(f.ticks.Interval(timer), 40);
    ASSERT_GT(f.FireUntil([&] { return f.engine.CurrentItem(0) == &slow; }), 0);
    EXPECT_EQ(f.ticks.Interval(timer), 600);
    // The next tick comes 600 ms after the switch.
    const int64_t switchedAt = f.ticks.Now();
    f.ticks.FireNext();
    EXPECT_EQ(f.ticks.Now() - switchedAt, 600);
    ASSERT_GT(f.FireUntil([&] { return f.engine.CurrentItem(0) == &fast; }), 0);
    // The interval follows the current item in both directions, back to 40 ms for the fast item.
    EXPECT_EQ(f.ticks.Interval(timer), 40);
}

TEST(PreviewEngineTest, ScrollingItemPushesOutWhatTheAreaShowed)
{
    // Effect 19 starts from the previous item's last frame; effect 1 from black.
    for (const int effect : { 19, 1 }) {
        SCOPED_TRACE(effect);
        PreviewFixture f;
        CAreaInfo& area = f.AddArea(kKindSubtitle, { 0, 0, 64, 16 });
        PreviewFixture::AddSubtitle(area, 1, 1, 0, "WWWWWWWWWW");
        CInfo& second = PreviewFixture::AddSubtitle(area, effect, 1, 0, "I");
        ASSERT_TRUE(f.Start());
        QImage before;
        // `before` keeps the last screen shown while the first item was current. At the switching
        // firing, the lambda returns before overwriting it.
        ASSERT_GT(f.FireUntil([&] {
            if (f.engine.CurrentItem(0) == &second) {
                return true;
            }
            before = f.engine.Screen().copy();
            return false;
        }),
            0);
        ASSERT_NE(before, QImage(64, 16, QImage::Format_RGB32)) << "the first item showed something";
        QImage black(64, 16, QImage::Format_RGB32);
        black.fill(Qt::black);
        // At the switch the screen shows the second item's first frame. For effect 19 that frame
        // is the first item's last frame; for effect 1 it is black.
        EXPECT_EQ(f.engine.Screen(), effect == 19 ? before : black);
        EXPECT_NE(before, black);
    }
}

TEST(PreviewEngineTest, AnimationCyclesItsFramesAtItsDelay)
{
    QTemporaryDir dir;
    const QString path = FourFrameGif(dir);
    ASSERT_FALSE(path.isEmpty());
    PreviewFixture f;
    auto& animation = dynamic_cast<CAnimationInfo&>(
        *f.AddArea(kKindAnimation, { 0, 0, 16, 8 }).CreateItem(kKindAnimation));
    ASSERT_TRUE(animation.LoadAnimation(path));
    ASSERT_EQ(animation.frameCount, 4);
    // 50 ms per frame, so each Advance(50) below steps exactly one frame.
    animation.frameDelay = 50;
    ASSERT_TRUE(f.Start());
    // Frame i lights pixel (i, 0).
    for (const int frame : { 0, 1, 2, 3, 0, 1 }) {
        // One firing per 50 ms. After frame 3 the animation wraps back to frame 0.
        EXPECT_EQ(f.ticks.Advance(50), 1);
        for (int x = 0; x < 4; ++x) {
            // Red above 128 marks the pixel lit by the current frame.
            EXPECT_EQ(qRed(f.engine.Screen().pixel(x, 0)) > 128, x == frame)
                << "frame " << frame << " x " << x;
        }
    }
    // A delay of 0 plays as fast as the window allows, not in a busy loop.
    animation.frameDelay = 0;
    // IntervalOf raises a zero delay to kMinInterval, while the item's own FrameDelay stays 0.
    EXPECT_EQ(PreviewEngine::IntervalOf(animation), PreviewEngine::kMinInterval);
    EXPECT_EQ(animation.FrameDelay(), 0);
}

TEST(PreviewEngineTest, DateAreaRedrawsFromTheClockEvery500Ms)
{
    PreviewFixture f;
    auto& date = dynamic_cast<CDateInfo&>(*f.AddArea(kKindDate, { 0, 0, 64, 16 }).CreateItem(kKindDate));
    date.settings.timeFormat = QStringLiteral("HH:mm:ss");
    const QDateTime base(QDate(2026, 12, 14), QTime(10, 20, 30));
    // The engine reads base time plus the simulated milliseconds, so the displayed time follows
    // the ticks exactly.
    f.engine.SetClock([&] { return base.addMSecs(f.ticks.Now()); });
    ASSERT_TRUE(f.Start());
    // A date area redraws every 500 ms whatever its items' speed.
    EXPECT_EQ(f.ticks.Interval(f.engine.AreaTimer(0)), 500);
    std::vector<QImage> shown;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.ticks.Advance(500), 1);
        shown.push_back(f.engine.Screen().copy());
    }
    // 10:20:30.5 and 10:20:31 show different seconds, 10:20:31 and 31.5 the same.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[1], shown[2]);
    EXPECT_NE(shown[2], shown[3]);
}

TEST(PreviewEngineTest, StopRestoresTheEditedStateExactly)
{
    QTemporaryDir dir;
    const QString path = FourFrameGif(dir);
    ASSERT_FALSE(path.isEmpty());
    PreviewFixture f;
    // Show turns on the program border, so the border timer runs too.
    f.program.Show = 1;
    f.program.Speed = 1;
    CAreaInfo& text = f.AddArea(kKindSubtitle, { 16, 0, 64, 16 });
    text.Border = 1;
    PreviewFixture::AddSubtitle(text, 19, 1, 0, "ABCDEFGH");
    PreviewFixture::AddSubtitle(text, 3, 1, 0, "XY");
    auto& animation = dynamic_cast<CAnimationInfo&>(
        *f.AddArea(kKindAnimation, { 0, 0, 16, 8 }).CreateItem(kKindAnimation));
    ASSERT_TRUE(animation.LoadAnimation(path));
    // Leaves the animation on frame 2, so restoring a frame other than the first is checked.
    animation.RenderFrame(2);
    animation.currentFrame = 2;

    struct Edited {
        CRenderInfo* item;
        QImage content;
        QImage frame;
        int currentFrame;
    };
    std::vector<Edited> edited;
    // Snapshots the content, frame bitmap and frame index of every item before playing. copy()
    // detaches the snapshots from the items' own images.
    for (auto& area : f.areas) {
        for (const auto& item : area->Items()) {
            auto* drawn = dynamic_cast<CRenderInfo*>(item.get());
            edited.push_back({ drawn, drawn->contentBitmap.Image().copy(), drawn->frameBitmap.Image().copy(),
                drawn->currentFrame });
        }
    }
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.ticks.Interval(PreviewEngine::kBorderTimer), 40);
    EXPECT_EQ(f.ticks.Interval(PreviewEngine::kFrameTimer), 50);
    // With two areas, the border and frame timers, the test expects four running timers.
    EXPECT_EQ(f.ticks.RunningCount(), 4);
    f.ticks.Advance(5000);
    // 5 s of play on 40 ms and 50 ms timers must have asked for more than 100 repaints.
    EXPECT_GT(f.pictures, 100);
    f.engine.Stop();
    EXPECT_FALSE(f.engine.Running());
    // Stop leaves no timer running, so no later firing can touch the items.
    EXPECT_EQ(f.ticks.RunningCount(), 0);
    for (const Edited& e : edited) {
        EXPECT_EQ(e.item->contentBitmap.Image(), e.content) << e.item->content.toStdString();
        EXPECT_EQ(e.item->frameBitmap.Image(), e.frame) << e.item->content.toStdString();
        EXPECT_EQ(e.item->currentFrame, e.currentFrame) << e.item->content.toStdString();
    }
    // A new start plays from the first items again.
    ASSERT_TRUE(f.Start());
    // The restart gives the first area kFirstAreaTimer again, and its run count starts over at 1.
    EXPECT_EQ(f.engine.AreaTimer(0), PreviewEngine::kFirstAreaTimer);
    EXPECT_EQ(f.engine.RunCount(0), 1);
}

TEST(PreviewEngineTest, NothingToPlayDoesNotStart)
{
    PreviewFixture f;
    f.AddArea(kKindSubtitle, { 0, 0, 64, 16 });
    // An area with no items and no border gives nothing to play, so Start fails and no timer runs.
    EXPECT_FALSE(f.Start());
    EXPECT_EQ(f.ticks.RunningCount(), 0);
    // A border alone is enough.
    f.program.Show = 1;
    EXPECT_TRUE(f.Start());
    EXPECT_TRUE(f.ticks.Running(PreviewEngine::kBorderTimer));
}

TEST(PreviewEngineTest, LedViewReadsEachAreaAsItsItemPacks)
{
    // The plain view is the screen enlarged; in the LED view every lit
    // pixel of a red subtitle is a red LED, every other one a dark LED.
    PreviewFixture f;
    // Colors 1 packs both red and green planes.
    f.screen.Colors = 1;
    CAreaInfo& area = f.AddArea(kKindSubtitle, { 0, 0, 64, 16 });
    PreviewFixture::AddSubtitle(area, 1, 1, 0, "H");
    ASSERT_TRUE(f.Start());
    f.ticks.FireNext();
    // The second argument selects the view: false gives the screen enlarged 3 times, true gives
    // the LED view of the same size.
    const QImage plain = f.engine.Picture(3, false);
    const QImage led = f.engine.Picture(3, true);
    ASSERT_EQ(plain.size(), QSize(192, 48));
    ASSERT_EQ(led.size(), plain.size());
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool on = (f.engine.Screen().pixel(x, y) & 0xFFFFFF) != 0;
            lit += on ? 1 : 0;
            // The plain view is checked at the bottom-right pixel of each 3 x 3 cell.
            EXPECT_EQ(plain.pixel(3 * x + 2, 3 * y + 2), f.engine.Screen().pixel(x, y));
            // The top-left pixel of each LED cell is expected inside the dot, so it shows the LED
            // colour.
            EXPECT_EQ(led.pixel(3 * x, 3 * y), on ? qRgb(255, 0, 0) : kLedDark) << x << "," << y;
        }
    }
    EXPECT_GT(lit, 0);
}

TEST(PreviewEngineTest, LedViewThresholdsAPictureAreaAsThePictureIsPacked)
{
    // Pictures light a channel above 128 only: red 100 shows in the plain
    // view but is a dark LED; red 200 is lit.
    PreviewFixture f;
    auto& picture
        = dynamic_cast<CImageInfo&>(*f.AddArea(kKindPicture, { 0, 0, 64, 16 }).CreateItem(kKindPicture));
    ASSERT_TRUE(picture.picture.Create(64, 16));
    picture.picture.Fill(MakeRgb(100, 0, 0));
    picture.picture.SetPixel(1, 0, MakeRgb(200, 0, 0));
    picture.effect = 1;
    ASSERT_TRUE(f.Start());
    f.ticks.FireNext();
    // The plain screen keeps red 100 as drawn.
    ASSERT_EQ(qRed(f.engine.Screen().pixel(0, 0)), 100);
    const QImage led = f.engine.Picture(4, true);
    // (1, 1) lies in the 4 x 4 cell of pixel (0, 0), and (5, 1) lies at the same spot in the cell
    // of pixel (1, 0).
    EXPECT_EQ(led.pixel(1, 1), kLedDark);
    EXPECT_EQ(led.pixel(4 + 1, 1), qRgb(255, 0, 0));
}

} // namespace
