#pragma once

#include "link/DeviceCommand.h"

#include <QString>
#include <QStringList>
#include <ctime>
#include <optional>

namespace kavet::cli {

// The device command named on the command line, or why the words name none:
// a key of the command line's texts with its argument.
struct DeviceCommandArgs {
    std::optional<link::DeviceCommand> command;
    const char* failureKey = nullptr;
    QString failureArg;
};

// Reads the words after the project: "time", "on", "off", "brightness
// LEVEL" (1..16), "brightness-timed HH:MM=LEVEL,..." (one to four entries),
// "brightness-cancel", "switch HH:MM-HH:MM[,HH:MM-HH:MM]" (one or two
// periods, each from its on time to its off time), "switch-cancel",
// "frequency MHZ" (1..8), and builds the command's frame. Time calibration
// carries `now` in the PC's local time.
DeviceCommandArgs ParseDeviceCommandArgs(const QStringList& words, std::time_t now);

// The words' usage: "time | on | off | ...".
QString DeviceCommandUsage();

} // namespace kavet::cli
