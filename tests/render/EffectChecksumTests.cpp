// Every frame of the deterministic frame-drawn effects, pixel for pixel,
// against checksums taken from the frames as the effects have always drawn
// them: a faster routine must draw exactly the same pixels.

#include "render/EffectRenderer.h"
#include "render/MaskRuns.h"
#include "render/Surface.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace kavet {
namespace {

// Content with several colours and half-lit values, so masks, copies and
// averaging all show.
CSurface Content(int w, int h)
{
    const Rgb palette[] = { kBlack, kRed, kGreen, kYellow, MakeRgb(0x80, 0x10, 0xF0), kWhite };
    CSurface s(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s.SetPixel(x, y, palette[(7 * x + 13 * y + x * y / 5) % 6]);
        }
    }
    return s;
}

// FNV-1a over the pixels of every frame in the order GenerateData draws them.
uint64_t FramesChecksum(int w, int h, int code)
{
    const CSurface source = Content(w, h);
    CSurface target(w, h);
    EffectRenderer renderer;
    renderer.Setup(source, target, code, 0);
    const StepRange r = renderer.Range();
    uint64_t hash = 1469598103934665603ull;
    for (int s = r.start; r.increment > 0 ? s <= r.end : s >= r.end; s += r.increment) {
        renderer.RenderStep(0, s);
        const auto* bytes = reinterpret_cast<const uint8_t*>(target.Pixels());
        for (size_t i = 0; i < static_cast<size_t>(w) * h * 4; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    }
    return hash;
}

struct Area {
    int w;
    int h;
};

// Effects 27, 34 and 35 draw random stars and flakes and are left out.
constexpr Area kAreas[] = { { 96, 48 }, { 50, 34 } };
const std::map<int, std::array<uint64_t, 2>> kExpected = {
    { 25, { 0x6422e2c6b5eafdb1ull, 0x3f2a15efd3d0735cull } },
    { 26, { 0xb531a174a69907d9ull, 0xa716e8f8d037d00dull } },
    { 28, { 0x7684b8c5a8aa9d42ull, 0x4782ecf9b5ee8697ull } },
    { 29, { 0x5420d3b6137e3b03ull, 0xf969da53e353f066ull } },
    { 30, { 0x4dea66afa36baaeull, 0xef06776929bd6777ull } },
    { 31, { 0xd90faf2b2f68b93bull, 0xa9e82b0e5c690333ull } },
    { 32, { 0x842aaaf8431dd768ull, 0xbadbd9b0ef616d4aull } },
    { 33, { 0x588c045d6f03ac2full, 0xbc7adc40234fabeeull } },
    { 36, { 0xc6eaf374c120bc70ull, 0xa88b4270ba7ccc35ull } },
    { 37, { 0xdc8e611c1354afaaull, 0x67e38ff6f1372552ull } },
    { 38, { 0xd9a9f5d217a4d166ull, 0x7478376870d5e386ull } },
    { 39, { 0xb6a1b587b178fa4eull, 0xd2edfb7be0ca4370ull } },
    { 40, { 0x61e84df84091d4bcull, 0x7134938f9a0183b6ull } },
    { 41, { 0xba2f8188e73300e9ull, 0xa6b33730e7f6fc6full } },
    { 42, { 0x12001447e554a833ull, 0x1c093c21b6f8bdbdull } },
    { 43, { 0x1c32e523f2cf3ff8ull, 0x989a2f740d2edb81ull } },
    { 44, { 0x69b013f1419c5ad6ull, 0x70b8da496167252aull } },
    { 45, { 0xe8cd7b4063c226b0ull, 0x55a9ccdf9c2d23eull } },
    { 46, { 0x8ed987329d090848ull, 0x44f107f7530578ebull } },
    { 47, { 0xd1d0d6391aa59eaaull, 0x96b4cc17868392d5ull } },
    { 48, { 0x8304d40ae9f27d89ull, 0xc3427c217a996359ull } },
    { 49, { 0xa31d0175ab86cde6ull, 0xee6296d941a1913dull } },
    { 50, { 0x5e9d1fdd150bad2eull, 0x1d4f52ebd8691114ull } },
    { 51, { 0xbbbbeba9d0357556ull, 0x650e4301d3616458ull } },
    { 52, { 0x4dea66afa36baaeull, 0xef06776929bd6777ull } },
    { 53, { 0xd7c64b363f0b47d4ull, 0x678d74f6f26f0f77ull } },
    { 54, { 0x7e598ef2fa1a79efull, 0x84e5755e9b418b1bull } },
    { 55, { 0x9360984f1284a3eull, 0x7fe37da0aee488bfull } },
    { 56, { 0x393cf176dd86cd19ull, 0x1547fa58349e2625ull } },
    { 57, { 0x42b3b52b16a66972ull, 0xa481e2d74566213bull } },
    { 58, { 0x2824c43f31e996fcull, 0x75d3bfdc51bb0226ull } },
    { 59, { 0x34c61ee0c3c7df3bull, 0xd4b8d5fc33306e23ull } },
};

TEST(EffectFrames, EveryDeterministicEffectDrawsItsKnownPixels)
{
    for (int code = kFirstFrameEffect; code <= kLastEffect; ++code) {
        if (code == 27 || code == 34 || code == 35) {
            continue;
        }
        for (size_t a = 0; a < std::size(kAreas); ++a) {
            const uint64_t sum = FramesChecksum(kAreas[a].w, kAreas[a].h, code);
            const auto it = kExpected.find(code);
            if (it == kExpected.end()) {
                ADD_FAILURE() << "{ " << code << ", area " << a << ", 0x" << std::hex << sum << "ull },";
                continue;
            }
            EXPECT_EQ(sum, it->second[a]) << "effect " << code << " on " << kAreas[a].w << "x" << kAreas[a].h;
        }
    }
}

// The frames of every step, drawn three times over by one renderer: the
// second time the effects keep their masks, the third they apply them.
constexpr int kPasses = 3;
std::vector<std::vector<uint32_t>> FramesRepeated(const CSurface& source, int w, int h, int code)
{
    CSurface target(w, h);
    EffectRenderer renderer;
    renderer.Setup(source, target, code, 0);
    const StepRange r = renderer.Range();
    std::vector<std::vector<uint32_t>> frames;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int s = r.start; r.increment > 0 ? s <= r.end : s >= r.end; s += r.increment) {
            renderer.RenderStep(0, s);
            frames.emplace_back(target.Pixels(), target.Pixels() + static_cast<size_t>(w) * h);
        }
    }
    return frames;
}

