#pragma once

// Internal to the packers: the 16-pixel kernels. This header is compiled once
// per instruction set (the plain build and an SSSE3 build), so everything in
// it has internal linkage and only plain types cross between the builds.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__AVX2__) || defined(__AVX512BW__)
#include <immintrin.h>
#elif defined(__SSSE3__)
#include <tmmintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavet::pack {

// Full groups of 16 pixels into `planes` (1 to 3: red, green, blue) planes of
// `planeSize` bytes each, starting at byte 0 of every plane.
using PlaneKernel = void (*)(const uint32_t* pixels, int64_t groups, int planes, size_t planeSize,
    uint8_t limit, bool invert, uint8_t* out);
// `pixelCount` pixels into channel lanes, 16 bytes per group of 16 pixels,
// channel by channel (red lanes, then green, then blue, `groups` each).
using SplitKernel = void (*)(const uint32_t* pixels, int64_t pixelCount, size_t groups, uint8_t* lanes);

// The 24 bit planes of a page whose pixel count is a multiple of 16, from
// its channel lanes (see SplitKernel), 2 * groups bytes per plane.
using GreyKernel = void (*)(const uint8_t* lanes, size_t groups, uint8_t* out);

void PackPlaneGroupsSsse3(const uint32_t*, int64_t, int, size_t, uint8_t, bool, uint8_t*);
void SplitChannelsSsse3(const uint32_t*, int64_t, size_t, uint8_t*);
void GreyPlanesSsse3(const uint8_t*, size_t, uint8_t*);
void PackPlaneGroupsAvx2(const uint32_t*, int64_t, int, size_t, uint8_t, bool, uint8_t*);
void GreyPlanesAvx2(const uint8_t*, size_t, uint8_t*);
void PackPlaneGroupsAvx512(const uint32_t*, int64_t, int, size_t, uint8_t, bool, uint8_t*);
void GreyPlanesAvx512(const uint8_t*, size_t, uint8_t*);

namespace {

// A channel value v lights its plane when (v > limit) != invert.
struct Threshold {
    uint8_t limit = 1;
    bool invert = false;
};

// Sixteen pixels at a time. A "lane" holds one channel of the 16 pixels in
// mask order: byte i of the lane is pixel 7 - i for i < 8 and 23 - i after,
// so a mask of the lane's bytes (byte i in bit i) yields two packed bytes
// whose first pixel sits in bit 7.
#if defined(__SSE2__)
using Lane = __m128i;

struct Lanes {
    Lane lane[3]; // red, green, blue
};

// Splits 16 pixels into their red, green and blue lanes: each group of four
// pixels is reversed, then a byte transpose gathers the channels.
#if defined(__SSSE3__)
inline Lanes Split16(const uint32_t* p)
{
    // Per four pixels: red, green, blue and unused bytes, last pixel first.
    const __m128i gather = _mm_setr_epi8(14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0, 15, 11, 7, 3);
    auto load = [&](const uint32_t* q) {
        return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), gather);
    };
    const __m128i a = load(p), b = load(p + 4), c = load(p + 8), d = load(p + 12);
    const __m128i rg0 = _mm_unpacklo_epi32(b, a);
    const __m128i bx0 = _mm_unpackhi_epi32(b, a);
    const __m128i rg1 = _mm_unpacklo_epi32(d, c);
    const __m128i bx1 = _mm_unpackhi_epi32(d, c);
    return { { _mm_unpacklo_epi64(rg0, rg1), _mm_unpackhi_epi64(rg0, rg1), _mm_unpacklo_epi64(bx0, bx1) } };
}
#else
inline Lanes Split16(const uint32_t* p)
{
    auto reversed = [](const uint32_t* q) {
        return _mm_shuffle_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _MM_SHUFFLE(0, 1, 2, 3));
    };
    // Eight pixels (later four first) -> blue|green bytes and red|unused bytes.
    auto transpose = [](__m128i later, __m128i first, __m128i& blueGreen, __m128i& redRest) {
        const __m128i t0 = _mm_unpacklo_epi8(later, first);
        const __m128i t1 = _mm_unpackhi_epi8(later, first);
        const __m128i u0 = _mm_unpacklo_epi8(t0, t1);
        const __m128i u1 = _mm_unpackhi_epi8(t0, t1);
        blueGreen = _mm_unpacklo_epi8(u0, u1);
        redRest = _mm_unpackhi_epi8(u0, u1);
    };
    __m128i bg0, ra0, bg1, ra1;
    transpose(reversed(p + 4), reversed(p), bg0, ra0);
    transpose(reversed(p + 12), reversed(p + 8), bg1, ra1);
    return { { _mm_unpacklo_epi64(ra0, ra1), _mm_unpackhi_epi64(bg0, bg1), _mm_unpacklo_epi64(bg0, bg1) } };
}
#endif

