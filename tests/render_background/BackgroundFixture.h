/*
 * A test fixture that builds a CProgramBackground from a default program and screen. The
 * constructor sets the background kind, the file setting and the screen's colour count. UseColors
 * marks which colour slots are lit. Make passes the fixture's current program, screen and paths,
 * with a size, to a new background. PixelAt reads one pixel with its top byte masked off, so tests
 * can compare plain 0xRRGGBB values with the colour constants.
 */
#pragma once

#include "model/AppPaths.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"
#include "render/background/CProgramBackground.h"

#include <gtest/gtest.h>
#include <memory>

namespace kavet::testing {

// A program background on a screen, its files found in the test fixtures
// and then among the shipped data.
struct BackgroundFixture {
    ModelEnvironment env;
    // The screen is built from env, so env must stay declared above it: members are initialised in
    // declaration order.
    CScreenInfo screen { env };
    CProgramInfo program;
    AppPaths paths { KAVET_FIXTURES_DIR "/background", KAVET_FIXTURES_DIR "/background", KAVET_DATA_DIR };

    BackgroundFixture(int kind, const QString& file, int colors = 0)
    {
        program.backgroundKind = static_cast<uint8_t>(kind);
        program.FilePath = file;
        screen.Colors = static_cast<uint8_t>(colors);
    }

    // Every slot is cleared before the listed ones are set to 1, so a second call replaces the set
    // rather than adding to it. Each listed index must lie inside bgColors.
    void UseColors(std::initializer_list<int> inUse)
    {
        program.bgColors.fill(0);
        for (int c : inUse) {
            program.bgColors[c] = 1;
        }
    }

    // Program and screen are read when Make is called, so tests may change the fixture's fields
    // after construction and before this call.
    std::unique_ptr<CProgramBackground> Make(int width, int height) const
    {
        return std::make_unique<CProgramBackground>(program, screen, width, height, paths);
    }
};

// Pixels are stored row-major. On a 32-wide surface, (3, 2) is pixel 2 * 32 + 3 = 67.
inline uint32_t PixelAt(const CSurface& s, int x, int y)
{
    return s.Pixels()[static_cast<size_t>(y) * s.Width() + x] & 0xFFFFFF;
}

constexpr uint32_t kRedPixel = 0xFF0000;
constexpr uint32_t kGreenPixel = 0x00FF00;
constexpr uint32_t kBluePixel = 0x0000FF;

} // namespace kavet::testing
