#pragma once

#include "app/send/DeviceCommandDialogs.h"
#include "app/send/SendDispatcher.h"
#include "app/send/SendView.h"
#include "app/shell/MainWindow.h"

#include <memory>

namespace kavet::app {

// The send dispatch wired into the main window: Send, the tree's USB
// command and the device commands of the communication menu run through
// it; its progress and result show in the status bar; the device settings
// dialogs and the USB settings window give it their settings; and the
// communication commands are enabled by the current screen's channel.
// Lives no longer than the window.
class WindowSend : public SendView, public DeviceCommandDialogs {
public:
    WindowSend(MainWindow& window, const ShellContext& context, const QString& deliveryLogPath);
    ~WindowSend() override;
    WindowSend(const WindowSend&) = delete;
    WindowSend& operator=(const WindowSend&) = delete;

    SendDispatcher& Dispatcher() { return *dispatcher_; }

    // The send dispatch's command of a main window command.
    static std::optional<CommCommand> CommandOf(Command command);

    void SetProgressVisible(bool visible) override;
    void SetProgress(int position) override;
    void SetStatusText(int pane, const QString& text) override;
    void SetSendEnabled(bool enabled) override;
    std::optional<QString> AskPassword(const Message& question) override;
    QString ChooseUsbFolder() override;

    std::optional<link::BrightnessSetting> AskBrightness(CScreenInfo& screen) override;
    std::optional<link::SwitchSetting> AskTimedSwitch(CScreenInfo& screen) override;
    std::optional<int> AskDotFrequency(CScreenInfo& screen) override;
    std::optional<link::UsbExportChoices> OpenUsbSettings(
        CScreenInfo& screen, UsbSettingsTab tab, const QString& folder) override;

private:
    bool Enabled(Command command) const;

    MainWindow& window_;
    ShellContext context_;
    std::unique_ptr<SendDispatcher> dispatcher_;
};

} // namespace kavet::app
