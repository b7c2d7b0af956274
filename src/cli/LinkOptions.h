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
    QString link; // --link serial|lan
    QString device; // --device PATH|COMn
    QString baud; // --baud N
    QString to; // --to HOST[:PORT]
    QString localPort; // --local-port N
    QString timeoutScale; // --timeout-scale F
};

// Takes the link options out of `args`; false when one lacks its value.
bool TakeLinkOptions(QStringList& args, LinkOptions& options);

// The link options for a command's help.
std::vector<OptionHelp> LinkOptionHelp(const CliTexts& texts);

// The link of one operation and how messages and the log name it.
struct ChosenLink {
    link::LinkSettings settings;
    QString name; // "serial" or "lan"
    QString target; // "COM1 9600", "/dev/ttyUSB0 115200", "255.255.255.255:8004"
};

// The link for `screen`: the one its communication mode names (0 and 1
// serial with para1 the port and para2 the baud rate, 2 with para1 0 the
// LAN), or the one --link names, with the options applied and every wait
// multiplied by --timeout-scale. Why not, as a text, when a mode has no
// link here or an option is unusable.
std::optional<QString> ChooseLink(const CScreenInfo& screen, const LinkOptions& options,
    const SystemFiles& files, const CliTexts& texts, ChosenLink& chosen);

} // namespace kavet::cli
