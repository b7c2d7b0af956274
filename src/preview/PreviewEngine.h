#pragma once

#include "preview/LedView.h"
#include "preview/TickSource.h"
#include "render/EffectRenderer.h"
#include "render/border/BorderDrawer.h"

#include <QDateTime>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace kavet {

class CAreaInfo;
class CInfo;
class CProgramInfo;
class CRenderInfo;
class CScreenInfo;

// What a preview plays: a program of a screen with its areas in drawing
// order. Sizes and rectangles are stored times `zoom`.
struct PreviewProgram {
    const CScreenInfo* screen = nullptr;
    const CProgramInfo* program = nullptr;
    std::vector<CAreaInfo*> areas;
    int zoom = 1;
};

// Plays a program the way the controller shows it, one timer at a time:
// every area runs its items one after another with their effects, speeds
// and hold times, animations run their frames, clock kinds show the running
// time, and the program border and the area frames move. Widget-free: the
// timers come from a TickSource, which calls Fire with the timer's id, and
// the picture is an image of the screen's LED pixels.
class PreviewEngine {
public:
    static constexpr int kBorderTimer = 1001;
    static constexpr int kFrameTimer = 1002;
    static constexpr int kFirstAreaTimer = 1005;
    static constexpr int kFrameInterval = 50;
    static constexpr int kClockInterval = 500;
    static constexpr int kSpeedUnit = 40; // milliseconds per speed step
    // The shortest timer interval: an animation frame delay of 0 would
    // otherwise keep the timer firing without pause. What is sent keeps the
    // stored delay.
    static constexpr int kMinInterval = 20;

    explicit PreviewEngine(TickSource& ticks);
    ~PreviewEngine();
    PreviewEngine(const PreviewEngine&) = delete;
    PreviewEngine& operator=(const PreviewEngine&) = delete;

    // The clock the clock kinds show while playing (the local time when
    // none is set).
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    // Called after every timer tick that changed the picture.
    void SetPictureListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // Starts playing; false (nothing starts) without a screen or program, or
    // when the program has neither an area with items nor a border. The
    // caller refuses programs whose areas overlap before.
    bool Start(const PreviewProgram& program);
    // Stops every timer and draws every played item again as it was edited.
    void Stop();
    bool Running() const { return running_; }

    // A timer of this preview fired.
    void Fire(int timerId);

    // The screen as it shows now, one pixel per LED pixel.
    const QImage& Screen() const;
    // The screen at `zoom`, in the plain view or as the LEDs show it
    // (every area read back from its item's packed frame).
    QImage Picture(int zoom, bool ledView) const;

    // Per area, in the order of the program's areas that have items.
    int AreaCount() const { return static_cast<int>(runs_.size()); }
    int AreaTimer(int area) const;
    int AreaInterval(int area) const;
    const CInfo* CurrentItem(int area) const;
    int Elapsed(int area) const;
    int RunCount(int area) const;
    const EffectRenderer* Renderer(int area) const;

    // The interval of an area playing `item` of its kind.
    static int IntervalOf(const CInfo& item);

private:
    struct AreaRun;
    enum class Play { Effect, Animation, Clock };
    static Play PlayOf(int kind);

    void StartEffect(AreaRun& run, int itemIndex);
    void StepArea(AreaRun& run);
    void StepEffect(AreaRun& run);
    void SetClocks(bool injected);
    void Compose() const;
    void PaintArea(const AreaRun& run) const;
    void PaintFrames() const;
    void PaintBorder() const;
    QRect LedRect(const CAreaInfo& area) const;

    TickSource& ticks_;
    std::function<QDateTime()> now_;
    std::function<void()> listener_;
    PreviewProgram program_;
    std::vector<std::unique_ptr<AreaRun>> runs_;
    BorderDrawer border_;
    bool borderShown_ = false;
    bool framesShown_ = false;
    int framePhase_ = 0;
    int borderTicks_ = 0;
    bool running_ = false;
    // Drawn when asked for after the timers changed it.
    mutable QImage screen_;
    mutable bool stale_ = false;
};

} // namespace kavet
