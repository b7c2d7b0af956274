/*
 * Plays a program's areas on timers from a TickSource and builds the screen image only when it is
 * asked for. Start makes one AreaRun per area that has items, each with its own timer id counting
 * up from kFirstAreaTimer, and also starts the border and frame timers when they are needed. Fire
 * sends each tick to the border, the frame phase or the matching area's step, then marks the
 * screen stale and calls the listener. Compose paints the area frame bitmaps first, then the area
 * frames, then the border on top. Stop redraws every item at the frame it had when playing began.
 */
#include "preview/PreviewEngine.h"

#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemKind.h"
#include "render/CRenderInfo.h"
#include "render/Color.h"
#include "render/datetime/CDateInfo.h"
#include "render/datetime/CTimingInfo.h"
#include "render/dial/CDialInfo.h"
#include "render/lunar/CLunarInfo.h"
#include "render/picture/CAnimationInfo.h"

#include <algorithm>

namespace kavet {

namespace {

// The stars and flakes of an effect take the item's colour when it is one
// of red, green and yellow.
int ParticleColorIndex(const CInfo& item)
{
    // Any other index, negative ones included, falls back to 0.
    return item.color >= 0 && item.color <= 2 ? item.color : 0;
}

// The colour a frame dash shows at position `along` of the frame's outline
// (clockwise from the top left corner): a moving frame runs dashes of four
// lit and four dark pixels round the area.
bool FrameLit(int along, int moveWay, int phase)
{
    // A MoveWay other than 1 or 2 is a still frame, so every outline pixel is lit.
    if (moveWay != 1 && moveWay != 2) {
        return true;
    }
    // Way 1 moves the dashes back by the phase and way 2 moves them forward. The double modulo
    // keeps negative sums in 0..7: along 2, phase 5, way 1 gives (-3 % 8 + 8) % 8 = 5, which is
    // dark.
    const int shift = moveWay == 1 ? -phase : phase;
    return ((along + shift) % 8 + 8) % 8 < 4;
}

// Copies `image` into the top left corner of `surface`, as far as both reach.
void CopyPixels(const QImage& image, CSurface& surface)
{
    // Rows are copied as raw 32-bit words, so only Format_RGB32 images are copied; any other image
    // leaves the surface as it was.
    if (image.isNull() || surface.IsNull() || image.format() != QImage::Format_RGB32) {
        return;
    }
    // The surface rows are addressed Width() pixels apart from Pixels().
    const int width = std::min(image.width(), surface.Width());
    for (int y = 0; y < std::min(image.height(), surface.Height()); ++y) {
        std::copy_n(reinterpret_cast<const uint32_t*>(image.constScanLine(y)), width,
            surface.Pixels() + static_cast<size_t>(y) * surface.Width());
    }
}

} // namespace

// Playback state of one area, owned by runs_; its index in runs_ is the area index the accessors
// take.
struct PreviewEngine::AreaRun {
    CAreaInfo* area = nullptr;
    Play play = Play::Effect;
    // The id Fire receives for this area; it stays the same across item changes.
    int timerId = 0;
    // The interval last given to StartTimer for this run.
    int interval = 0;
    int item = 0; // index of the current item
    // Milliseconds held after a page finished, counted in steps of speed * kSpeedUnit.
    int elapsed = 0;
    // Counts every StartEffect, including items skipped for having no content; above 0 means an
    // earlier item already started in this area.
    int runCount = 0;
    EffectRenderer renderer;
    QImage shown; // the frame the area showed last
    // Restored by Stop, index by index with the area's items.
    std::vector<int> editedFrames; // currentFrame of every item at the start

