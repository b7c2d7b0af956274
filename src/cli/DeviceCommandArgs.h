#pragma once

#include "link/DeviceCommand.h"

#include <QString>
#include <QStringList>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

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

// The values of the words' forms, for settings that are kept rather than
// sent (the USB disk's). Each gives nothing and fills `refusal` (a key of
// the command line's texts with its argument) when the text is not its form.
struct ArgsRefusal {
    const char* key = nullptr;
    QString arg;
};
// LEVEL, 1..16.
std::optional<int> ParseBrightnessLevelArg(const QString& value, ArgsRefusal& refusal);
// HH:MM=LEVEL,... with one to four entries.
std::optional<std::vector<link::BrightnessEntry>> ParseBrightnessEntriesArg(
    const QString& value, ArgsRefusal& refusal);
// HH:MM-HH:MM[,HH:MM-HH:MM]: the first and second period.
std::optional<std::pair<link::SwitchPeriod, link::SwitchPeriod>> ParseSwitchPeriodsArg(
    const QString& value, ArgsRefusal& refusal);
// MHZ, 1..8.
std::optional<int> ParseDotFrequencyArg(const QString& value, ArgsRefusal& refusal);

} // namespace kavet::cli
