/*
 * Builds a table of running totals of each pixel's four bytes for one surface, over every
 * rectangle anchored at its top left corner. Each corner adds the current row's running sum to the
 * corner directly above it. Matches checks the surface's address and image key; Suits caps the
 * pixel count.
 */
#include "render/SummedArea.h"

#include "render/Surface.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavet {

SummedArea::SummedArea(const CSurface& source)
    : source_(&source)
    , sourceKey_(source.Image().cacheKey())
    , width_(source.IsNull() ? 0 : source.Width())
    , height_(source.IsNull() ? 0 : source.Height())
    , corners_(new uint32_t[4 * (static_cast<size_t>(width_) + 1) * (static_cast<size_t>(height_) + 1)])
{
    // Row 0 is zeroed first so every later row can read the row above it; a null source leaves
    // only this single zeroed corner.
    const size_t stride = 4 * (static_cast<size_t>(width_) + 1);
    std::fill_n(corners_.get(), stride, 0u);
    for (int y = 0; y < height_; ++y) {
        const auto* bytes
            = reinterpret_cast<const uint8_t*>(source.Pixels() + static_cast<size_t>(y) * width_);
        const uint32_t* above = corners_.get() + static_cast<size_t>(y) * stride;
        uint32_t* row = corners_.get() + (static_cast<size_t>(y) + 1) * stride;
        std::fill_n(row, 4, 0u);
#if defined(__SSE2__)
        __m128i run = _mm_setzero_si128(); // this row's lanes so far
        for (int x = 0; x < width_; ++x) {
            uint32_t pixel;
            // The pixel is copied byte by byte, so it needs no alignment, and its bytes are
            // widened to 32-bit lanes in memory order.
            std::copy_n(bytes + 4 * static_cast<size_t>(x), 4, reinterpret_cast<uint8_t*>(&pixel));
            const __m128i lanes = _mm_unpacklo_epi16(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), _mm_setzero_si128()),
                _mm_setzero_si128());
            run = _mm_add_epi32(run, lanes);
            // Each corner is the row's sum so far plus the corner above it: lane values 2 and 3
            // over corners of 4 and 9 above give 6 and 14.
            const size_t at = 4 * (static_cast<size_t>(x) + 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + at),
                _mm_add_epi32(run, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + at))));
        }
#else
        uint32_t run[4] = {};
        for (int x = 0; x < width_; ++x) {
            const size_t at = 4 * (static_cast<size_t>(x) + 1);
            for (int c = 0; c < 4; ++c) {
                run[c] += bytes[4 * static_cast<size_t>(x) + c];
                row[at + c] = run[c] + above[at + c];
            }
        }
#endif
    }
}

bool SummedArea::Matches(const CSurface& source) const
{
    return source_ == &source && sourceKey_ == source.Image().cacheKey();
}

bool SummedArea::Suits(const CSurface& source)
{
    // The product is taken in 64 bits so that large sides cannot overflow int.
    return !source.IsNull() && int64_t { source.Width() } * source.Height() <= kMaxPixels;
}

} // namespace kavet
