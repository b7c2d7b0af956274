/*
 * Maps colour indices to RGB values under a screen's colour model and supplies the pseudo-random
 * colours that drawings use. ColorModel::Of reads the scan mode and "Pixels" setting of a screen,
 * and ColorFromIndex applies them to a lookup in the colour table. CharacterColors decides once,
 * at construction, between a fixed colour, a random table index or a random RGB value, and then
 * hands out one colour per Next call. FastRandom::Ahead jumps the xorshift state forward by any
 * number of draws using precomputed matrix powers.
 */
#include "render/Color.h"

#include "model/CScreenInfo.h"
#include "model/ScanMode.h"

#include <array>
#include <chrono>

namespace kavet {

namespace {

constexpr std::array<Rgb, 7> kTable = { kRed, kGreen, kYellow, kBlue, 0xFF00FF, 0xFFFF00, kWhite };

} // namespace

ColorModel ColorModel::Of(const CScreenInfo& screen)
{
    return { screen.ScanMode, screen.Pixels };
}

Rgb PlainColorFromIndex(int index)
{
    // Indices outside 0 to 6, including the random index 7, fall back to red.
    return index >= 0 && index < static_cast<int>(kTable.size()) ? kTable[index] : kRed;
}

Rgb ColorFromIndex(int index, const ColorModel& model)
{
    if (scanmode::HasRgbColors(model.scanMode)) {
        // On RGB screens the index is itself the colour; only its low 24 bits are kept, and 0 maps
        // to red.
        return index == 0 ? kRed : static_cast<Rgb>(index) & 0xFFFFFF;
    }
    Rgb c = PlainColorFromIndex(index);
    // Only red and green are swapped; for example, index 1 gives red when "Pixels" is 1.
    if (model.pixels == 1 && (c == kRed || c == kGreen)) {
        return c == kRed ? kGreen : kRed;
    }
    return c;
}

namespace {

// A draw turns the state by a linear map over single bits (shifts and
// exclusive ors), so n draws are a 32 x 32 bit matrix: column i is where bit
// i of the state goes. Powers[k] is the matrix of 2^k draws.
using BitMatrix = std::array<uint32_t, 32>;

uint32_t Times(const BitMatrix& m, uint32_t v)
{
    uint32_t r = 0;
    for (int i = 0; i < 32; ++i) {
        // The mask is all ones when bit i of v is set, so r becomes the exclusive or of the
        // columns for the set bits: the product of the matrix and v over single bits.
        r ^= m[i] & (0u - ((v >> i) & 1u));
    }
    return r;
}

const std::array<BitMatrix, 64>& DrawPowers()
{
    static const std::array<BitMatrix, 64> powers = [] {
        std::array<BitMatrix, 64> p {};
        for (int i = 0; i < 32; ++i) {
            // Each column is one xorshift step applied to a state holding only bit i.
            uint32_t x = 1u << i;
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            p[0][i] = x;
        }
        for (size_t k = 1; k < p.size(); ++k) {
            for (int i = 0; i < 32; ++i) {
                // Squaring: column i of M*M is M applied to column i of M, so p[k] covers twice
                // the draws of p[k-1].
                p[k][i] = Times(p[k - 1], p[k - 1][i]);
            }
        }
        return p;
    }();
    return powers;
}

} // namespace

FastRandom FastRandom::Ahead(uint64_t draws) const
{
    FastRandom ahead = *this;
    // The draw count is split into powers of two; for example, 5 draws (binary 101) apply p[0] and
    // then p[2].
    for (int k = 0; draws != 0; ++k, draws >>= 1) {
        if (draws & 1) {
            ahead.state_ = Times(DrawPowers()[k], ahead.state_);
        }
    }
    return ahead;
}

uint32_t FastRandom::ClockSeed()
{
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The high half of the tick count is folded into the low half so that both affect the seed.
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

CharacterColors::CharacterColors(int color, bool randomColors, const ColorModel& model, uint32_t seed)
    : model_(model)
    , random_(seed)
{
    // `randomColors` overrides the colour index; index 7 gives random table colours only on
    // screens without RGB colours, and elsewhere it is taken as an RGB value.
    if (randomColors) {
        mode_ = Mode::AnyRgb;
    } else if (color == kRandomColorIndex && !scanmode::HasRgbColors(model.scanMode)) {
        mode_ = Mode::TableIndex;
    } else {
        mode_ = Mode::Fixed;
        fixed_ = ColorFromIndex(color, model);
    }
}

Rgb CharacterColors::Next()
{
    switch (mode_) {
    case Mode::TableIndex:
        // The draw modulo 7 picks table entries 0 to 6, which the model may still swap.
        return ColorFromIndex(static_cast<int>(random_.Next() % 7), model_);
    case Mode::AnyRgb: {
        // Each channel is 1 to 255, so a random character colour never has a zero channel.
        int r = static_cast<int>(random_.Next() % 255) + 1;
        int g = static_cast<int>(random_.Next() % 255) + 1;
        int b = static_cast<int>(random_.Next() % 255) + 1;
        return MakeRgb(r, g, b);
    }
    case Mode::Fixed:
        break;
    }
    return fixed_;
}

} // namespace kavet