    CInfo& Item() const { return *area->Item(item); }
    // Null for items that are not CRenderInfo; painting, read-back and effects skip those.
    CRenderInfo* Drawn() const { return dynamic_cast<CRenderInfo*>(&Item()); }
};

PreviewEngine::PreviewEngine(TickSource& ticks)
    : ticks_(ticks)
{
}

PreviewEngine::~PreviewEngine()
{
    // Stopping here releases this preview's timers in the tick source.
    Stop();
}

PreviewEngine::Play PreviewEngine::PlayOf(int kind)
{
    switch (kind) {
    case kKindAnimation:
        return Play::Animation;
    case kKindDial:
    case kKindDate:
    case kKindTiming:
    case kKindLunar:
        return Play::Clock;
    default:
        return Play::Effect;
    }
}

// Effect items tick once per speed step, for example speed 3 gives 120 ms and speed 0 is raised to
// kMinInterval, 20 ms.
int PreviewEngine::IntervalOf(const CInfo& item)
{
    switch (PlayOf(item.kind)) {
    case Play::Animation:
        return std::max(item.FrameDelay(), kMinInterval);
    case Play::Clock:
        return kClockInterval;
    case Play::Effect:
        break;
    }
    return std::max(item.speed * kSpeedUnit, kMinInterval);
}

// Stored coordinates are divided by the zoom and right and bottom are treated as exclusive, so 1
// is taken off for QRect's inclusive corners: zoom 2, left 10, right 30 gives columns 5..14.
QRect PreviewEngine::LedRect(const CAreaInfo& area) const
{
    const int z = std::max(program_.zoom, 1);
    return QRect(QPoint(area.rect.left / z, area.rect.top / z),
        QPoint(area.rect.right / z - 1, area.rect.bottom / z - 1));
}

bool PreviewEngine::Start(const PreviewProgram& program)
{
    // Any earlier play is stopped and its items restored before the new program is checked.
    Stop();
    if (program.screen == nullptr || program.program == nullptr) {
        return false;
    }
    const bool border = program.program->Show != 0;
    const bool anyItems = std::any_of(program.areas.begin(), program.areas.end(),
        [](const CAreaInfo* area) { return area != nullptr && area->ItemCount() > 0; });
    if (!border && !anyItems) {
        return false;
    }
    program_ = program;
    const int z = std::max(program.zoom, 1);
    // One image pixel per LED, at least 1 x 1 even when the zoomed screen size divides to 0.
    screen_ = QImage(std::max(program.screen->Width / z, 1), std::max(program.screen->Height / z, 1),
        QImage::Format_RGB32);
    screen_.fill(Qt::black);
    running_ = true;
    // Must follow the assignment to program_, because SetClocks walks program_.areas.
    SetClocks(true);

    border_ = BorderDrawer();
    borderShown_ = border;
    if (border) {
        border_.PrepareStrips(*program.program, *program.screen, screen_.width(), screen_.height());
        // The border's speed steps set its interval, raised to at least kMinInterval.
        ticks_.StartTimer(kBorderTimer, std::max(program.program->Speed * kSpeedUnit, kMinInterval));
    }
    // Timer ids are handed out in the order of the areas with items, the same order as runs_.
    int nextTimer = kFirstAreaTimer;
    for (CAreaInfo* area : program.areas) {
        if (area == nullptr || area->ItemCount() == 0) {
            continue;
        }
        auto run = std::make_unique<AreaRun>();
        run->area = area;
        run->timerId = nextTimer++;
        // Frames are recorded before playing changes any currentFrame.
        for (const auto& item : area->Items()) {
            run->editedFrames.push_back(item->currentFrame);
        }
        CInfo& first = run->Item();
        run->play = PlayOf(first.kind);
        switch (run->play) {
        case Play::Effect:
            StartEffect(*run, 0);
            break;
        case Play::Animation:
            // The first tick renders frame 0.
            first.currentFrame = 0;
            break;
        case Play::Clock:
            // Clock items are drawn now, so the first composed screen already shows the time.
            first.Draw();
            break;
        }
        run->interval = IntervalOf(first);
        ticks_.StartTimer(run->timerId, run->interval);
        runs_.push_back(std::move(run));
    }
    // Every area in the program counts here, even one without items, because PaintFrames draws
    // their outlines too.
    framesShown_ = std::any_of(program.areas.begin(), program.areas.end(),
        [](const CAreaInfo* a) { return a != nullptr && a->Border != 0; });
    if (framesShown_) {
        ticks_.StartTimer(kFrameTimer, kFrameInterval);
    }
    // Builds the first picture and clears stale_.
    Compose();
    return true;
}

// Draw returning 0 or missing bitmaps make the item unplayable. It is counted as a run but no
// renderer is set up, and StepEffect then moves on to the next item.
void PreviewEngine::StartEffect(AreaRun& run, int itemIndex)
{
    run.item = itemIndex;
    CInfo& item = run.Item();
    const bool hasContent = item.Draw() > 0;
    CRenderInfo* drawn = run.Drawn();
    if (!hasContent || drawn == nullptr || drawn->contentBitmap.IsNull() || drawn->frameBitmap.IsNull()) {
        if (drawn != nullptr && !drawn->frameBitmap.IsNull()) {
            drawn->frameBitmap.Fill(kBlack);
        }
        ++run.runCount;
        return;
    }
    run.renderer.Setup(drawn->contentBitmap, drawn->frameBitmap, item.effect, ParticleColorIndex(item));
    if (IsScrollEffect(item.effect)) {
        // The move pushes out what the area showed: black before the first
        // item's first run.
        drawn->frameBitmap.Fill(kBlack);
        // shown holds the last frame of the previous item, copied in StepEffect; CopyPixels does
        // nothing when it is still null.
        if (run.runCount > 0) {
            CopyPixels(run.shown, drawn->frameBitmap);
        }
    } else {
        // The effect's first step draws the first frame; until then the area
        // is dark rather than showing the finished page.
        drawn->frameBitmap.Fill(kBlack);
    }
    ++run.runCount;
}

void PreviewEngine::Fire(int timerId)
{
    // Ticks that arrive after Stop are ignored.
    if (!running_) {
        return;
    }
    if (timerId == kBorderTimer) {
        // A tick shows the position the last one moved to (the first the
        // start position again), then moves on.
        if (borderTicks_++ > 0) {
            border_.AdvanceBorder(*program_.program);
        }
    } else if (timerId == kFrameTimer) {
        ++framePhase_;
    } else {
        // An id that matches no run still marks the screen stale below.
        for (auto& run : runs_) {
            if (run->timerId == timerId) {
                StepArea(*run);
                break;
            }
        }
    }
    // Stale is set on every tick, so the next Screen call composes again.
    stale_ = true;
    if (listener_) {
        listener_();
    }
}

void PreviewEngine::StepArea(AreaRun& run)
{
    CInfo& item = run.Item();
    switch (run.play) {
    case Play::Effect:
        StepEffect(run);
        break;
    case Play::Animation:
        if (auto* animation = dynamic_cast<CAnimationInfo*>(&item)) {
            // Renders the current frame and then advances, wrapping after the last: with
            // frameCount 3, frames 0, 1 and 2 render before currentFrame returns to 0. With
            // frameCount 0 nothing renders.
            if (item.currentFrame < item.frameCount) {
                animation->RenderFrame(item.currentFrame);
                ++item.currentFrame;
            }
            if (item.currentFrame >= item.frameCount) {
                item.currentFrame = 0;
            }
        }
        break;
    case Play::Clock:
        // Clock kinds redraw on every kClockInterval tick.
        item.Draw();
        break;
    }
}

void PreviewEngine::StepEffect(AreaRun& run)
{
    const CInfo& item = run.Item();
    const CRenderInfo* drawn = run.Drawn();
    const bool playable = drawn != nullptr && !drawn->frameBitmap.IsNull() && drawn->frameCount > 0;
    // An item with nothing to show (a missing file, no text) gives way to
    // the next one at once.
    if (run.renderer.PageDone() || !playable) {
        // holdTime is compared in seconds and each tick adds one speed interval: holdTime 2 at
        // speed 5 (200 ms) holds for ticks at elapsed 0 through 1800, then moves on at 2000.
        if (playable && run.elapsed / 1000 < item.holdTime) {
            run.elapsed += item.speed * kSpeedUnit;
            return;
        }
        run.elapsed = 0;
        // The switch needs every page done, or an unplayable item, and a second item; a
        // single-item area falls through to RenderStep.
        if ((run.renderer.AllDone() || !playable) && run.area->ItemCount() > 1) {
            if (playable) {
                // The copy keeps the outgoing picture for the next item's scroll, apart from the
                // bitmap it was read from.
                run.shown = drawn->frameBitmap.Image().copy();
            }
            const int next = (run.item + 1) % run.area->ItemCount();
            // The timer restarts at the next item's interval before that item starts.
            run.interval = IntervalOf(*run.area->Item(next));
            ticks_.StartTimer(run.timerId, run.interval);
            StartEffect(run, next);
            return;
        }
    }
    if (playable) {
        run.renderer.RenderStep(-1, -1);
    }
}

void PreviewEngine::Stop()
{
    // Stopping when not running does nothing, so the destructor can always call it.
    if (!running_) {
        return;
    }
    ticks_.StopTimer(kBorderTimer);
    ticks_.StopTimer(kFrameTimer);
    // Runs before program_ is reset, because it needs the program's areas to put the items back on
    // local time.
    SetClocks(false);
    for (auto& run : runs_) {
        ticks_.StopTimer(run->timerId);
        // Every item as it was edited.
        for (int i = 0; i < run->area->ItemCount() && i < static_cast<int>(run->editedFrames.size()); ++i) {
            CInfo& item = *run->area->Item(i);
            if (auto* animation = dynamic_cast<CAnimationInfo*>(&item)) {
                // Animations render their recorded frame; other items are simply drawn again.
                animation->RenderFrame(run->editedFrames[i]);
            } else {
                item.Draw();
            }
            item.currentFrame = run->editedFrames[i];
        }
    }
    runs_.clear();
    border_ = BorderDrawer();
    borderShown_ = false;
    framesShown_ = false;
    framePhase_ = 0;
    borderTicks_ = 0;
    running_ = false;
    // Reset last, after everything that still reads the program.
    program_ = PreviewProgram();
}

void PreviewEngine::SetClocks(bool injected)
{
    // Local time is used when stopping, or while playing when no clock was set.
    const bool useInjected = injected && now_;
    const std::function<QDateTime()> now = useInjected ? now_ : [] { return QDateTime::currentDateTime(); };
    for (CAreaInfo* area : program_.areas) {
        // Only areas whose Type plays as a clock are visited; the casts pick each item's own clock
        // type.
        if (area == nullptr || PlayOf(area->Type) != Play::Clock) {
            continue;
        }
        for (const auto& item : area->Items()) {
            if (auto* date = dynamic_cast<CDateInfo*>(item.get())) {
                date->SetClock(now);
            } else if (auto* dial = dynamic_cast<CDialInfo*>(item.get())) {
                // The lambdas capture now by value, so they stay valid after this function
                // returns.
                dial->SetClock([now] { return now().toSecsSinceEpoch(); });
            } else if (auto* timing = dynamic_cast<CTimingInfo*>(item.get())) {
                timing->SetClock([now] { return now().toSecsSinceEpoch(); });
            } else if (auto* lunar = dynamic_cast<CLunarInfo*>(item.get())) {
                lunar->SetClock([now] { return now().date(); });
            }
        }
    }
}

const QImage& PreviewEngine::Screen() const
{
    // Screen is const but may compose, which is why screen_ and stale_ are mutable.
    if (stale_) {
        Compose();
    }
    return screen_;
}

void PreviewEngine::Compose() const
{
    stale_ = false;
    // The later steps cover the earlier ones: frames over areas, border over both.
    screen_.fill(Qt::black);
    for (const auto& run : runs_) {
        PaintArea(*run);
    }
    PaintFrames();
    PaintBorder();
}

void PreviewEngine::PaintArea(const AreaRun& run) const
{
    const CRenderInfo* drawn = run.Drawn();
    if (drawn == nullptr || drawn->frameBitmap.IsNull()) {
        return;
    }
    const QRect target = LedRect(*run.area);
    const QImage& frame = drawn->frameBitmap.Image();
    const int width = std::min(frame.width(), target.width());
    const int height = std::min(frame.height(), target.height());
    // The visible part is in frame coordinates: a target at x 60 on a 64-wide screen with a
    // 10-wide frame keeps frame columns 0..3.
    const QRect visible
        = QRect(0, 0, width, height).intersected(screen_.rect().translated(-target.topLeft()));
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y)) + visible.left();
        auto* out
            = reinterpret_cast<QRgb*>(screen_.scanLine(target.top() + y)) + target.left() + visible.left();
        std::copy_n(in, visible.width(), out);
    }
}

