#pragma once

#include "app/send/SendRules.h"
#include "link/DeviceSettings.h"
#include "link/UsbDisk.h"

#include <optional>

namespace kavet {
class CScreenInfo;
}

namespace kavet::app {

// The dialogs that give a device command its parameters. Each starts from
// the screen's stored setting and returns what the person chose, or nothing
// when they cancelled (the command then ends). Called on the window thread.
class DeviceCommandDialogs {
public:
    virtual ~DeviceCommandDialogs() = default;
    virtual std::optional<link::BrightnessSetting> AskBrightness(CScreenInfo& screen) = 0;
    virtual std::optional<link::SwitchSetting> AskTimedSwitch(CScreenInfo& screen) = 0;
    // The scan dot frequency in MHz (1..8).
    virtual std::optional<int> AskDotFrequency(CScreenInfo& screen) = 0;
    // The USB disk's settings window for `screen` and the disk at `folder`,
    // opened on `tab`: what its save chose, or nothing when cancelled.
    virtual std::optional<link::UsbExportChoices> OpenUsbSettings(
        CScreenInfo& screen, UsbSettingsTab tab, const QString& folder)
        = 0;
};

} // namespace kavet::app
