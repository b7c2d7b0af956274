#pragma once

#include "model/Rgb.h"

#include <QRgb>
#include <cstdint>

namespace kavet {

class CScreenInfo;

// The colour index that asks for a random colour per character.
constexpr int kRandomColorIndex = 7;

constexpr int RedOf(Rgb c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Rgb c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Rgb c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr Rgb MakeRgb(int r, int g, int b)
{
    return static_cast<Rgb>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Conversions to and from the 32-bit pixel of a render surface.
constexpr QRgb ToPixel(Rgb c)
{
    return 0xFF000000u | (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
}
constexpr Rgb FromPixel(QRgb p)
{
    return MakeRgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The screen settings the colour model depends on.
struct ColorModel {
    int scanMode = 1;
    uint32_t pixels = 0; // 1 swaps red and green in the colour table

    static ColorModel Of(const CScreenInfo& screen);
};

// Index 0 to 6 of the colour table (red, green, yellow, blue, magenta, cyan,
// white), any other index being red; "Pixels" 1 swaps red and green. On scan
// mode 16 screens the value is an RGB value, 0 meaning red.
Rgb ColorFromIndex(int index, const ColorModel& model);

// The colour table without the "Pixels" swap, as stars and snow flakes use it.
Rgb PlainColorFromIndex(int index);

// A small, fast pseudo-random generator (xorshift32). Random colours, stars,
// snow flakes and the random effect draw from it.
class FastRandom {
public:
    explicit FastRandom(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { state_ = seed ? seed : 0x9E3779B9u; }
    uint32_t Next()
    {
        uint32_t x = state_;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state_ = x;
        return x >> 1; // non-negative as an int, like a C library rand()
    }
    // A generator `draws` draws further on: its next draw is the one this
    // one would give after `draws` calls of Next.
    FastRandom Ahead(uint64_t draws) const;
    // A seed from the processor clock.
    static uint32_t ClockSeed();

private:
    uint32_t state_ = 1;
};

// Colours of the characters of one drawing: the item's colour, one of the
// seven table colours per character (index 7), or a random RGB value per
// character (`randomColors`). Reseeded from the clock for every drawing.
class CharacterColors {
public:
    CharacterColors(
        int color, bool randomColors, const ColorModel& model, uint32_t seed = FastRandom::ClockSeed());
    // Colour of the next character.
    Rgb Next();
    // True when every character may take a different colour.
    bool IsRandom() const { return mode_ != Mode::Fixed; }

private:
    enum class Mode { Fixed, TableIndex, AnyRgb };
    Mode mode_;
    Rgb fixed_ = kRed;
    ColorModel model_;
    FastRandom random_;
};

} // namespace kavet
