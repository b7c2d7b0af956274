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
    QString link; // --link serial|lan|tcp
    QString device; // --device PATH|COMn
    QString baud; // --baud N
    QString to; // --to HOST[:PORT]
    QString localPort; // --local-port N
    QString timeoutScale; // --timeout-scale F
    QString password; // --password PW (TCP login)
};

// Takes the link options out of `args`; false when one lacks its value.
bool TakeLinkOptions(QStringList& args, LinkOptions& options);

// The link options for a command's help.
std::vector<OptionHelp> LinkOptionHelp(const CliTexts& texts);

// The link of one operation and how messages and the log name it.
struct ChosenLink {
    link::LinkSettings settings;
    QString name; // "serial", "lan" or "tcp"
    QString target; // "COM1 9600", "/dev/ttyUSB0 115200", "255.255.255.255:8004"
};

// The link for `screen`: the one its communication mode names (0 and 1
// serial with para1 the port and para2 the baud rate, 2 with para1 0 the
// LAN, 5 WiFi the TCP link), or the one --link names, with the options applied and every wait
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