void PreviewEngine::PaintFrames() const
{
    // The border's strips are program Height pixels thick. Only the side columns are skipped here,
    // because the border painted afterwards covers the top and bottom rows.
    const int band = borderShown_ ? program_.program->Height : 0;
    for (const CAreaInfo* area : program_.areas) {
        if (area == nullptr || area->Border == 0) {
            continue;
        }
        const QRect r = LedRect(*area);
        const QRgb color = ToPixel(PlainColorFromIndex(area->Color));
        // The outline clockwise from the top left corner; columns under the
        // border's side strips stay uncovered.
        int along = 0;
        // along advances even for skipped pixels, so the dash pattern stays aligned all round the
        // outline.
        auto dot = [&](int x, int y) {
            if (x >= band && x < screen_.width() - band && screen_.rect().contains(x, y)
                && FrameLit(along, area->MoveWay, framePhase_)) {
                screen_.setPixel(x, y, color);
            }
            ++along;
        };
        // Each side stops one pixel short of the next corner, so every corner is visited once.
        for (int x = r.left(); x < r.right(); ++x) {
            dot(x, r.top());
        }
        for (int y = r.top(); y < r.bottom(); ++y) {
            dot(r.right(), y);
        }
        for (int x = r.right(); x > r.left(); --x) {
            dot(x, r.bottom());
        }
        for (int y = r.bottom(); y > r.top(); --y) {
            dot(r.left(), y);
        }
    }
}

