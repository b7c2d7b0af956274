/*
 * Maps a screen's communication mode to a send channel, then answers the menu's questions from
 * that channel: which communication commands are enabled, and whether a device command goes over
 * the link, opens the USB settings window or does nothing. LinkForScreen uses the same channel to
 * build serial, LAN or TCP link settings, each completed with a packet size read from the
 * configuration. RouteOf reuses IsCommandEnabled, so a command that is disabled on a channel also
 * has no route there. RepeatGuard is separate: it keeps only the time of the last accepted Send.
 */
#include "app/send/SendRules.h"

#include "link/TransferHeader.h"
#include "model/CScreenInfo.h"

namespace kavet::app {

SendChannel ChannelOf(int mode, int para1)
{
    switch (mode) {
    case 0:
    case 1:
        return SendChannel::Serial;
    case CScreenInfo::kModeNetwork:
        // For the network mode para1 chooses between LAN (0) and WAN (1); any other value, such as
        // 2, reaches no controller.
        return para1 == 0 ? SendChannel::Lan : para1 == 1 ? SendChannel::Wan : SendChannel::None;
    case 3:
    case 6:
        return SendChannel::Relay;
    case 4:
        return SendChannel::UsbDisk;
    case 5:
        return SendChannel::WiFi;
    default:
        return SendChannel::None;
    }
}

SendChannel ChannelOf(const CScreenInfo& screen)
{
    return ChannelOf(screen.Mode, screen.FirstParameter());
}

bool IsCommandEnabled(CommCommand command, SendChannel channel)
{
    const bool wan = channel == SendChannel::Wan;
    switch (command) {
    case CommCommand::Send:
    case CommCommand::UsbExport:
    case CommCommand::WiFiSend:
        // These three are enabled on every channel, None included; their windows ask for their own
        // destination.
        return true;
    case CommCommand::SetControllerIp:
    case CommCommand::SetServerIp:
        return wan;
    case CommCommand::PowerOn:
    case CommCommand::PowerOff:
        // For example Relay or None gives true here, while Wan and UsbDisk give false.
        return !wan && channel != SendChannel::UsbDisk;
    case CommCommand::TimeCalibration:
    case CommCommand::Brightness:
    case CommCommand::TimedSwitch:
    case CommCommand::DotFrequency:
        // The four settings commands fall through to the shared rule below: enabled on every
        // channel except WAN.
        break;
    }
    return !wan;
}

std::optional<UsbSettingsTab> UsbTabOf(CommCommand command)
{
    switch (command) {
    case CommCommand::TimeCalibration:
        return UsbSettingsTab::Time;
    case CommCommand::Brightness:
        return UsbSettingsTab::Brightness;
    case CommCommand::TimedSwitch:
        return UsbSettingsTab::Switch;
    case CommCommand::DotFrequency:
        return UsbSettingsTab::Frequency;
    default:
        return std::nullopt;
    }
}

CommandRoute RouteOf(CommCommand command, SendChannel channel)
{
    // Only power on, power off and the four commands with a USB tab count as device commands; Send
    // and the address commands route to Nothing.
    const bool deviceCommand = command == CommCommand::PowerOn || command == CommCommand::PowerOff
        || UsbTabOf(command).has_value();
    // A command the menu would disable routes nowhere, so for example PowerOn on a USB disk gives
    // Nothing rather than UsbSettings.
    if (!deviceCommand || !IsCommandEnabled(command, channel)) {
        return CommandRoute::Nothing;
    }
    switch (channel) {
    case SendChannel::Serial:
    case SendChannel::Lan:
    case SendChannel::WiFi:
        return CommandRoute::Link;
    case SendChannel::UsbDisk:
        return CommandRoute::UsbSettings;
    // Relay and None end here; Wan was already turned away by IsCommandEnabled.
    default:
        return CommandRoute::Nothing;
    }
}

namespace {

// Takes the settings by value and moves them into the result; a refused packet size passes its
// error and message through unchanged and drops the settings.
template<typename Settings>
link::Result<link::LinkSettings> WithPacketSize(
    Settings settings, const LedConfig& config, link::LinkKind kind)
{
    const auto packetSize = link::ReadPacketSize(config, kind);
    if (!packetSize) {
        return link::Result<link::LinkSettings>::Fail(packetSize.error(), packetSize.message());
    }
    settings.packetSize = *packetSize;
    return link::Result<link::LinkSettings>::Ok(std::move(settings));
}

} // namespace

link::Result<link::LinkSettings> LinkForScreen(const CScreenInfo& screen, const LedConfig& config)
{
    switch (ChannelOf(screen)) {
    case SendChannel::Serial: {
        link::SerialLinkSettings serial;
        // The endpoint takes an empty first field, with the port number from para1 and the baud
        // rate from para2.
        serial.endpoint = { QString(), screen.para1, int(screen.para2) };
        serial.flags = link::TransferFlags(screen);
        return WithPacketSize(std::move(serial), config, link::LinkKind::Serial);
    }
    case SendChannel::Lan:
        return WithPacketSize(link::LanLinkSettings {}, config, link::LinkKind::Lan);
    case SendChannel::WiFi: {
        link::TcpLinkSettings tcp;
        tcp.factoryPassword = link::ReadFactoryPassword(config);
        tcp.flags = link::TransferFlags(screen);
        return WithPacketSize(std::move(tcp), config, link::LinkKind::Tcp);
    }
    default:
        // Wan, Relay, UsbDisk and None have no direct link and fail here.
        return link::Result<link::LinkSettings>::Fail("the screen's communication mode has no direct link");
    }
}

bool RepeatGuard::Accept(int64_t nowMs)
{
    // Rejects only when a Send was accepted before, less than gap_ has passed and the clock has
    // not gone back. With a gap of 2000 and the last Send at 1000: 2500 is refused, 3000 is
    // accepted (2000 is not less than 2000), and 500 is accepted because time went backwards. A
    // refused call leaves last_ alone, so the gap always counts from the last accepted Send.
    if (last_ && nowMs - *last_ < gap_ && nowMs >= *last_) {
        return false;
    }
    last_ = nowMs;
    return true;
}

} // namespace kavet::app
