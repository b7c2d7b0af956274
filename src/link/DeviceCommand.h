#pragma once

#include "link/Bytes.h"
#include "link/Cancellation.h"
#include "link/DeviceCommands.h"
#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"
#include "link/Result.h"
#include "link/TimeCalibration.h"

#include <optional>
#include <span>

namespace kavet::link {

enum class DeviceCommandKind {
    TimeCalibration, // 07, answered 88
    PowerOn, // 08, answered 88
    PowerOff, // 09, answered 88
    ManualBrightness, // 0A, no answer awaited
    TimedBrightness, // 0C, no answer awaited
    CancelTimedBrightness, // 0C with 12 FF, no answer awaited
    TimedSwitch, // 0D, answered 88
    CancelTimedSwitch, // 0D with nine 00, answered 88
    DotFrequency, // 86, answered 88
};

// A device command ready to go: its kind and its frame.
struct DeviceCommand {
    DeviceCommandKind kind = DeviceCommandKind::PowerOn;
    Bytes frame;
};

// Builders; those with parameters fail with the frame builder's reason.
DeviceCommand TimeCalibrationCommand(const std::optional<CalendarTime>& time);
DeviceCommand PowerOnCommand();
DeviceCommand PowerOffCommand();
Result<DeviceCommand> ManualBrightnessCommand(int level);
Result<DeviceCommand> TimedBrightnessCommand(std::span<const BrightnessEntry> entries);
DeviceCommand CancelTimedBrightnessCommand();
Result<DeviceCommand> TimedSwitchCommand(const SwitchPeriod& first, const SwitchPeriod& second);
DeviceCommand CancelTimedSwitchCommand();
Result<DeviceCommand> DotFrequencyCommand(int megahertz);

// True when the controller's 88 is awaited; brightness commands succeed
// once the frame went out whole.
bool AwaitsAnswer(DeviceCommandKind kind);

// The "Prompt" key of the message shown after success ("TimingSuccessfully",
// "BrightnessAdjustmentSuccessfully", "TurnOnSuccessfully",
// "TurnOffSuccessfully", "SetupHaveBeenSaved", "SetFrequencySuccessfully").
const char* SuccessMessageKey(DeviceCommandKind kind);

// Short English name ("time", "on", "brightness-timed", ...).
const char* CommandName(DeviceCommandKind kind);

// Sends `command` over `link` on the calling thread. Serial: open, probe,
// write, await one byte 88 (unless brightness), close. LAN: one datagram,
// then exactly one byte 88 within the exchange wait (brightness: send
// only). Bounded by the link's timings; `cancel` ends it promptly.
LinkOutcome RunDeviceCommand(
    const LinkSettings& link, const DeviceCommand& command, const Cancellation& cancel = {});

} // namespace kavet::link
