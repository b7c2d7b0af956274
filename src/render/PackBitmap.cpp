#include "render/PackBitmap.h"

#include "render/Surface.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavet {

namespace {

// A channel value v lights its plane when (v > limit) != invert.
struct Threshold {
    uint8_t limit = 1;
    bool invert = false;
};

Threshold ThresholdFor(const PackFormat& format)
{
    const bool picture = format.kind == 4 || format.kind == 8;
    return { static_cast<uint8_t>(picture ? 128 : 1), picture && format.invert };
}

constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 0;
constexpr std::array<int, 3> kPlaneShifts = { kRedShift, kGreenShift, kBlueShift };

// Sixteen pixels at a time. A "lane" holds one channel of the 16 pixels in
// mask order: byte i of the lane is pixel 7 - i for i < 8 and 23 - i after,
// so a mask of the lane's bytes (byte i in bit i) yields two packed bytes
// whose first pixel sits in bit 7.
#if defined(__SSE2__)
struct Pixels16 {
    __m128i quad[4];
};
using Lane = __m128i;

inline Pixels16 Load16(const uint32_t* p)
{
    auto reversed = [](const uint32_t* q) {
        return _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _MM_SHUFFLE(0, 1, 2, 3));
    };
    return { { reversed(p + 4), reversed(p), reversed(p + 12), reversed(p + 8) } };
}

inline Lane ChannelLane(const Pixels16& px, int shift)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i s = _mm_cvtsi32_si128(shift);
    auto channel = [&](int i) { return _mm_and_si128(_mm_srl_epi32(px.quad[i], s), low); };
    const __m128i first = _mm_packs_epi32(channel(0), channel(1));
    const __m128i second = _mm_packs_epi32(channel(2), channel(3));
    return _mm_packus_epi16(first, second);
}

inline unsigned LitMask(Lane lane, Threshold t)
{
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(t.limit ^ 0x80));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_xor_si128(lane, bias), limit)));
    return t.invert ? mask ^ 0xFFFFu : mask;
}

inline unsigned BitMask(Lane lane, int bit)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_sll_epi16(lane, _mm_cvtsi32_si128(7 - bit))));
}
#else
struct Pixels16 {
    const uint32_t* p;
};
using Lane = std::array<uint8_t, 16>;

inline Pixels16 Load16(const uint32_t* p) { return { p }; }

inline Lane ChannelLane(const Pixels16& px, int shift)
{
    Lane lane;
    for (int i = 0; i < 16; ++i) {
        lane[i] = static_cast<uint8_t>(px.p[i < 8 ? 7 - i : 23 - i] >> shift);
    }
    return lane;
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
#endif

// The last, partial group of 16 pixels, padded with black.
std::array<uint32_t, 16> PaddedTail(const uint32_t* p, int count)
{
    std::array<uint32_t, 16> tail {};
    std::copy(p, p + count, tail.begin());
    return tail;
}

int PackPlanes(const uint32_t* pixels, int width, int height, const PackFormat& format, std::vector<uint8_t>& out,
    int allPlanes)
{
    const int64_t count = static_cast<int64_t>(width) * height;
    const size_t planeSize = static_cast<size_t>(count / 8);
    const int colors = std::clamp(format.colors, 0, 2);
    const int planes = (colors == 0 || allPlanes == 0) ? 1 : colors + 1;
    const Threshold threshold = ThresholdFor(format);
    out.assign(planeSize * planes, 0);

    auto packGroup = [&](const uint32_t* p, size_t byteIndex, size_t bytes) {
        const Pixels16 px = Load16(p);
        for (int plane = 0; plane < planes; ++plane) {
            const unsigned mask = LitMask(ChannelLane(px, kPlaneShifts[plane]), threshold);
            uint8_t* dst = out.data() + plane * planeSize + byteIndex;
            dst[0] = static_cast<uint8_t>(mask);
            if (bytes > 1) {
                dst[1] = static_cast<uint8_t>(mask >> 8);
            }
        }
    };
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        packGroup(pixels + i, static_cast<size_t>(i / 8), 2);
    }
    if (count - i >= 8) {
        const auto tail = PaddedTail(pixels + i, static_cast<int>(count - i));
        packGroup(tail.data(), static_cast<size_t>(i / 8), 1);
    }

    // Pages side by side in the planes: red page 0, green page 0, ..., red page 1, ...
    const bool whole = IsMovingEffect(format.effect) || format.kind >= 6;
    const int pages = format.pageHeight > 0 ? height / format.pageHeight : 1;
    if (planes > 1 && !whole && pages > 1) {
        const size_t pageBytes = planeSize / pages;
        std::vector<uint8_t> joined;
        joined.reserve(pageBytes * pages * planes);
        for (int page = 0; page < pages; ++page) {
            for (int plane = 0; plane < planes; ++plane) {
                const uint8_t* from = out.data() + plane * planeSize + page * pageBytes;
                joined.insert(joined.end(), from, from + pageBytes);
            }
        }
        out.swap(joined);
    }
    return static_cast<int>(out.size());
}

