#pragma once

#include "cli/Command.h"
#include "cli/LinkOptions.h"
#include "link/UsbDisk.h"

#include <ctime>

namespace kavet {
class CScreenInfo;
}

namespace kavet::cli {

// The USB disk's settings: the screen's, changed by --calibrate,
// --brightness, --switch and --frequency. Why not, as a text, when an
// option's value is not its form. "now" and fixed-time calibration take
// `now` in the PC's local time. The folder is left to the caller.
std::optional<QString> UsbSettingsFromOptions(const CScreenInfo& screen, const LinkOptions& options,
    std::time_t now, const CliTexts& texts, link::UsbExportChoices& choices);

// Writes the compiled screen and its settings to the USB disk's folder,
// logs the delivery and reports "SaveTheProgramCompleted" or the reason of
// the failure. The project file is not changed. Returns the exit code.
int SendToUsbDisk(const CScreenInfo& screen, const ChosenLink& chosen, const LinkOptions& options,
    link::ByteView screenData, bool json, CliContext& context);

} // namespace kavet::cli
