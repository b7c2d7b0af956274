#pragma once

namespace kavet {

// What a screen's scan mode means beyond the module wiring it selects. Two
// modes change how the system stores, draws and packs a screen:
//
// - sub-pixel (15): each logical pixel drives 2 x 2 LEDs. The project stores
//   the screen at half the size the user enters, items draw at that size and
//   packing doubles every pixel; the controller is told a pixel scale of 2.
//   Colours are full RGB.
// - grey level (16): pixels are packed with their grey levels instead of
//   one bit a colour plane, and colours are full RGB values.
//
// Every other mode packs one bit a pixel, plane after plane.
namespace scanmode {

constexpr int kSubPixel = 15;
constexpr int kGreyLevel = 16;

// Whether each stored pixel drives a 2 x 2 block of LEDs.
constexpr bool IsSubPixel(int scanMode)
{
    return scanMode == kSubPixel;
}

// How an item's bitmap turns into controller bytes on a scan mode.
enum class Packing { Planes, SubPixels, GreyLevels };

constexpr Packing PackingOf(int scanMode)
{
    return IsSubPixel(scanMode)  ? Packing::SubPixels
        : scanMode == kGreyLevel ? Packing::GreyLevels
                                 : Packing::Planes;
}

// Whether the project stores the screen at half the size the user enters.
constexpr bool HalvesSize(int scanMode)
{
    return IsSubPixel(scanMode);
}

// LEDs a stored pixel drives on each side (the controller's pixel scale).
constexpr int PixelScale(int scanMode)
{
    return HalvesSize(scanMode) ? 2 : 1;
}

// Whether colours are RGB values rather than indices into the fixed colour
// table (the item editors pick them with a colour picker).
constexpr bool HasRgbColors(int scanMode)
{
    return scanMode == kGreyLevel;
}

// Whether every colour of the fixed table can be shown whatever the screen's
// colour mode says (each of the 2 x 2 LEDs carries its own colour).
constexpr bool ShowsAllTableColors(int scanMode)
{
    return IsSubPixel(scanMode);
}

} // namespace scanmode

} // namespace kavet
