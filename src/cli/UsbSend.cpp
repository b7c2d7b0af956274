/*
 * Builds the settings that a USB disk export carries and performs that export for the send
 * command. UsbSettingsFromOptions starts from the device settings stored in the screen and applies
 * --calibrate, --brightness, --switch and --frequency in that order. An empty option leaves its
 * part alone, and the first value that does not parse ends the call with its refusal text.
 * SendToUsbDisk adds the folder chosen for the link, exports a copy of the screen, and reports the
 * outcome through DeliveryReport.
 */
#include "cli/UsbSend.h"

#include "cli/CliTexts.h"
#include "cli/DeliveryReport.h"
#include "cli/DeviceCommandArgs.h"
#include "link/UsbDisk.h"
#include "model/CScreenInfo.h"

namespace kavet::cli {

namespace {

const QString kOff = QStringLiteral("off");
const QString kCancel = QStringLiteral("cancel");

// Turns a refusal from the argument parsers into the language text of its key, with its argument
// filled in.
QString RefusalText(const ArgsRefusal& refusal, const CliTexts& texts)
{
    return texts.Text(refusal.key).arg(refusal.arg);
}

// "now", "off", or "+H:M" / "-H:M" with hours and minutes 0..255, read as
// the settings text of an adjustment would be.
std::optional<link::CalibrationSetting> ParseCalibration(
    const QString& value, link::CalibrationSetting current)
{
    // "now" and "off" keep every other field of the current setting and change only its mode.
    if (value == u"now") {
        current.mode = link::CalibrationMode::FixedTime;
        return current;
    }
    if (value == kOff) {
        current.mode = link::CalibrationMode::Off;
        return current;
    }
    if (!value.startsWith(u'+') && !value.startsWith(u'-')) {
        return std::nullopt;
    }
    // The signed offset is rewritten in the settings-text form so that ParseCalibrationText does
    // the reading: "+1:30" becomes "2*+|1:30". The parsed setting then replaces the current one
    // whole.
    const link::CalibrationSetting adjust
        = link::ParseCalibrationText(QStringLiteral("2*%1|%2").arg(value.left(1), value.mid(1)));
    // Anything ParseCalibrationText does not return as an Adjust setting is refused.
    if (adjust.mode != link::CalibrationMode::Adjust) {
        return std::nullopt;
    }
    return adjust;
}

// "off" (not set), "cancel" (cancel timed), HH:MM=LEVEL,... (timed) or a
// level (manual).
std::optional<QString> ApplyBrightness(
    const QString& value, const CliTexts& texts, link::BrightnessSetting& brightness)
{
    ArgsRefusal refusal;
    if (value == kOff) {
        brightness.mode = link::BrightnessMode::NotSet;
    } else if (value == kCancel) {
        brightness.mode = link::BrightnessMode::CancelTimed;
    } else if (value.contains(u'=')) {
        auto entries = ParseBrightnessEntriesArg(value, refusal);
        // On a parse failure `brightness` is left untouched, since its mode and entries are set
        // only after the parse succeeds.
        if (!entries) {
            return RefusalText(refusal, texts);
        }
        brightness.mode = link::BrightnessMode::Timed;
        brightness.entries = std::move(*entries);
    } else {
        const auto level = ParseBrightnessLevelArg(value, refusal);
        if (!level) {
            return RefusalText(refusal, texts);
        }
        brightness.mode = link::BrightnessMode::Manual;
        brightness.level = *level;
    }
    return std::nullopt;
}

// "cancel", or one or two periods HH:MM-HH:MM.
std::optional<QString> ApplySwitch(
    const QString& value, const CliTexts& texts, link::SwitchSetting& timedSwitch)
{
    // cancel only raises the flag; the stored periods are kept.
    if (value == kCancel) {
        timedSwitch.cancel = true;
        return std::nullopt;
    }
    ArgsRefusal refusal;
    const auto periods = ParseSwitchPeriodsArg(value, refusal);
    if (!periods) {
        return RefusalText(refusal, texts);
    }
    // A parsed period list replaces the whole setting and clears cancel.
    timedSwitch = { false, periods->first, periods->second };
    return std::nullopt;
}

} // namespace

std::optional<QString> UsbSettingsFromOptions(const CScreenInfo& screen, const LinkOptions& options,
    std::time_t now, const CliTexts& texts, link::UsbExportChoices& choices)
{
    link::DeviceSettings& settings = choices.settings;
    // The settings start as the screen's stored ones, so an option that is not given keeps the
    // screen's value.
    settings = link::ReadDeviceSettings(screen);
    if (!options.calibrate.isEmpty()) {
        const auto calibration = ParseCalibration(options.calibrate, settings.calibration);
        if (!calibration) {
            // The refusal quotes the option as typed, since ParseCalibration returns no reason of
            // its own.
            return texts.Text("BadCalibration").arg(options.calibrate);
        }
        settings.calibration = *calibration;
    }
    if (!options.brightness.isEmpty()) {
        if (auto refused = ApplyBrightness(options.brightness, texts, settings.brightness)) {
            return refused;
        }
    }
    if (!options.timedSwitch.isEmpty()) {
        if (auto refused = ApplySwitch(options.timedSwitch, texts, settings.timedSwitch)) {
            return refused;
        }
    }
    if (!options.frequency.isEmpty()) {
        ArgsRefusal refusal;
        const auto megahertz = ParseDotFrequencyArg(options.frequency, refusal);
        if (!megahertz) {
            return RefusalText(refusal, texts);
        }
        // The parsed frequency is stored in megahertz in dotFrequency.
        settings.dotFrequency = *megahertz;
    }
    // The disk is meant to be plugged in now; the editor lets the user
    // pick another moment.
    choices.fixedTime = link::LocalCalendarTime(now);
    return std::nullopt;
}

int SendToUsbDisk(const CScreenInfo& screen, const ChosenLink& chosen, const LinkOptions& options,
    link::ByteView screenData, bool json, CliContext& context)
{
    link::UsbExportChoices choices;
    // The current time is read once here and passed in, so UsbSettingsFromOptions itself works
    // from whatever time it is given.
    if (auto refused = UsbSettingsFromOptions(screen, options, std::time(nullptr), context.texts, choices)) {
        return context.Fail(*refused);
    }
    choices.folder = chosen.usbFolder;
    DeliveryReport report(QStringLiteral("send"), screen.Name, chosen, screenData);
    // The export stores the settings into the screen it is given; the
    // command line leaves the loaded project as it was.
    CScreenInfo written = screen;
    const link::SystemDisks disks;
    // Finish turns the outcome into the exit code, with the completed text on success and
    // UsbExportFailed on failure.
    const link::LinkOutcome outcome = link::ExportScreenToUsb(written, choices, screenData, disks);
    return report.Finish(outcome, false, context.texts.Text(MessageOf("SaveTheProgramCompleted")),
        context.texts.Text("UsbExportFailed"), json, context);
}

} // namespace kavet::cli