// v > limit exactly when a saturating add or subtract moves v to 128 or more.
inline unsigned LitMask(Lane lane, Threshold t)
{
    const __m128i moved = t.limit < 128
        ? _mm_adds_epu8(lane, _mm_set1_epi8(static_cast<char>(127 - t.limit)))
        : _mm_subs_epu8(lane, _mm_set1_epi8(static_cast<char>(t.limit - 127)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(moved));
    return t.invert ? mask ^ 0xFFFFu : mask;
}

inline Lane LoadLane(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// Bit 7 of every byte.
inline unsigned TopBits(Lane lane)
{
    return static_cast<unsigned>(_mm_movemask_epi8(lane));
}
// Every byte shifted left by one.
inline Lane Doubled(Lane lane)
{
    return _mm_add_epi8(lane, lane);
}

// Bit `bit` of every byte.
inline unsigned BitMask(Lane lane, int bit)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_sll_epi16(lane, _mm_cvtsi32_si128(7 - bit))));
}
#else
using Lane = std::array<uint8_t, 16>;

struct Lanes {
    Lane lane[3]; // red, green, blue
};

inline Lanes Split16(const uint32_t* p)
{
    Lanes lanes;
    for (int i = 0; i < 16; ++i) {
        const uint32_t px = p[i < 8 ? 7 - i : 23 - i];
        lanes.lane[0][i] = static_cast<uint8_t>(px >> 16);
        lanes.lane[1][i] = static_cast<uint8_t>(px >> 8);
        lanes.lane[2][i] = static_cast<uint8_t>(px);
    }
    return lanes;
}

inline unsigned LitMask(const Lane& lane, Threshold t)
{
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i) {
        mask |= static_cast<unsigned>((lane[i] > t.limit) != t.invert) << i;
    }
    return mask;
}

inline unsigned BitMask(const Lane& lane, int bit)
{
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i) {
        mask |= static_cast<unsigned>((lane[i] >> bit) & 1) << i;
    }
    return mask;
}

inline Lane LoadLane(const uint8_t* p)
{
    Lane lane;
    std::memcpy(lane.data(), p, 16);
    return lane;
}

inline unsigned TopBits(const Lane& lane)
{
    return BitMask(lane, 7);
}

inline Lane Doubled(Lane lane)
{
    for (uint8_t& v : lane) {
        v = static_cast<uint8_t>(v << 1);
    }
    return lane;
}
#endif

// The low byte of `mask` first.
inline void Store2(uint8_t* dst, unsigned mask)
{
    if constexpr (std::endian::native == std::endian::little) {
        const uint16_t both = static_cast<uint16_t>(mask);
        std::memcpy(dst, &both, 2);
    } else {
        dst[0] = static_cast<uint8_t>(mask);
        dst[1] = static_cast<uint8_t>(mask >> 8);
    }
}

// The low 16 bits of `mask` as Store2, then the high 16 bits.
inline void Store4(uint8_t* dst, uint32_t mask)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, &mask, 4);
    } else {
        Store2(dst, mask & 0xFFFFu);
        Store2(dst + 2, mask >> 16);
    }
}

// The last, partial group of 16 pixels, padded with black.
std::array<uint32_t, 16> PaddedTail(const uint32_t* p, int count)
{
    std::array<uint32_t, 16> tail {};
    std::copy(p, p + count, tail.begin());
    return tail;
}

