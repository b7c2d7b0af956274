#pragma once

#include "link/LinkSettings.h"
#include "link/Result.h"

#include <cstdint>
#include <optional>

namespace kavet {
class CScreenInfo;
class LedConfig;
} // namespace kavet

namespace kavet::app {

// The channel that a screen's communication mode names: modes 0 and 1 the
// serial port (para1 the port number, para2 the baud rate), mode 2 the LAN
// broadcast link (para1 0) or the WAN server (para1 1), modes 3 and 6 the
// cloud relay, 4 the USB disk, 5 the controller's own access point (TCP);
// every other mode reaches no controller.
enum class SendChannel { Serial, Lan, Wan, Relay, UsbDisk, WiFi, None };
SendChannel ChannelOf(int mode, int para1);
SendChannel ChannelOf(const CScreenInfo& screen);

// The commands of the communication menu and the tree's context menu.
enum class CommCommand {
    TimeCalibration,
    Send,
    Brightness,
    PowerOn,
    PowerOff,
    TimedSwitch,
    DotFrequency,
    SetControllerIp, // opens the controller search window
    SetServerIp, // opens the server settings window
    UsbExport, // tree menu: the USB export whatever the mode
    WiFiSend, // tree menu: the WiFi window whatever the mode
};

// Whether the menu enables `command` for a screen on `channel`: the
// device commands are off for a WAN screen, power on and off also for a
// USB disk; the two address commands are on only for a WAN screen.
bool IsCommandEnabled(CommCommand command, SendChannel channel);

// What a device command does on a channel.
enum class CommandRoute {
    Link, // its frame goes over the screen's link (serial, LAN, TCP)
    UsbSettings, // the USB disk's settings window opens on the command's tab
    Nothing, // WAN, relay and screens without a channel
};
CommandRoute RouteOf(CommCommand command, SendChannel channel);

// The tabs of the USB disk's settings window.
enum class UsbSettingsTab { Time, Brightness, Switch, Frequency };
// The tab a device command opens; nothing for a command without one.
std::optional<UsbSettingsTab> UsbTabOf(CommCommand command);

// The link of a screen on the serial, LAN or TCP channel, with the packet
// size of its settings, the screen's start-header flags and (TCP) the
// factory password setting. Fails, with the message of the refused setting,
// for a packet size the link cannot use or a channel without such a link.
link::Result<link::LinkSettings> LinkForScreen(const CScreenInfo& screen, const LedConfig& config);

// Ignores a Send that follows the last accepted one within `minimumGapMs`,
// so a double click starts one transfer.
class RepeatGuard {
public:
    static constexpr int64_t kDefaultGapMs = 2000;

    explicit RepeatGuard(int64_t minimumGapMs = kDefaultGapMs)
        : gap_(minimumGapMs)
    {
    }

    // True, remembering `nowMs`, when the Send at `nowMs` is accepted.
    bool Accept(int64_t nowMs);

private:
    int64_t gap_;
    std::optional<int64_t> last_;
};

} // namespace kavet::app
