/*
 * Pairs each device command kind with the frame built for it, and runs one command over a freshly
 * made link. Builders that take parameters pass a frame builder's failure through CommandOf
 * unchanged; the others cannot fail. RunDeviceCommand makes a ControllerLink, prepares it, and
 * sends the command only if preparation succeeded. It closes the link on every path and returns
 * either the preparation failure or the command's outcome.
 */
#include "link/DeviceCommand.h"

#include "link/ControllerLink.h"

namespace kavet::link {

namespace {

Result<DeviceCommand> CommandOf(DeviceCommandKind kind, Result<Bytes> frame)
{
    // The frame builder's error text becomes the command's error. On success, the frame is moved
    // into the command.
    if (!frame) {
        return Result<DeviceCommand>::Fail(frame.error());
    }
    return Result<DeviceCommand>::Ok({ kind, std::move(frame).value() });
}

} // namespace

DeviceCommand TimeCalibrationCommand(const std::optional<CalendarTime>& time)
{
    return { DeviceCommandKind::TimeCalibration, BuildTimeCalibrationFrame(time) };
}

DeviceCommand PowerOnCommand()
{
    return { DeviceCommandKind::PowerOn, BuildPowerOnFrame() };
}

DeviceCommand PowerOffCommand()
{
    return { DeviceCommandKind::PowerOff, BuildPowerOffFrame() };
}

Result<DeviceCommand> ManualBrightnessCommand(int level)
{
    return CommandOf(DeviceCommandKind::ManualBrightness, BuildManualBrightnessFrame(level));
}

Result<DeviceCommand> TimedBrightnessCommand(std::span<const BrightnessEntry> entries)
{
    return CommandOf(DeviceCommandKind::TimedBrightness, BuildTimedBrightnessFrame(entries));
}

DeviceCommand CancelTimedBrightnessCommand()
{
    return { DeviceCommandKind::CancelTimedBrightness, BuildCancelTimedBrightnessFrame() };
}

Result<DeviceCommand> TimedSwitchCommand(const SwitchPeriod& first, const SwitchPeriod& second)
{
    return CommandOf(DeviceCommandKind::TimedSwitch, BuildTimedSwitchFrame(first, second));
}

DeviceCommand CancelTimedSwitchCommand()
{
    return { DeviceCommandKind::CancelTimedSwitch, BuildCancelTimedSwitchFrame() };
}

Result<DeviceCommand> DotFrequencyCommand(int megahertz)
{
    return CommandOf(DeviceCommandKind::DotFrequency, BuildDotFrequencyFrame(megahertz));
}

bool AwaitsAnswer(DeviceCommandKind kind)
{
    // Only the three brightness kinds are excluded. Every other kind waits for the done byte.
    return kind != DeviceCommandKind::ManualBrightness && kind != DeviceCommandKind::TimedBrightness
        && kind != DeviceCommandKind::CancelTimedBrightness;
}

const char* SuccessMessageKey(DeviceCommandKind kind)
{
    switch (kind) {
    case DeviceCommandKind::TimeCalibration:
        return "TimingSuccessfully";
    case DeviceCommandKind::PowerOn:
        return "TurnOnSuccessfully";
    case DeviceCommandKind::PowerOff:
        return "TurnOffSuccessfully";
    case DeviceCommandKind::ManualBrightness:
    case DeviceCommandKind::TimedBrightness:
    case DeviceCommandKind::CancelTimedBrightness:
        return "BrightnessAdjustmentSuccessfully";
    case DeviceCommandKind::TimedSwitch:
    case DeviceCommandKind::CancelTimedSwitch:
        return "SetupHaveBeenSaved";
    case DeviceCommandKind::DotFrequency:
        return "SetFrequencySuccessfully";
    }
    // Reached only by a value outside the enumerators, which falls back to the saved-settings
    // message.
    return "SetupHaveBeenSaved";
}

const char* CommandName(DeviceCommandKind kind)
{
    switch (kind) {
    case DeviceCommandKind::TimeCalibration:
        return "time";
    case DeviceCommandKind::PowerOn:
        return "on";
    case DeviceCommandKind::PowerOff:
        return "off";
    case DeviceCommandKind::ManualBrightness:
        return "brightness";
    case DeviceCommandKind::TimedBrightness:
        return "brightness-timed";
    case DeviceCommandKind::CancelTimedBrightness:
        return "brightness-cancel";
    case DeviceCommandKind::TimedSwitch:
        return "switch";
    case DeviceCommandKind::CancelTimedSwitch:
        return "switch-cancel";
    case DeviceCommandKind::DotFrequency:
        return "frequency";
    }
    // Reached only by a value outside the enumerators, which gets the generic name.
    return "command";
}

LinkOutcome RunDeviceCommand(
    const LinkSettings& link, const DeviceCommand& command, const Cancellation& cancel)
{
    auto controller = MakeControllerLink(link);
    // A single command shows no progress, so preparation reports into a sink that discards it.
    NullProgressSink progress;
    LinkOutcome outcome = controller->Prepare(progress, cancel);
    if (outcome) {
        outcome = controller->Command(command);
    }
    // Close runs whether Prepare or Command failed, so the port or socket is released on every
    // path.
    controller->Close();
    return outcome;
}

} // namespace kavet::link
