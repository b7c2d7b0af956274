/*
 * Converts between a screen's stored device settings and the USB settings window's editable state,
 * and decides from that state which controls take input and what saving yields. UsbStateOf and
 * UsbSettingsOf map the same fields both ways; UsbSettingsOf also clamps the adjustment and turns
 * a switched-off brightness tab into NotSet. TimeControlsFor, BrightnessControlsFor and
 * SaveUsbSettings all start from a UsbSettingsState. SaveUsbSettings runs UsbSettingsOf first, so
 * the check sees the clamped settings that would be written.
 */
#include "app/dialogs/UsbSettingsRules.h"

#include <algorithm>

namespace kavet::app {

UsbSettingsState UsbStateOf(const link::DeviceSettings& stored, const link::CalendarTime& now)
{
    UsbSettingsState state;
    const link::CalibrationSetting& calibration = stored.calibration;
    // Both FixedTime and Adjust count as switched on; only Off leaves the switch unchecked.
    state.calibrationOn = calibration.mode != link::CalibrationMode::Off;
    state.fixedTime = calibration.mode == link::CalibrationMode::FixedTime;
    state.earlier = calibration.earlier;
    state.hours = calibration.hours;
    state.minutes = calibration.minutes;
    state.moment = now;
    state.timedSwitch = stored.timedSwitch;
    state.brightnessOn = stored.brightness.mode != link::BrightnessMode::NotSet;
    state.brightness = stored.brightness;
    // Switching the tab on starts from a manual level.
    if (!state.brightnessOn) {
        state.brightness.mode = link::BrightnessMode::Manual;
    }
    state.dotFrequency = link::ReadDotFrequency(stored.dotFrequency);
    return state;
}

link::DeviceSettings UsbSettingsOf(const UsbSettingsState& state)
{
    link::DeviceSettings settings;
    // A switched-off tab gives Off whatever fixedTime holds; switched on with fixedTime false
    // gives Adjust.
    settings.calibration.mode = !state.calibrationOn
        ? link::CalibrationMode::Off
        : (state.fixedTime ? link::CalibrationMode::FixedTime : link::CalibrationMode::Adjust);
    settings.calibration.earlier = state.earlier;
    // Out-of-range hours or minutes are clamped to 0..kMaxAdjustField here, e.g. -3 becomes 0.
    settings.calibration.hours = std::clamp(state.hours, 0, link::kMaxAdjustField);
    settings.calibration.minutes = std::clamp(state.minutes, 0, link::kMaxAdjustField);
    settings.timedSwitch = state.timedSwitch;
    settings.brightness = state.brightness;
    // The state keeps the brightness values while the tab is off, but the written settings carry
    // NotSet.
    if (!state.brightnessOn) {
        settings.brightness.mode = link::BrightnessMode::NotSet;
    }
    settings.dotFrequency = link::ReadDotFrequency(state.dotFrequency);
    return settings;
}

UsbTimeControls TimeControlsFor(const UsbSettingsState& state)
{
    const bool on = state.calibrationOn;
    // Switched off, all three are false; switched on, exactly one of the picker and the adjustment
    // fields is enabled.
    return { on, on && state.fixedTime, on && !state.fixedTime };
}

UsbBrightnessControls BrightnessControlsFor(const UsbSettingsState& state)
{
    if (!state.brightnessOn) {
        // A default struct: modes false and default-constructed lists.
        return {};
    }
    return { true, link::ControlsFor(state.brightness.mode) };
}

UsbSaveResult SaveUsbSettings(const UsbSettingsState& state, const QString& folder)
{
    UsbSaveResult result;
    const link::DeviceSettings settings = UsbSettingsOf(state);
    // On a refusal, choices stays empty, so the window knows not to close.
    if (std::optional<Message> refusal = link::CheckUsbSettings(settings)) {
        // The only check of the window is that of the timed brightness list.
        result.tab = UsbTab::Brightness;
        result.refusal = std::move(refusal);
        return result;
    }
    // The moment travels with the choices even in adjust mode.
    result.choices = link::UsbExportChoices { folder, settings, state.moment };
    return result;
}

QStringList BrightnessLevelCaptions(const QString& brightest, const QString& dimmest)
{
    QStringList captions = link::BrightnessLevelTexts();
    // An empty caption keeps the stored level text at that end.
    if (!brightest.isEmpty()) {
        captions.front() = brightest;
    }
    if (!dimmest.isEmpty()) {
        captions.back() = dimmest;
    }
    return captions;
}

} // namespace kavet::app
