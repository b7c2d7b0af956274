#pragma once

// Internal to the effect renderer: the per-code frame drawing routines.

#include "render/Color.h"
#include "render/EffectCatalogue.h"
#include "render/EffectRenderer.h"
#include "render/Surface.h"

#include <vector>

namespace kavet::effects {

// Everything a routine may read or change for one frame.
struct Frame {
    const CSurface& source;
    CSurface& target;
    int w; // area
    int h;
    int s; // step
    int x0; // page origin in the source
    int y0;
    StepRange range;
    Rgb particle;
    FastRandom& random;
    std::vector<Flake>& flakes;
    // The running totals of the source, built by the first routine that
    // needs them and kept while the source stays as it was (SummedArea::Matches).
    std::optional<SummedArea>& sourceTotals;
    // The steps drawn so far and the masks kept of them: a mask depends on
    // the area and the step only, so later pages and repeated steps apply
    // them unpainted.
    std::map<int, std::optional<MaskRuns>>& masks;
    // The target is all black on entry (it keeps the last frame otherwise).
    bool blank;
};

using Routine = void (*)(Frame&);

// The routine of `code`; a plain copy of the page for codes without one.
Routine RoutineFor(int code);

// Tables of the two families, filled in by their own files.
Routine PreviewRoutine(int code); // controller-played effects, nullptr otherwise
Routine FrameRoutine(int code); // frame-drawn effects, nullptr otherwise

// `stars` pixels of colour `star` at random places of a w x h bitmap, each
// from two draws of `random` (row, then column), which is left where those
// draws leave it.
void ScatterStars(uint32_t* pixels, int w, int h, int64_t stars, FastRandom& random, uint32_t star);

// Shared by both families: the page copied to the target unchanged.
void CopyPage(Frame& f);

} // namespace kavet::effects