// Appends bits to a byte buffer of known size, carrying a partial byte.
class BitWriter {
public:
    explicit BitWriter(uint8_t* into)
        : p_(into)
    {
    }
    void PutByte(uint8_t byte)
    {
        if (pending_ == 0) {
            *p_++ = byte;
            return;
        }
        acc_ = (acc_ << 8) | byte;
        *p_++ = static_cast<uint8_t>(acc_ >> pending_);
        acc_ &= (1u << pending_) - 1;
    }
    // The `count` (< 8) high bits of `byte`.
    void PutHighBits(uint8_t byte, int count)
    {
        acc_ = (acc_ << count) | (static_cast<uint32_t>(byte) >> (8 - count));
        pending_ += count;
        if (pending_ >= 8) {
            pending_ -= 8;
            *p_++ = static_cast<uint8_t>(acc_ >> pending_);
            acc_ &= (1u << pending_) - 1;
        }
    }

private:
    uint8_t* p_;
    uint32_t acc_ = 0;
    int pending_ = 0;
};

int PackGreyLevels(const uint32_t* pixels, int width, int height, const PackFormat& format, std::vector<uint8_t>& out)
{
    const bool onePage = IsMovingEffect(format.effect) || format.effect >= 25 || format.pageHeight <= 0;
    const int pageRows = onePage ? height : format.pageHeight;
    const int pages = onePage ? 1 : height / format.pageHeight;
    const int64_t pagePixels = static_cast<int64_t>(width) * pageRows;
    out.assign(static_cast<size_t>(pages * 24 * pagePixels / 8), 0);
    if (pages == 0 || pagePixels == 0) {
        return 0;
    }
    const size_t groups = static_cast<size_t>((pagePixels + 15) / 16);
    struct StoredLane {
        Lane lane;
    };
    std::array<std::vector<StoredLane>, 3> lanes;
    for (auto& lane : lanes) {
        lane.resize(groups);
    }
    BitWriter writer(out.data());
    for (int page = 0; page < pages; ++page) {
        const uint32_t* base = pixels + page * pagePixels;
        for (size_t g = 0; g < groups; ++g) {
            const int64_t first = static_cast<int64_t>(g) * 16;
            std::array<uint32_t, 16> tail;
            const uint32_t* p = base + first;
            if (first + 16 > pagePixels) {
                tail = PaddedTail(p, static_cast<int>(pagePixels - first));
                p = tail.data();
            }
            const Pixels16 px = Load16(p);
            for (int c = 0; c < 3; ++c) {
                lanes[c][g].lane = ChannelLane(px, kPlaneShifts[c]);
            }
        }
        // 24 planes: red bit 7 to bit 0, green, blue; the writer carries bits across planes.
        const int64_t fullBytes = pagePixels / 8;
        const int restBits = static_cast<int>(pagePixels % 8);
        for (int c = 0; c < 3; ++c) {
            for (int bit = 7; bit >= 0; --bit) {
                int64_t written = 0;
                for (size_t g = 0; g < groups; ++g) {
                    const unsigned mask = BitMask(lanes[c][g].lane, bit);
                    for (int half = 0; half < 2 && written < fullBytes; ++half, ++written) {
                        writer.PutByte(static_cast<uint8_t>(mask >> (8 * half)));
                    }
                    if (written == fullBytes && restBits > 0 && g + 1 == groups) {
                        writer.PutHighBits(static_cast<uint8_t>(mask >> (8 * (fullBytes % 2))), restBits);
                    }
                }
            }
        }
    }
    return static_cast<int>(out.size());
}

int PackSubPixels(const uint32_t* pixels, int width, int height, const PackFormat& format, std::vector<uint8_t>& out)
{
    const Threshold t = ThresholdFor(format);
    std::array<uint8_t, 256> lit;
    for (int v = 0; v < 256; ++v) {
        lit[v] = (v > t.limit) != t.invert ? 1 : 0;
    }
    const size_t rowBytes = (static_cast<size_t>(2) * width + 7) / 8;
    out.assign(rowBytes * 2 * height, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* top = out.data() + rowBytes * 2 * y;
        uint8_t* bottom = top + rowBytes;
        const uint32_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const int r = lit[(p >> kRedShift) & 0xFF];
            const int g = lit[(p >> kGreenShift) & 0xFF];
            const int b = lit[(p >> kBlueShift) & 0xFF];
            const int shift = 6 - ((2 * x) & 7);
            top[x / 4] |= static_cast<uint8_t>(((r << 1) | g) << shift);
            bottom[x / 4] |= static_cast<uint8_t>(((b << 1) | r) << shift);
        }
    }
    return static_cast<int>(out.size());
}

} // namespace

int PackPixels(const uint32_t* pixels, int width, int height, const PackFormat& format, std::vector<uint8_t>& out,
    int allPlanes)
{
    out.clear();
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    switch (format.scanMode) {
    case kSubPixelScanMode:
        return PackSubPixels(pixels, width, height, format, out);
    case kGreyLevelScanMode:
        return PackGreyLevels(pixels, width, height, format, out);
    default:
        return PackPlanes(pixels, width, height, format, out, allPlanes);
    }
}

int PackBitmap(const CSurface& bitmap, const PackFormat& format, std::vector<uint8_t>& out, int allPlanes)
{
    if (bitmap.IsNull()) {
        out.clear();
        return 0;
    }
    return PackPixels(bitmap.Pixels(), bitmap.Width(), bitmap.Height(), format, out, allPlanes);
}

} // namespace kavet
