#pragma once

// Internal to the effect renderer: a painted mask (white where the content
// shows, black where it does not) kept as runs of shown pixels per row, so
// that the same mask can be applied again without painting it.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kavet {

class CSurface;

class MaskRuns {
public:
    // The runs of a mask, or nothing when `mask` holds pixels other than
    // white and black.
    static std::optional<MaskRuns> Of(const CSurface& mask);

    // What `target.AndWith(source)` gives when the target holds the mask:
    // the source where the mask is white, its unused byte where it is black,
    // black outside the source.
    void Apply(const CSurface& source, CSurface& target) const;

    // The runs held, for bounding how many masks are kept.
    size_t RunCount() const { return runs_.size(); }

private:
    int width_ = 0;
    std::vector<size_t> rowStarts_; // per row its first run, then the end of the last row's
    std::vector<std::pair<int, int>> runs_; // shown columns [first, end)
};

} // namespace kavet
