#pragma once

#include "cli/Command.h"
#include "link/LinkSettings.h"

#include <optional>

namespace kavet {
class CScreenInfo;
struct SystemFiles;
} // namespace kavet

namespace kavet::cli {

// The link options of `send` and `command` as typed; empty when absent.
struct LinkOptions {
    QString link; // --link serial|lan|tcp|usb
    QString device; // --device PATH|COMn
    QString baud; // --baud N
    QString to; // --to HOST[:PORT]
    QString localPort; // --local-port N
    QString timeoutScale; // --timeout-scale F
    // The USB disk's folder and the settings written with it.
    QString usbDir; // --usb-dir DIR
    QString calibrate; // --calibrate now|+H:M|-H:M|off
    QString brightness; // --brightness LEVEL|HH:MM=LEVEL,...|cancel|off
    QString timedSwitch; // --switch HH:MM-HH:MM[,HH:MM-HH:MM]|cancel
    QString frequency; // --frequency MHZ
    QString password; // --password PW (TCP login)
};

// Takes the link options out of `args`; false when one lacks its value.
bool TakeLinkOptions(QStringList& args, LinkOptions& options);

// The link options for a command's help.
std::vector<OptionHelp> LinkOptionHelp(const CliTexts& texts);

// The link of one operation and how messages and the log name it.
struct ChosenLink {
    link::LinkSettings settings;
    QString name; // "serial", "lan", "tcp" or "usb"
    QString target; // "COM1 9600", "/dev/ttyUSB0 115200", "255.255.255.255:8004", the disk's folder
    QString usbFolder = {}; // the USB disk's folder, absolute; empty for the other links
};

// True when the operation goes to a USB disk: --link usb, or a screen in
// communication mode 4 without --link.
bool ChoosesUsbDisk(const CScreenInfo& screen, const LinkOptions& options);

// The link for `screen`: the one its communication mode names (0 and 1
// serial with para1 the port and para2 the baud rate, 2 with para1 0 the
// LAN, 4 the USB disk, 5 WiFi the TCP link), or the one --link names, with the options applied and every wait
// multiplied by --timeout-scale. Why not, as a text, when a mode has no
// link here or an option is unusable.
std::optional<QString> ChooseLink(const CScreenInfo& screen, const LinkOptions& options,
    const SystemFiles& files, const CliTexts& texts, ChosenLink& chosen);

// The TCP link to --to (default the address of a controller's own access
// point) with --password, the packet size ("WiFi" / "TcpBuffer"), the factory
// password setting, the start-header `flags` and the waits times
// --timeout-scale. Why not, as a text, when an option is unusable.
std::optional<QString> ChooseTcpLink(const LinkOptions& options, uint8_t flags, const SystemFiles& files,
    const CliTexts& texts, ChosenLink& chosen);

} // namespace kavet::cli
