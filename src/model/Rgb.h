#pragma once

#include <cstdint>

namespace kavet {

// An RGB value as items store it: red in the low byte, green in the middle
// byte, blue in the high byte (0x0000FF is red).
using Rgb = uint32_t;

constexpr Rgb kRed = 0x0000FF;
constexpr Rgb kGreen = 0x00FF00;
constexpr Rgb kYellow = 0x00FFFF;
constexpr Rgb kBlue = 0xFF0000;
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kBlack = 0x000000;

} // namespace kavet
