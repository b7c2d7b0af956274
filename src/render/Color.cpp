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
    return index >= 0 && index < static_cast<int>(kTable.size()) ? kTable[index] : kRed;
}

Rgb ColorFromIndex(int index, const ColorModel& model)
{
    if (scanmode::HasRgbColors(model.scanMode)) {
        return index == 0 ? kRed : static_cast<Rgb>(index) & 0xFFFFFF;
    }
    Rgb c = PlainColorFromIndex(index);
    if (model.pixels == 1 && (c == kRed || c == kGreen)) {
        return c == kRed ? kGreen : kRed;
    }
    return c;
}

uint32_t FastRandom::ClockSeed()
{
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

CharacterColors::CharacterColors(int color, bool randomColors, const ColorModel& model, uint32_t seed)
    : model_(model)
    , random_(seed)
{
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
        return ColorFromIndex(static_cast<int>(random_.Next() % 7), model_);
    case Mode::AnyRgb: {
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
