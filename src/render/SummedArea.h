#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kavet {

class CSurface;

// The running totals of a surface's byte lanes (blue, green, red) over every
// rectangle that starts at its top left corner, so that the total of any
// rectangle takes four look-ups whatever its size. Built once for a source
// that many scaled copies are taken from (a growing or shrinking picture).
class SummedArea {
public:
    // `source` must outlive the totals and stay unchanged while they are used.
    explicit SummedArea(const CSurface& source);

    const CSurface& Source() const { return *source_; }
    // Whether these are the totals of `source` as it is now: the same
    // surface, its pixels untouched since (any write to a surface's pixels
    // gives its image a new key).
    bool Matches(const CSurface& source) const;

    // Sixteen bytes per pixel: sources above this size are better stretched
    // directly, one pass per copy.
    static constexpr int64_t kMaxPixels = int64_t { 1 } << 20;
    static bool Suits(const CSurface& source);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The four lanes (blue, green, red, unused) of the corners x = 0..width
    // at y = 0..height: the totals of the rectangle [0, x) x [0, y). The
    // total of [x0, x1) x [y0, y1) is C(x1, y1) - C(x1, y0) - C(x0, y1) +
    // C(x0, y0), lane by lane, modulo 2^32 (exact while one rectangle's total
    // fits 32 bits: up to 16 million pixels).
    const uint32_t* CornerRow(int y) const
    {
        return corners_.get() + 4 * static_cast<size_t>(y) * (static_cast<size_t>(width_) + 1);
    }

private:
    const CSurface* source_;
    qint64 sourceKey_;
    int width_ = 0;
    int height_ = 0;
    // Row 0 and column 0 are zero; every other corner is written once.
    std::unique_ptr<uint32_t[]> corners_;
};

} // namespace kavet
