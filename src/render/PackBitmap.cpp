/*
 * Packs 32-bit pixels into one of three byte layouts, chosen by the scan mode: thresholded bit
 * planes per colour, 24 grey-level planes per page, or two-bit sub-pixel pairs on doubled rows.
 * PackBitmap and PackPixels dispatch to the right packer. PackedSize gives the byte count a packer
 * would produce, without packing. The heavy loops go through a process-wide kernel table. That
 * table is picked on first use for the best instruction set the processor reports, and
 * UsePackKernels can replace it.
 */
#include "render/PackBitmap.h"

#include "model/ItemKind.h"
#include "model/ScanMode.h"
#include "render/PackKernels.h"
#include "render/Surface.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kavet {

namespace {

using pack::Threshold;

// Channel positions within a pixel: red in bits 16-23, green 8-15, blue 0-7.
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 0;

void PackPlaneGroupsBase(const uint32_t* pixels, int64_t groups, int planes, size_t planeSize, uint8_t limit,
    bool invert, uint8_t* out)
{
    pack::PackPlaneGroupsImpl(pixels, groups, planes, planeSize, limit, invert, out);
}

void SplitChannelsBase(const uint32_t* pixels, int64_t pixelCount, size_t groups, uint8_t* lanes)
{
    pack::SplitChannelsImpl(pixels, pixelCount, groups, lanes);
}

void GreyPlanesBase(const uint8_t* lanes, size_t groups, uint8_t* out)
{
    pack::GreyPlanesAligned(lanes, groups, out);
}

// The kernels of one instruction set.
struct Kernels {
    pack::PlaneKernel planes = PackPlaneGroupsBase;
    pack::SplitKernel split = SplitChannelsBase;
    pack::GreyKernel grey = GreyPlanesBase;
};

// The kernels of `wanted`, or of the best set below it that this processor
// has.
Kernels KernelsUpTo(PackKernelSet wanted)
{
    // The portable kernels are the fallback. Each later block overrides the earlier ones, so the
    // highest set that is both wanted and reported by the processor wins. AVX2 and AVX-512 replace
    // only the plane and grey kernels, keeping the SSSE3 channel split.
    Kernels k;
#if defined(KAVET_PACK_SSSE3)
    if (wanted >= PackKernelSet::Ssse3 && __builtin_cpu_supports("ssse3")) {
        k.planes = pack::PackPlaneGroupsSsse3;
        k.split = pack::SplitChannelsSsse3;
        k.grey = pack::GreyPlanesSsse3;
    }
    if (wanted >= PackKernelSet::Avx2 && __builtin_cpu_supports("avx2")) {
        k.planes = pack::PackPlaneGroupsAvx2;
        k.grey = pack::GreyPlanesAvx2;
    }
    if (wanted >= PackKernelSet::Avx512 && __builtin_cpu_supports("avx512f")
        && __builtin_cpu_supports("avx512bw")) {
        k.planes = pack::PackPlaneGroupsAvx512;
        k.grey = pack::GreyPlanesAvx512;
    }
#else
    (void)wanted;
#endif
    return k;
}

Kernels& KernelsForCpu()
{
    // Chosen once, on the first call; UsePackKernels assigns over this same object.
    static Kernels kernels = KernelsUpTo(PackKernelSet::Best);
    return kernels;
}

Threshold ThresholdFor(const PackFormat& format)
{
    const bool picture = KindTraits(format.kind).thresholdPacking;
    // Kinds with threshold packing cut at 128 and may invert; every other kind uses limit 1 and
    // never inverts.
    return { static_cast<uint8_t>(picture ? 128 : 1), picture && format.invert };
}

int PackPlanes(const uint32_t* pixels, int width, int height, const PackFormat& format,
    std::vector<uint8_t>& out, int allPlanes)
{
    const int64_t count = static_cast<int64_t>(width) * height;
    const size_t planeSize = static_cast<size_t>(count / 8);
    const int colors = std::clamp(format.colors, 0, 2);
    // Colour counts are clamped to 0..2. A monochrome format or allPlanes == 0 packs one plane;
    // otherwise colors+1 planes are packed. planeSize drops any pixels past the last whole byte.
    const int planes = (colors == 0 || allPlanes == 0) ? 1 : colors + 1;
    const Threshold threshold = ThresholdFor(format);
    out.resize(planeSize * planes); // every byte is written below

    // Pages side by side in the planes: red page 0, green page 0, ..., red page 1, ...
    const bool whole = IsMovingEffect(format.effect) || KindTraits(format.kind).packsWhole;
    const int pages = format.pageHeight > 0 ? height / format.pageHeight : 1;
    const bool paged = planes > 1 && !whole && pages > 1;
    const int64_t pagePixels = paged ? static_cast<int64_t>(width) * format.pageHeight : 0;
    // For example, w=64, pageHeight=16, 2 pages, 3 planes gives 1024 pixels and 128 bytes a page,
    // so page 1's planes start at byte 384.
    if (paged && pages * format.pageHeight == height && pagePixels % 16 == 0) {
        // Whole pages of whole groups: each page's planes go straight to their places.
        const size_t pageBytes = static_cast<size_t>(pagePixels / 8);
        for (int page = 0; page < pages; ++page) {
            KernelsForCpu().planes(pixels + page * pagePixels, pagePixels / 16, planes, pageBytes,
                threshold.limit, threshold.invert, out.data() + page * planes * pageBytes);
        }
        return static_cast<int>(out.size());
    }

    // Each group of 16 pixels gives two bytes per plane.
    const int64_t groups = count / 16;
    KernelsForCpu().planes(pixels, groups, planes, planeSize, threshold.limit, threshold.invert, out.data());
    // A tail of 8 to 15 pixels holds one more whole byte; a shorter tail is dropped, matching
    // planeSize. The tail is padded to a full group, packed by the portable kernel, and the first
    // of its two bytes per plane is kept.
    if (count - groups * 16 >= 8) {
        // One more whole byte per plane from the last, partial group.
        const auto tail = pack::PaddedTail(pixels + groups * 16, static_cast<int>(count - groups * 16));
        uint8_t last[3 * 2];
        PackPlaneGroupsBase(tail.data(), 1, planes, 2, threshold.limit, threshold.invert, last);
        for (int plane = 0; plane < planes; ++plane) {
            out[plane * planeSize + 2 * groups] = last[2 * plane];
        }
    }

    // The planes were written one after another and are regrouped here page by page. pageBytes is
    // floored, so when pages do not divide a plane its last bytes are dropped, as PackedSize
    // counts.
    if (paged) {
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
        // acc_ holds the pending bits in its low end. The new byte is appended, the top eight bits
        // go out, and the same number of pending bits stays behind.
        acc_ = (acc_ << 8) | byte;
        *p_++ = static_cast<uint8_t>(acc_ >> pending_);
        acc_ &= (1u << pending_) - 1;
    }
    // The `count` (< 8) high bits of `byte`.
    void PutHighBits(uint8_t byte, int count)
    {
        // Bits are appended below the pending ones, and a byte goes out once eight are pending.
        // For example, 3 pending plus 6 gives 9: one byte out, 1 bit kept.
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

// The channel lanes of one page, channel by channel; the last group is
// padded with black.
class PageLanes {
public:
    // groups_ rounds up to whole groups of 16 pixels. Each channel has 16 bytes per group, with
    // the channels one after another.
    explicit PageLanes(int64_t pagePixels)
        : pixels_(pagePixels)
        , groups_(static_cast<size_t>((pagePixels + 15) / 16))
        , bytes_(groups_ * 3 * 16)
    {
    }
    size_t Groups() const { return groups_; }
    const uint8_t* Data() const { return bytes_.data(); }
    void Load(const uint32_t* page) { KernelsForCpu().split(page, pixels_, groups_, bytes_.data()); }
    unsigned Mask(size_t group, int channel, int bit) const
    {
        return pack::LaneBitMask(bytes_.data() + 16 * (channel * groups_ + group), bit);
    }

private:
    int64_t pixels_;
    size_t groups_;
    std::vector<uint8_t> bytes_;
};

// 24 planes per page: red bit 7 to bit 0, then green, then blue. Pages whose
// pixel count is a multiple of 16 keep every plane byte-aligned; otherwise
// the writer carries bits from one plane (and page) to the next.
void PackGreyPages(const uint32_t* pixels, int64_t pagePixels, int pages, uint8_t* out)
{
    PageLanes lanes(pagePixels);
    const int64_t fullBytes = pagePixels / 8;
    const int restBits = static_cast<int>(pagePixels % 8);
    const bool aligned = pagePixels % 16 == 0;
    BitWriter writer(out);
    for (int page = 0; page < pages; ++page) {
        lanes.Load(pixels + page * pagePixels);
        if (aligned) {
            // Each aligned page goes through the grey kernel in one call, writing 24*fullBytes
            // bytes.
            KernelsForCpu().grey(lanes.Data(), lanes.Groups(), out + page * 24 * fullBytes);
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            for (int bit = 7; bit >= 0; --bit) {
                int64_t written = 0;
                for (size_t g = 0; g < lanes.Groups(); ++g) {
                    const unsigned mask = lanes.Mask(g, c, bit);
                    for (int half = 0; half < 2 && written < fullBytes; ++half, ++written) {
                        writer.PutByte(static_cast<uint8_t>(mask >> (8 * half)));
                    }
                    // The remaining restBits come from byte fullBytes of the plane, which sits in
                    // the last group's mask at half fullBytes%2. 20 pixels give two bytes from
                    // group 0 and four bits from half 0 of group 1; 12 pixels give one byte and
                    // four bits from half 1.
                    if (written == fullBytes && restBits > 0 && g + 1 == lanes.Groups()) {
                        writer.PutHighBits(static_cast<uint8_t>(mask >> (8 * (fullBytes % 2))), restBits);
                    }
                }
            }
        }
    }
}

int PackGreyLevels(
    const uint32_t* pixels, int width, int height, const PackFormat& format, std::vector<uint8_t>& out)
{
    // Moving effects, frame-drawn effects and formats without a page height pack as one page.
    // Otherwise, rows past the last whole page are left out.
    const bool onePage
        = IsMovingEffect(format.effect) || format.effect >= kFirstFrameEffect || format.pageHeight <= 0;
    const int pageRows = onePage ? height : format.pageHeight;
    const int pages = onePage ? 1 : height / format.pageHeight;
    const int64_t pagePixels = static_cast<int64_t>(width) * pageRows;
    out.assign(static_cast<size_t>(pages * 24 * pagePixels / 8), 0);
    if (pages == 0 || pagePixels == 0) {
        return 0;
    }
    PackGreyPages(pixels, pagePixels, pages, out.data());
    return static_cast<int>(out.size());
}

int PackSubPixels(
    const uint32_t* pixels, int width, int height, const PackFormat& format, std::vector<uint8_t>& out)
{
    const Threshold t = ThresholdFor(format);
    std::array<uint8_t, 256> lit;
    for (int v = 0; v < 256; ++v) {
        // A channel lights when it exceeds the limit, flipped when inverting; the table saves that
        // test for each pixel.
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
            // Four pixels per byte, the first in the top bits: x=5 gives shift 4. The top row
            // holds red then green; the bottom row holds blue then red.
            const int shift = 6 - ((2 * x) & 7);
            top[x / 4] |= static_cast<uint8_t>(((r << 1) | g) << shift);
            bottom[x / 4] |= static_cast<uint8_t>(((b << 1) | r) << shift);
        }
    }
    return static_cast<int>(out.size());
}

} // namespace

void UsePackKernels(PackKernelSet set)
{
    // Replaces the table for the whole process; the processor still caps the chosen set.
    KernelsForCpu() = KernelsUpTo(set);
}

size_t PackedSize(int width, int height, const PackFormat& format, int allPlanes)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Each case repeats its packer's sizing, so for non-null pixels the result equals what
    // PackPixels returns.
    switch (scanmode::PackingOf(format.scanMode)) {
    case scanmode::Packing::SubPixels:
        return (static_cast<size_t>(2) * width + 7) / 8 * 2 * height;
    case scanmode::Packing::GreyLevels: {
        const bool onePage
            = IsMovingEffect(format.effect) || format.effect >= kFirstFrameEffect || format.pageHeight <= 0;
        const int pages = onePage ? 1 : height / format.pageHeight;
        const int64_t pagePixels = static_cast<int64_t>(width) * (onePage ? height : format.pageHeight);
        return static_cast<size_t>(pages * 24 * pagePixels / 8);
    }
    default: {
        const size_t planeSize = static_cast<size_t>(static_cast<int64_t>(width) * height / 8);
        const int colors = std::clamp(format.colors, 0, 2);
        const size_t planes = (colors == 0 || allPlanes == 0) ? 1 : static_cast<size_t>(colors) + 1;
        const bool whole = IsMovingEffect(format.effect) || KindTraits(format.kind).packsWhole;
        const int pages = format.pageHeight > 0 ? height / format.pageHeight : 1;
        const bool paged = planes > 1 && !whole && pages > 1;
        // Pages that do not divide the planes evenly lose the rest of each plane.
        const size_t planeBytes = paged ? planeSize / static_cast<size_t>(pages) * pages : planeSize;
        return planeBytes * planes;
    }
    }
}

int PackPixels(const uint32_t* pixels, int width, int height, const PackFormat& format,
    std::vector<uint8_t>& out, int allPlanes)
{
    // out is emptied first, so it is empty whenever nothing is packed; the return value is out's
    // size.
    out.clear();
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    switch (scanmode::PackingOf(format.scanMode)) {
    case scanmode::Packing::SubPixels:
        return PackSubPixels(pixels, width, height, format, out);
    case scanmode::Packing::GreyLevels:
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
