/*
 * Turns a painted mask into per-row runs of white columns, then replays from those runs what
 * ANDing a source into the mask gives. Of scans the mask once, recording where each row's runs
 * begin, with a closing entry after the last row. Apply walks those runs row by row, copying the
 * source inside each run and hiding everything between and after them.
 */
#include "render/MaskRuns.h"

#include "render/Color.h"
#include "render/Surface.h"

#include <algorithm>

namespace kavet {

namespace {

constexpr uint32_t kShown = ToPixel(kWhite);
constexpr uint32_t kHidden = ToPixel(kBlack);

} // namespace

std::optional<MaskRuns> MaskRuns::Of(const CSurface& mask)
{
    if (mask.IsNull()) {
        return std::nullopt;
    }
    MaskRuns runs;
    runs.width_ = mask.Width();
    const uint32_t* pixels = mask.Pixels();
    for (int y = 0; y < mask.Height(); ++y) {
        runs.rowStarts_.push_back(runs.runs_.size());
        const uint32_t* row = pixels + static_cast<size_t>(y) * runs.width_;
        for (int x = 0; x < runs.width_;) {
            // Black is skipped and white extends a run; any other pixel stops the conversion, so
            // only two-colour masks are kept.
            if (row[x] == kHidden) {
                ++x;
                continue;
            }
            const int first = x;
            for (; x < runs.width_ && row[x] == kShown; ++x) { }
            if (x == first) {
                return std::nullopt; // neither white nor black
            }
            runs.runs_.emplace_back(first, x);
        }
    }
    // With this closing entry, row y's runs are always [rowStarts_[y], rowStarts_[y+1]).
    runs.rowStarts_.push_back(runs.runs_.size());
    return runs;
}

void MaskRuns::Apply(const CSurface& source, CSurface& target) const
{
    if (target.IsNull()) {
        return;
    }
    const int width = target.Width();
    const int shared = source.IsNull() ? 0 : std::min(width, source.Width());
    const int sharedRows = source.IsNull() ? 0 : std::min(target.Height(), source.Height());
    uint32_t* pixels = target.Pixels();
    for (int y = 0; y < target.Height(); ++y) {
        uint32_t* out = pixels + static_cast<size_t>(y) * width;
        // Rows past the source are black, as the AND gives outside it.
        if (y >= sharedRows) {
            std::fill(out, out + width, kHidden);
            continue;
        }
        const uint32_t* in = source.Pixels() + static_cast<size_t>(y) * source.Width();
        int x = 0;
        auto hide = [&](int end) {
            for (; x < std::min(end, shared); ++x) {
                // Hidden columns keep the source ANDed with black, as AndWith would.
                out[x] = in[x] & kHidden;
            }
            if (x < end) {
                std::fill(out + x, out + end, kHidden);
                x = end;
            }
        };
        for (size_t i = rowStarts_[y]; i < rowStarts_[y + 1]; ++i) {
            const auto [first, end] = runs_[i];
            hide(first);
            const int shownEnd = std::min(end, shared);
            if (x < shownEnd) {
                std::copy(in + x, in + shownEnd, out + x);
                x = shownEnd;
            }
            hide(end);
        }
        hide(width);
    }
}

} // namespace kavet
