/*
 * Steps an effect's range frame by frame, drawing each step of the content into an area-sized
 * target. Setup stores the two surfaces and calls Prepare, which computes the step range, the page
 * count and, for snow, the flakes. Each RenderStep then picks the page's position in the source,
 * hands a Frame to the effect's routine, and calls Advance to move to the next step or page. A
 * renderer is stateful: the surfaces, caches, random generator and position are all carried
 * between calls. GenerateEffectFrames drives one page through its whole range, packing each frame
 * as it is drawn.
 */
#include "render/EffectRenderer.h"

#include "render/EffectRoutines.h"
#include "render/Surface.h"

#include <algorithm>

namespace kavet {

namespace effects {

void CopyPage(Frame& f)
{
    // Copies the area-sized page at (x0, y0) of the source to the target's origin.
    f.target.Copy(f.source, { f.x0, f.y0, f.x0 + f.w, f.y0 + f.h }, QPoint(0, 0));
}

Routine RoutineFor(int code)
{
    // A frame routine takes precedence over a preview routine; a code with neither is shown as its
    // page copied unchanged.
    if (Routine r = FrameRoutine(code)) {
        return r;
    }
    if (Routine r = PreviewRoutine(code)) {
        return r;
    }
    return CopyPage;
}

} // namespace effects

namespace {

constexpr int kStarsEffect = 27;
constexpr int kSnowEffect = 34;
constexpr int kSnowEverywhereEffect = 35;
// Codes 2 may pick: the controller effects other than itself and the scrolls.
constexpr int kRandomChoices = 24;

bool IsOnePageEffect(int code)
{
    // Scrolls and frame-drawn effects treat the whole content as one page.
    return IsScrollEffect(code) || code >= kFirstFrameEffect;
}

Rgb ParticleColorFor(int colorIndex)
{
    return PlainColorFromIndex(colorIndex);
}

} // namespace

void EffectRenderer::Setup(const CSurface& source, CSurface& target, int code, int colorIndex)
{
    source_ = &source;
    target_ = &target;
    // Summed-area totals belong to the previous source, so they are dropped here; Prepare keeps
    // them when the random effect switches codes.
    sourceTotals_.reset();
    code_ = code;
    particleColor_ = ParticleColorFor(colorIndex);
    randomCode_ = 0;
    page_ = 0;
    pageDone_ = false;
    allDone_ = false;
    Prepare(code);
}

void EffectRenderer::Prepare(int code)
{
    const Size area = target_->GetSize();
    const Size content = source_->GetSize();
    range_ = EffectStepRange(code, area, content);
    masks_.clear();
    const int64_t areaPixels = static_cast<int64_t>(area.width) * area.height;
    const int64_t contentPixels = static_cast<int64_t>(content.width) * content.height;
    // Pages are counted by area: for example, 256x32 content on a 64x32 area gives 4 pages, and an
    // empty area gives 1 page instead of a division by zero.
    pages_ = (IsOnePageEffect(code) || areaPixels == 0) ? 1 : static_cast<int>(contentPixels / areaPixels);
    // A content smaller than its area still has its one page.
    pages_ = std::max(1, pages_);
    step_ = range_.start;
    if (code == kSnowEffect || code == kSnowEverywhereEffect) {
        // Snow is reseeded from the clock every time it is prepared, so each run differs.
        random_.Seed(FastRandom::ClockSeed());
        flakes_.clear();
        // Half the area width in flakes, each placed at a whole percent of the area, with radius 0
        // to 2 and drift 0 to 20.
        for (int i = 0; i < area.width / 2; ++i) {
            Flake flake;
            flake.x = flake.x0 = static_cast<int>(random_.Next() % 100) * area.width / 100;
            flake.y = static_cast<int>(random_.Next() % 100) * area.height / 100;
            flake.radius = static_cast<int>(random_.Next() % 3);
            flake.drift = static_cast<int>(random_.Next() % 21);
            flake.direction = 1;
            flake.color = particleColor_;
            flakes_.push_back(flake);
        }
    }
}

void EffectRenderer::RenderStep(int page, int step)
{
    if (target_ == nullptr || source_ == nullptr) {
        return;
    }
    CSurface& target = *target_;
    const int w = target.Width();
    const int h = target.Height();
    pageDone_ = false;
    allDone_ = false;
    target.ResetShapes();
    // Scrolls, and stars after their first step, draw over the previous frame, so the target is
    // not cleared for them.
    const bool keepsFrame = IsScrollEffect(code_) || (code_ == kStarsEffect && step_ != range_.start);
    if (!keepsFrame) {
        target.Fill(kBlack);
    }
    if (page != -1) {
        page_ = page;
    }
    if (step != -1) {
        step_ = step;
    }
    // Clamped so that a requested page beyond the content shows the last page.
    page_ = std::clamp(page_, 0, pages_ - 1);

    int x0 = 0;
    int y0 = 0;
    if (!IsScrollEffect(code_) && w > 0) {
        // Pages are laid out in rows of source width / area width; for example, a 128-wide source
        // on a 64x32 area puts page 3 at (64, 32).
        const int columns = std::max(1, source_->Width() / w);
        x0 = (page_ % columns) * w;
        y0 = (page_ / columns) * h;
    }
    int drawn = code_;
    if (code_ == kRandomEffect) {
        // A new code is drawn at the start of each page and on the first step.
        if (randomCode_ == 0 || step_ == range_.start) {
            do {
                randomCode_ = static_cast<int>(random_.Next() % kRandomChoices) + 1;
            } while (randomCode_ == kRandomEffect || IsScrollEffect(randomCode_));
            const int keep = step_;
            // Prepare resets the step to the new range's start, so the current step is saved and
            // restored around it.
            Prepare(randomCode_);
            step_ = keep;
        }
        drawn = randomCode_;
    }
    // An empty area draws nothing but still advances.
    if (w > 0 && h > 0) {
        effects::Frame frame { *source_, target, w, h, step_, x0, y0, range_, particleColor_, random_,
            flakes_, sourceTotals_, masks_, !keepsFrame };
        effects::RoutineFor(drawn)(frame);
    }
    Advance();
}

void EffectRenderer::Advance()
{
    // A range whose start is its end finishes at its only step.
    const bool finished = range_.increment > 0 ? step_ >= range_.end : step_ <= range_.end;
    if (!finished) {
        step_ += range_.increment;
        return;
    }
    ++page_;
    pageDone_ = true;
    step_ = range_.start;
    if (page_ >= pages_) {
        allDone_ = true;
        page_ = 0;
        // After the last page of a frame-drawn effect, the target is left showing the source's
        // first area.
        if (code_ >= kFirstFrameEffect) {
            target_->ResetShapes();
            target_->Fill(kBlack);
            target_->Copy(*source_, target_->Bounds(), QPoint(0, 0));
        }
    }
}

int GenerateEffectFrames(const CSurface& source, CSurface& target, int code, int colorIndex,
    const PackFormat& format, std::vector<uint8_t>& out)
{
    EffectRenderer renderer;
    renderer.Setup(source, target, code, colorIndex);
    const StepRange range = renderer.Range();
    std::vector<uint8_t> frame;
    // The steps are given explicitly, so the frame count matches EffectFrameCount; every frame is
    // drawn on page 0.
    for (int s = range.start; range.increment > 0 ? s <= range.end : s >= range.end; s += range.increment) {
        renderer.RenderStep(0, s);
        PackBitmap(target, format, frame, 1);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    // The count includes any bytes `out` already held; CRenderInfo clears `out` before calling.
    return static_cast<int>(out.size());
}

} // namespace kavet