#if defined(__AVX512BW__)
// The low 32 bits of `mask` as Store4, then the high 32 bits.
inline void Store8(uint8_t* dst, uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, &mask, 8);
    } else {
        Store4(dst, static_cast<uint32_t>(mask));
        Store4(dst + 4, static_cast<uint32_t>(mask >> 32));
    }
}

// Sixteen pixels per register: a byte shuffle gathers each four pixels' red,
// green, blue and unused bytes (last pixel first), so that every 32-bit word
// holds one channel of four pixels.
inline __m512i Gathered(const uint32_t* pixels)
{
    const __m512i gather = _mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_setr_epi8(14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0, 15, 11, 7, 3));
    return _mm512_shuffle_epi8(_mm512_loadu_si512(pixels), gather);
}

// Four groups of sixteen pixels at a time into `Planes` plane masks: two
// two-register word moves put the red and green (and the blue) words of two
// groups side by side in mask order, one move of 16-byte blocks joins the
// four groups of a channel, and one comparison gives 64 bits of a plane,
// stored at once. Remaining groups take one register each.
template<int Planes>
inline void PackPlaneGroupsFor(
    const uint32_t* pixels, int64_t groups, size_t planeSize, Threshold threshold, uint8_t* out)
{
    // Words of the channels of sixteen pixels in mask order (see Lane):
    // red 4, 0, 12, 8; green 5, 1, 13, 9; blue 6, 2, 14, 10.
    const __m512i order = _mm512_setr_epi32(4, 0, 12, 8, 5, 1, 13, 9, 6, 2, 14, 10, 7, 3, 15, 11);
    // Red and green of a first group (words 0-15), then of a second (16-31).
    const __m512i redGreen = _mm512_setr_epi32(4, 0, 12, 8, 5, 1, 13, 9, 20, 16, 28, 24, 21, 17, 29, 25);
    // Blue of a first group, then of a second (the upper half is unused).
    const __m512i blue = _mm512_setr_epi32(6, 2, 14, 10, 22, 18, 30, 26, 6, 2, 14, 10, 22, 18, 30, 26);
    const __m512i limit = _mm512_set1_epi8(static_cast<char>(threshold.limit));
    const uint64_t flip = threshold.invert ? ~uint64_t { 0 } : 0;
    auto lit = [&](__m512i channels) { return _mm512_cmpgt_epu8_mask(channels, limit) ^ flip; };
    int64_t g = 0;
    for (; g + 4 <= groups; g += 4) {
        const uint32_t* p = pixels + 16 * g;
        const __m512i a = Gathered(p), b = Gathered(p + 16), c = Gathered(p + 32), d = Gathered(p + 48);
        // Blocks: red and green of group 0, of group 1 (then 2 and 3).
        const __m512i rg01 = _mm512_permutex2var_epi32(a, redGreen, b);
        const __m512i rg23 = _mm512_permutex2var_epi32(c, redGreen, d);
        uint8_t* at = out + 2 * g;
        Store8(at, lit(_mm512_maskz_shuffle_i64x2(0xFF, rg01, rg23, _MM_SHUFFLE(2, 0, 2, 0))));
        if constexpr (Planes >= 2) {
            Store8(
                at + planeSize, lit(_mm512_maskz_shuffle_i64x2(0xFF, rg01, rg23, _MM_SHUFFLE(3, 1, 3, 1))));
        }
        if constexpr (Planes == 3) {
            const __m512i b01 = _mm512_permutex2var_epi32(a, blue, b);
            const __m512i b23 = _mm512_permutex2var_epi32(c, blue, d);
            Store8(
                at + 2 * planeSize, lit(_mm512_maskz_shuffle_i64x2(0xFF, b01, b23, _MM_SHUFFLE(1, 0, 1, 0))));
        }
    }
    for (; g < groups; ++g) {
        // Bits 0-15: red of the sixteen pixels, 16-31 green, 32-47 blue.
        const uint64_t bits = lit(_mm512_maskz_permutexvar_epi32(0xFFFF, order, Gathered(pixels + 16 * g)));
        uint8_t* at = out + 2 * g;
        Store2(at, static_cast<unsigned>(bits & 0xFFFFu));
        if constexpr (Planes >= 2) {
            Store2(at + planeSize, static_cast<unsigned>(bits >> 16 & 0xFFFFu));
        }
        if constexpr (Planes == 3) {
            Store2(at + 2 * planeSize, static_cast<unsigned>(bits >> 32 & 0xFFFFu));
        }
    }
}
#elif defined(__AVX2__)
// A lit mask of 32 channel bytes (see LitMask).
inline unsigned LitMask32(__m256i lanes, Threshold t)
{
    const __m256i moved = t.limit < 128
        ? _mm256_adds_epu8(lanes, _mm256_set1_epi8(static_cast<char>(127 - t.limit)))
        : _mm256_subs_epu8(lanes, _mm256_set1_epi8(static_cast<char>(t.limit - 127)));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(moved));
    return t.invert ? ~mask : mask;
}

