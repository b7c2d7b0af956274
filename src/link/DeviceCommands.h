#pragma once

#include "link/Bytes.h"
#include "link/Result.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kavet::link {

// Power on / off (08 / 09) and read version (83): code and 04, 8 bytes.
Bytes BuildPowerOnFrame();
Bytes BuildPowerOffFrame();
Bytes BuildReadVersionFrame();

// Brightness levels run from 1 (darkest) to 16 (brightest). Level 16 is
// code 00, level L below it 255 - 16 L (15 -> 0F, 1 -> EF). Nothing for a
// level outside 1..16.
inline constexpr int kMinBrightnessLevel = 1;
inline constexpr int kMaxBrightnessLevel = 16;
std::optional<uint8_t> BrightnessCode(int level);

// Manual brightness (0A): one code and 04, 9 bytes.
Result<Bytes> BuildManualBrightnessFrame(int level);

struct BrightnessEntry {
    int hour = 0; // 0..23
    int minute = 0; // 0..59
    int level = kMaxBrightnessLevel;
};
inline constexpr size_t kMaxBrightnessEntries = 4;

// Timed brightness (0C): up to four (hour, minute, code) entries in the
// given order, padded with FF to 12 bytes, then 04; 20 bytes. Fails on more
// than four entries or a time or level out of range.
Result<Bytes> BuildTimedBrightnessFrame(std::span<const BrightnessEntry> entries);
// Cancels the timed brightness: 12 FF.
Bytes BuildCancelTimedBrightnessFrame();

struct SwitchPeriod {
    bool enabled = false;
    int onHour = 0;
    int onMinute = 0;
    int offHour = 0;
    int offMinute = 0;
};

// Timed power switch (0D), 17 bytes. Both periods: their eight times and
// 0A; one period: its four times, FF FF FF FF and 08. Fails when neither
// period is enabled or a time is out of range.
Result<Bytes> BuildTimedSwitchFrame(const SwitchPeriod& first, const SwitchPeriod& second);
// Cancels the timed power switch: nine 00.
Bytes BuildCancelTimedSwitchFrame();

// Scan dot frequency 1..8 MHz and its codes 0, 2, 4, 5, 6, 8, 10, 12.
inline constexpr int kMinDotFrequency = 1;
inline constexpr int kMaxDotFrequency = 8;
std::optional<uint8_t> DotFrequencyCode(int megahertz);
// Dot frequency (86): the code, then 00 (this frame does not end in 04).
Result<Bytes> BuildDotFrequencyFrame(int megahertz);

// Memory read (AC): 01, address and length big-endian, 04; 17 bytes.
Bytes BuildMemoryReadFrame(uint32_t address, uint32_t length);

} // namespace kavet::link