void PreviewEngine::PaintBorder() const
{
    if (!borderShown_ || !border_.Visible()) {
        return;
    }
    const int w = screen_.width();
    const int h = screen_.height();
    // One screen length of each strip from its offset; later strips cover
    // earlier ones in the corners.
    auto paint = [&](BorderSide side, int x0, int y0) {
        // across runs over the strip's thickness and along over the screen edge, reading the strip
        // from its offset; pixels past the strip's end stay as they were.
        const StripBitmap& strip = border_.Strip(side);
        const bool horizontal = side == kTop || side == kBottom;
        const int offset = border_.Offset(side);
        for (int across = 0; across < (horizontal ? strip.height : strip.width); ++across) {
            for (int along = 0; along < (horizontal ? w : h); ++along) {
                const int sx = horizontal ? offset + along : across;
                const int sy = horizontal ? across : offset + along;
                const int x = horizontal ? along : x0 + across;
                const int y = horizontal ? y0 + across : along;
                if (sx < strip.width && sy < strip.height && screen_.rect().contains(x, y)) {
                    screen_.setPixel(x, y, ToPixel(strip.At(sx, sy)));
                }
            }
        }
    };
    const int height = program_.program->Height;
    // Painted in this order, the top strip wins the top corners and the right strip wins the
    // right-hand ones.
    paint(kBottom, 0, h - height);
    paint(kLeft, 0, 0);
    paint(kTop, 0, 0);
    paint(kRight, w - height, 0);
}