// Sixteen pixels into `Planes` plane masks, eight pixels per register: a
// byte shuffle gathers each four pixels' red, green, blue and unused bytes
// (last pixel first), one cross-lane move interleaves the two fours, and one
// mask yields a byte of every plane.
template<int Planes>
inline void PackPlaneGroupsFor(
    const uint32_t* pixels, int64_t groups, size_t planeSize, Threshold threshold, uint8_t* out)
{
    const __m256i gather = _mm256_setr_epi8(14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0, 15, 11, 7, 3, 14, 10, 6,
        2, 13, 9, 5, 1, 12, 8, 4, 0, 15, 11, 7, 3);
    const __m256i interleave = _mm256_setr_epi32(4, 0, 5, 1, 6, 2, 7, 3);
    auto interleaved = [&](const uint32_t* q) {
        // Bytes 0-7: red of the eight pixels, 8-15 green, 16-23 blue.
        return _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), gather), interleave);
    };
    for (int64_t g = 0; g < groups; ++g) {
        const uint32_t* p = pixels + 16 * g;
        const __m256i low = interleaved(p); // pixels 0-7
        const __m256i high = interleaved(p + 8); // pixels 8-15
        // Red of all sixteen pixels in bits 0-15, blue in 16-31.
        const unsigned redBlue = LitMask32(_mm256_unpacklo_epi64(low, high), threshold);
        uint8_t* at = out + 2 * g;
        Store2(at, redBlue & 0xFFFFu);
        if constexpr (Planes >= 2) {
            Store2(at + planeSize, LitMask32(_mm256_unpackhi_epi64(low, high), threshold) & 0xFFFFu);
        }
        if constexpr (Planes == 3) {
            Store2(at + 2 * planeSize, redBlue >> 16);
        }
    }
}
#elif defined(__SSSE3__)
// Sixteen pixels into `Planes` plane masks with four byte shuffles and four
// interleaves: each shuffled register holds four pixels' red, green, blue
// and unused bytes (last pixel first); interleaving the registers two by two
// gives the red and green bytes of eight pixels side by side (and blue and
// unused), so one mask yields a byte of two planes.
template<int Planes>
inline void PackPlaneGroupsFor(
    const uint32_t* pixels, int64_t groups, size_t planeSize, Threshold threshold, uint8_t* out)
{
    const __m128i gather = _mm_setr_epi8(14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0, 15, 11, 7, 3);
    auto load = [&](const uint32_t* q) {
        return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), gather);
    };
    for (int64_t g = 0; g < groups; ++g) {
        const uint32_t* p = pixels + 16 * g;
        const __m128i a = load(p), b = load(p + 4), c = load(p + 8), d = load(p + 12);
        const unsigned low = LitMask(_mm_unpacklo_epi32(b, a), threshold); // red, green of pixels 0-7
        const unsigned high = LitMask(_mm_unpacklo_epi32(d, c), threshold); // of pixels 8-15
        uint8_t* at = out + 2 * g;
        Store2(at, (low & 0xFFu) | (high << 8));
        if constexpr (Planes >= 2) {
            Store2(at + planeSize, (low >> 8) | (high & 0xFF00u));
        }
        if constexpr (Planes == 3) {
            const unsigned blueLow = LitMask(_mm_unpackhi_epi32(b, a), threshold);
            const unsigned blueHigh = LitMask(_mm_unpackhi_epi32(d, c), threshold);
            Store2(at + 2 * planeSize, (blueLow & 0xFFu) | (blueHigh << 8));
        }
    }
}
#else
template<int Planes>
inline void PackPlaneGroupsFor(
    const uint32_t* pixels, int64_t groups, size_t planeSize, Threshold threshold, uint8_t* out)
{
    for (int64_t g = 0; g < groups; ++g) {
        const Lanes lanes = Split16(pixels + 16 * g);
        for (int plane = 0; plane < Planes; ++plane) {
            Store2(out + plane * planeSize + 2 * g, LitMask(lanes.lane[plane], threshold));
        }
    }
}
#endif

