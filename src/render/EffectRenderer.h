#pragma once

#include "render/Color.h"
#include "render/EffectCatalogue.h"
#include "render/MaskRuns.h"
#include "render/PackBitmap.h"
#include "render/SummedArea.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kavet {

class CSurface;

// A snow flake of effects 34 and 35.
struct Flake {
    int32_t x = 0;
    int32_t y = 0;
    int32_t x0 = 0; // centre of the sideways drift
    int32_t radius = 0;
    int32_t drift = 0;
    int32_t direction = 1;
    Rgb color = kRed;
};

// Draws the frames of the display effects: from the item's content (the
// source, pages side by side or stacked) into an area-sized target, one step
// at a time. Serves both the frames that frame-drawn effects send and the
// canvas preview of every effect. One renderer lives for one frame sequence.
class EffectRenderer {
public:
    // Stores the surfaces (which must outlive the renderer's use; the source
    // stays unchanged until the next Setup or page), takes the
    // area size from the target and prepares `code` on page 0. colorIndex 0,
    // 1 and 2 give red, green and yellow stars and flakes; 3 to 6 the other
    // table colours; anything else red.
    void Setup(const CSurface& source, CSurface& target, int code, int colorIndex);

    // Draws one frame into the target and advances; -1 keeps the current
    // page or step.
    void RenderStep(int page = -1, int step = -1);

    int Code() const { return code_; }
    int Page() const { return page_; }
    int Step() const { return step_; }
    int Pages() const { return pages_; }
    const StepRange& Range() const { return range_; }
    bool PageDone() const { return pageDone_; }
    bool AllDone() const { return allDone_; }
    // The effect code 2 is showing (0 before its first step).
    int RandomCode() const { return randomCode_; }
    Rgb ParticleColor() const { return particleColor_; }
    const std::vector<Flake>& Flakes() const { return flakes_; }

private:
    void Prepare(int code);
    void Advance();

    const CSurface* source_ = nullptr;
    CSurface* target_ = nullptr;
    int code_ = 0;
    int page_ = 0;
    int step_ = 0;
    int pages_ = 1;
    StepRange range_;
    bool pageDone_ = false;
    bool allDone_ = false;
    int randomCode_ = 0;
    Rgb particleColor_ = kRed;
    std::vector<Flake> flakes_;
    std::optional<SummedArea> sourceTotals_; // see effects::Frame
    std::map<int, std::optional<MaskRuns>> masks_; // see effects::Frame
    FastRandom random_ { FastRandom::ClockSeed() };
};

// The frames of a frame-drawn effect (IsFrameEffect): every step drawn into
// `target` (area-sized), packed with `format` and appended to `out` before
// the next is drawn. Returns the byte count of `out`.
int GenerateEffectFrames(const CSurface& source, CSurface& target, int code, int colorIndex,
    const PackFormat& format, std::vector<uint8_t>& out);

} // namespace kavet
