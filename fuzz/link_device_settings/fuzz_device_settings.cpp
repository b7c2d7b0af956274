// The screen's settings texts as a project file may hold them. Whatever a
// text reads as must build the disk's settings record and the device
// commands (no byte out of range), and its written text must read back as
// the same setting.
#include "link/DeviceSettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavet::link;
    if (size == 0) {
        return 0;
    }
    // The first byte is the stored dot frequency, the rest the text that
    // each of the three settings reads.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    DeviceSettings settings;
    settings.calibration = ParseCalibrationText(text);
    settings.timedSwitch = ParseSwitchText(text);
    settings.brightness = ParseBrightnessText(text);
    settings.dotFrequency = ReadDotFrequency(int8_t(data[0]));

    if (ParseCalibrationText(CalibrationText(settings.calibration)).mode != settings.calibration.mode
        || ParseSwitchText(SwitchText(settings.timedSwitch)) != settings.timedSwitch
        || ParseBrightnessText(BrightnessText(settings.brightness)).mode != settings.brightness.mode) {
        std::abort();
    }
    if (!BuildConRom(settings, std::nullopt) || BuildConRom(settings, std::nullopt)->size() != kConRomSize) {
        std::abort();
    }
    if (!CheckSwitch(settings.timedSwitch) && !SwitchCommand(settings.timedSwitch)) {
        std::abort();
    }
    if (!CheckBrightness(settings.brightness) && !BrightnessCommand(settings.brightness)) {
        std::abort();
    }
    return 0;
}