inline void PackPlaneGroupsImpl(const uint32_t* pixels, int64_t groups, int planes, size_t planeSize,
    uint8_t limit, bool invert, uint8_t* out)
{
    const Threshold threshold { limit, invert };
    switch (planes) {
    case 1:
        return PackPlaneGroupsFor<1>(pixels, groups, planeSize, threshold, out);
    case 2:
        return PackPlaneGroupsFor<2>(pixels, groups, planeSize, threshold, out);
    default:
        return PackPlaneGroupsFor<3>(pixels, groups, planeSize, threshold, out);
    }
}

inline void SplitChannelsImpl(const uint32_t* pixels, int64_t pixelCount, size_t groups, uint8_t* lanes)
{
    for (size_t g = 0; g < groups; ++g) {
        const int64_t first = static_cast<int64_t>(g) * 16;
        Lanes split;
        if (first + 16 <= pixelCount) {
            split = Split16(pixels + first);
        } else {
            const auto tail = PaddedTail(pixels + first, static_cast<int>(pixelCount - first));
            split = Split16(tail.data());
        }
        for (int c = 0; c < 3; ++c) {
            std::memcpy(lanes + 16 * (c * groups + g), &split.lane[c], 16);
        }
    }
}

inline unsigned LaneBitMask(const uint8_t* lane, int bit)
{
    return BitMask(LoadLane(lane), bit);
}

// The 24 planes of a page whose pixel count is a multiple of 16, from its
// lanes; with 512-bit registers all eight planes of a channel in one pass,
// else four bit planes per pass over a channel's lanes.
inline void GreyPlanesAligned(const uint8_t* lanes, size_t groups, uint8_t* out)
{
    const size_t planeBytes = 2 * groups;
    for (int c = 0; c < 3; ++c) {
        const uint8_t* channel = lanes + 16 * c * groups;
        size_t done = 0; // groups whose eight planes are written
#if defined(__AVX512BW__)
        // Four groups at a time: one mask holds the four groups' bytes in order.
        for (; done + 4 <= groups; done += 4) {
            __m512i bits = _mm512_loadu_si512(channel + 16 * done);
            uint8_t* dst = out + 8 * c * planeBytes + 2 * done;
            for (int k = 0; k < 8; ++k) {
                Store8(dst + k * planeBytes, _mm512_movepi8_mask(bits));
                bits = _mm512_add_epi8(bits, bits);
            }
        }
#endif
        for (int first = 0; first < 8; first += 4) { // bit 7 - first is the pass's first plane
            uint8_t* dst = out + (8 * c + first) * planeBytes;
            size_t g = done;
#if defined(__AVX2__)
            // Two groups at a time: one mask holds both groups' bytes in order.
            for (; g + 2 <= groups; g += 2) {
                __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(channel + 16 * g));
                for (int i = 0; i < first; ++i) {
                    bits = _mm256_add_epi8(bits, bits);
                }
                for (int k = 0; k < 4; ++k) {
                    Store4(dst + k * planeBytes + 2 * g, static_cast<uint32_t>(_mm256_movemask_epi8(bits)));
                    bits = _mm256_add_epi8(bits, bits);
                }
            }
#endif
            for (; g < groups; ++g) {
                Lane bits = LoadLane(channel + 16 * g);
                for (int i = 0; i < first; ++i) {
                    bits = Doubled(bits);
                }
                for (int k = 0; k < 4; ++k) {
                    Store2(dst + k * planeBytes + 2 * g, TopBits(bits));
                    bits = Doubled(bits);
                }
            }
        }
    }
}

} // namespace
} // namespace kavet::pack