TEST(EffectFrames, RepeatedStepsDrawTheirFirstPixels)
{
    struct Case {
        Area area;
        Area content;
    };
    // Content as large as the area, and smaller than it (the rest is black).
    for (Case c : { Case { { 96, 48 }, { 96, 48 } }, Case { { 50, 34 }, { 43, 29 } } }) {
        CSurface source = Content(c.content.w, c.content.h);
        // Pixels whose unused byte is not set, as written straight into a bitmap.
        for (int i = 0; i < c.content.w; i += 3) {
            source.Pixels()[i + c.content.w * (i % c.content.h)] &= 0x00FFFFFFu;
        }
        for (int code = kFirstFrameEffect; code <= kLastEffect; ++code) {
            if (code == 27 || code == 34 || code == 35) {
                continue;
            }
            const auto frames = FramesRepeated(source, c.area.w, c.area.h, code);
            const size_t steps = frames.size() / kPasses;
            for (size_t i = steps; i < frames.size(); ++i) {
                ASSERT_EQ(frames[i], frames[i % steps])
                    << "effect " << code << " step " << i % steps << " pass " << i / steps << " on "
                    << c.area.w << "x" << c.area.h;
            }
        }
    }
}

TEST(MaskRuns, OnlyWhiteAndBlackMasksAreKept)
{
    CSurface mask(9, 3);
    mask.FillRect({ 2, 1, 7, 2 }, kWhite);
    EXPECT_TRUE(MaskRuns::Of(mask).has_value());
    mask.SetPixel(4, 1, kRed);
    EXPECT_FALSE(MaskRuns::Of(mask).has_value());
}

} // namespace
} // namespace kavet
