/*
 * Builds the frames for the controller's device commands through BuildCommandFrame, each from a
 * command code and a payload. Each builder with parameters checks ranges first and returns a
 * failure naming the bad value, so the byte casts that follow only see values that fit their
 * fields. BrightnessCode and DotFrequencyCode turn levels and frequencies into device codes.
 * DeviceSettings also uses these two functions for its settings record.
 */
#include "link/DeviceCommands.h"

#include "link/CommandFrame.h"

#include <array>
#include <string>

namespace kavet::link {

namespace {

bool IsClockTime(int hour, int minute)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

std::string ClockText(int hour, int minute)
{
    // The result is unpadded and used only in messages: 7 and 5 give "7:5".
    return std::to_string(hour) + ":" + std::to_string(minute);
}

void AppendClockTime(Bytes& out, int hour, int minute)
{
    // Casts without checking the range; callers run IsClockTime first.
    out.push_back(static_cast<uint8_t>(hour));
    out.push_back(static_cast<uint8_t>(minute));
}

// Checks both times of an enabled period.
std::optional<std::string> PeriodError(const SwitchPeriod& period, const char* which)
{
    if (!IsClockTime(period.onHour, period.onMinute)) {
        return std::string(which) + " period: switch-on time " + ClockText(period.onHour, period.onMinute)
            + " is not a time of day";
    }
    if (!IsClockTime(period.offHour, period.offMinute)) {
        return std::string(which) + " period: switch-off time " + ClockText(period.offHour, period.offMinute)
            + " is not a time of day";
    }
    return std::nullopt;
}

// The timed switch payload: two periods of on and off times (hour, minute
// each), a period left out as four 0xFF, then how many are in use.
using SwitchPayload = std::array<uint8_t, 9>;

void PutPeriod(SwitchPayload& out, size_t at, const SwitchPeriod& period)
{
    out[at] = static_cast<uint8_t>(period.onHour);
    out[at + 1] = static_cast<uint8_t>(period.onMinute);
    out[at + 2] = static_cast<uint8_t>(period.offHour);
    out[at + 3] = static_cast<uint8_t>(period.offMinute);
}

} // namespace

Bytes BuildPowerOnFrame()
{
    return BuildCommandFrame(CommandCode::PowerOn, {});
}

Bytes BuildPowerOffFrame()
{
    return BuildCommandFrame(CommandCode::PowerOff, {});
}

Bytes BuildReadVersionFrame()
{
    return BuildCommandFrame(CommandCode::ReadVersion, {});
}

std::optional<uint8_t> BrightnessCode(int level)
{
    if (level < kMinBrightnessLevel || level > kMaxBrightnessLevel) {
        return std::nullopt;
    }
    // Level 16 needs its own case, because the formula would give 255 - 256 = -1.
    if (level == kMaxBrightnessLevel) {
        return uint8_t { 0x00 };
    }
    // Level 8 gives 255 - 128 = 127 (7F), and level 1 gives 239 (EF).
    return static_cast<uint8_t>(255 - 16 * level);
}

Result<Bytes> BuildManualBrightnessFrame(int level)
{
    const auto code = BrightnessCode(level);
    if (!code) {
        return Result<Bytes>::Fail("brightness level " + std::to_string(level) + " is outside 1..16");
    }
    const uint8_t payload[] = { *code };
    return Result<Bytes>::Ok(BuildCommandFrame(CommandCode::ManualBrightness, payload));
}

Result<Bytes> BuildTimedBrightnessFrame(std::span<const BrightnessEntry> entries)
{
    // The count is checked before any entry, so five entries fail even if each one is valid.
    if (entries.size() > kMaxBrightnessEntries) {
        return Result<Bytes>::Fail(
            "timed brightness takes at most 4 entries, not " + std::to_string(entries.size()));
    }
    Bytes payload;
    for (const BrightnessEntry& entry : entries) {
        const auto code = BrightnessCode(entry.level);
        if (!code) {
            return Result<Bytes>::Fail(
                "brightness level " + std::to_string(entry.level) + " is outside 1..16");
        }
        if (!IsClockTime(entry.hour, entry.minute)) {
            return Result<Bytes>::Fail(
                "brightness time " + ClockText(entry.hour, entry.minute) + " is not a time of day");
        }
        AppendClockTime(payload, entry.hour, entry.minute);
        payload.push_back(*code);
    }
    // Unused entries are padded with FF: two entries make six bytes, and six FF bring the payload
    // to twelve.
    payload.resize(3 * kMaxBrightnessEntries, 0xFF);
    return Result<Bytes>::Ok(BuildCommandFrame(CommandCode::TimedBrightness, payload));
}

Bytes BuildCancelTimedBrightnessFrame()
{
    // The cancel form is the timed brightness frame with every entry slot unused.
    const Bytes payload(3 * kMaxBrightnessEntries, 0xFF);
    return BuildCommandFrame(CommandCode::TimedBrightness, payload);
}

Result<Bytes> BuildTimedSwitchFrame(const SwitchPeriod& first, const SwitchPeriod& second)
{
    // Only enabled periods are validated; a disabled period's times may hold anything.
    if (!first.enabled && !second.enabled) {
        return Result<Bytes>::Fail("timed power switch needs at least one enabled period");
    }
    for (const auto& [period, name] : { std::pair { &first, "first" }, std::pair { &second, "second" } }) {
        if (period->enabled) {
            if (auto error = PeriodError(*period, name)) {
                return Result<Bytes>::Fail(*error);
            }
        }
    }
    SwitchPayload payload;
    payload.fill(0xFF);
    const bool both = first.enabled && second.enabled;
    // The first slot always holds an enabled period. If only the second period is enabled, it
    // moves to offset 0 and offsets 4..7 stay FF.
    PutPeriod(payload, 0, first.enabled ? first : second);
    if (both) {
        PutPeriod(payload, 4, second);
    }
    // The last byte gives how many periods are set: 0A for two, 08 for one.
    payload[8] = both ? 0x0A : 0x08;
    return Result<Bytes>::Ok(BuildCommandFrame(CommandCode::TimedPowerSwitch, payload));
}

Bytes BuildCancelTimedSwitchFrame()
{
    const Bytes payload(9, 0x00);
    return BuildCommandFrame(CommandCode::TimedPowerSwitch, payload);
}

std::optional<uint8_t> DotFrequencyCode(int megahertz)
{
    static constexpr std::array<uint8_t, 8> kCodes { 0, 2, 4, 5, 6, 8, 10, 12 };
    if (megahertz < kMinDotFrequency || megahertz > kMaxDotFrequency) {
        return std::nullopt;
    }
    // The index is the frequency minus 1: 3 MHz reads kCodes[2], which is code 4.
    return kCodes[static_cast<size_t>(megahertz - kMinDotFrequency)];
}

Result<Bytes> BuildDotFrequencyFrame(int megahertz)
{
    const auto code = DotFrequencyCode(megahertz);
    if (!code) {
        return Result<Bytes>::Fail("dot frequency " + std::to_string(megahertz) + " MHz is outside 1..8");
    }
    const uint8_t payload[] = { *code };
    // The 0x00 argument takes the place of the usual 04 terminator.
    return Result<Bytes>::Ok(BuildCommandFrame(CommandCode::DotFrequency, payload, 0x00));
}

Bytes BuildMemoryReadFrame(uint32_t address, uint32_t length)
{
    // The payload is 01, then four address bytes and four length bytes, both big-endian.
    Bytes payload { 0x01 };
    AppendBE32(payload, address);
    AppendBE32(payload, length);
    return BuildCommandFrame(CommandCode::MemoryRead, payload);
}

} // namespace kavet::link