QImage PreviewEngine::Picture(int zoom, bool ledView) const
{
    if (!ledView || program_.screen == nullptr) {
        // The plain view passes zoom on unclamped.
        return ScalePixels(Screen(), zoom);
    }
    zoom = std::max(zoom, 1);
    PackFormat decoration;
    decoration.colors = program_.screen->Colors;
    decoration.scanMode = program_.screen->ScanMode;
    // First the whole screen is read back with the screen's colours and scan mode; the area
    // interiors are then replaced by their own read-back.
    LedGrid leds = ReadBackLeds(Screen(), decoration);
    const int band = borderShown_ ? program_.program->Height : 0;
    const QRect inside = screen_.rect().adjusted(band, band, -band, -band);
    for (const auto& run : runs_) {
        const CRenderInfo* drawn = run->Drawn();
        if (drawn == nullptr || drawn->frameBitmap.IsNull()) {
            continue;
        }
        // The area's own pixels as its item packs them; its frame and the
        // border keep the screen's reading.
        const QRect target = LedRect(*run->area);
        QRect part = target.intersected(inside);
        if (run->area->Border != 0) {
            // A bordered area gives up its outermost pixel on each side, so its frame keeps the
            // screen's reading.
            part = part.intersected(target.adjusted(1, 1, -1, -1));
        }
        if (!part.isEmpty()) {
            CopyLeds(ReadBackLeds(drawn->frameBitmap.Image(), drawn->Format()),
                part.translated(-target.topLeft()), leds, target.topLeft());
        }
    }
    QImage view(screen_.width() * zoom, screen_.height() * zoom, QImage::Format_RGB32);
    // A null view, from a failed allocation, is returned unpainted.
    if (!view.isNull()) {
        PaintLeds(view, QPoint(0, 0), leds, zoom);
    }
    return view;
}

int PreviewEngine::AreaTimer(int area) const
{
    // at throws std::out_of_range for an index outside runs_.
    return runs_.at(area)->timerId;
}

int PreviewEngine::AreaInterval(int area) const
{
    return runs_.at(area)->interval;
}

const CInfo* PreviewEngine::CurrentItem(int area) const
{
    return &runs_.at(area)->Item();
}

int PreviewEngine::Elapsed(int area) const
{
    return runs_.at(area)->elapsed;
}

int PreviewEngine::RunCount(int area) const
{
    return runs_.at(area)->runCount;
}

const EffectRenderer* PreviewEngine::Renderer(int area) const
{
    return &runs_.at(area)->renderer;
}

} // namespace kavet
