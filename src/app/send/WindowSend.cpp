/*
 * Wires SendDispatcher into MainWindow. This object serves as both the dispatcher's view and its
 * source of device-settings dialogs. The constructor installs one handler for each command in
 * kHandled, which calls Send, ExportToUsb or RunCommand. It also installs a gate that disables
 * communication commands while a transfer runs or when the current screen's channel refuses them.
 * The view methods forward progress and text to the status bar. The dialog methods show modal
 * dialogs seeded with the screen's stored device settings. The destructor removes the gate and
 * handlers before the dispatcher goes.
 */
#include "app/send/WindowSend.h"

#include "app/dialogs/DeviceSettingsDialogs.h"
#include "app/dialogs/PasswordDialog.h"
#include "app/dialogs/UsbSettingsWindow.h"
#include "model/CScreenInfo.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <ctime>

namespace kavet::app {

namespace {

// Translates the send rules' tab enum into the USB settings window's own tab enum; Frequency is
// reached through the break.
UsbTab UsbTabOf(UsbSettingsTab tab)
{
    switch (tab) {
    case UsbSettingsTab::Time:
        return UsbTab::Time;
    case UsbSettingsTab::Brightness:
        return UsbTab::Brightness;
    case UsbSettingsTab::Switch:
        return UsbTab::Switch;
    case UsbSettingsTab::Frequency:
        break;
    }
    return UsbTab::Frequency;
}

// The window's commands that the dispatch carries out.
constexpr Command kHandled[] = { Command::CalibrateTime, Command::Send, Command::Brightness, Command::TurnOn,
    Command::TurnOff, Command::TimedSwitch, Command::DotFrequency, Command::UsbExport };

} // namespace

WindowSend::WindowSend(MainWindow& window, const ShellContext& context, const QString& deliveryLogPath)
    : window_(window)
    , context_(context)
{
    // This object is passed both as the view and as the device dialogs. The record callback sends
    // the dispatcher's edits into the window editor's undo history, so the editor must outlive the
    // dispatcher.
    dispatcher_ = std::make_unique<SendDispatcher>(SendContext { context.tree, context.config, context.texts,
        context.messages, *this, *this, deliveryLogPath, {},
        [&editor = window.Editor()](const QString& name, NodeId scope, const std::function<bool()>& change) {
            return editor.Record(name, scope, change);
        } });
    for (const Command command : kHandled) {
        const CommCommand comm = *CommandOf(command);
        // The handler reads dispatcher_ when it runs, not when it is installed; the destructor
        // replaces these handlers before resetting it.
        window_.SetCommandHandler(command, [this, comm] {
            if (comm == CommCommand::Send) {
                dispatcher_->Send();
            } else if (comm == CommCommand::UsbExport) {
                dispatcher_->ExportToUsb();
            } else {
                dispatcher_->RunCommand(comm);
            }
        });
    }
    window_.SetCommandGate([this](Command command) { return Enabled(command); });
    // The current screen may have changed since the menus were last shown.
    for (QMenu* menu : window_.Menus()->findChildren<QMenu*>()) {
        // The dispatcher is the connection's context, so these connections end when the dispatcher
        // is destroyed.
        QObject::connect(menu, &QMenu::aboutToShow, dispatcher_.get(), [this] { window_.RefreshCommands(); });
    }
}

// The gate is cleared first: each SetCommandHandler call below runs UpdateEnabled, which would
// otherwise call Enabled on an object that is being destroyed.
WindowSend::~WindowSend()
{
    // The window may outlive the dispatch by a moment: its commands then do nothing.
    window_.SetCommandGate({});
    for (const Command command : kHandled) {
        // Empty handlers rather than removed ones, so the commands keep their entry in the
        // window's handler map and do nothing.
        window_.SetCommandHandler(command, [] {});
    }
    dispatcher_.reset();
}

std::optional<CommCommand> WindowSend::CommandOf(Command command)
{
    switch (command) {
    case Command::CalibrateTime:
        return CommCommand::TimeCalibration;
    case Command::Send:
        return CommCommand::Send;
    case Command::Brightness:
        return CommCommand::Brightness;
    case Command::TurnOn:
        return CommCommand::PowerOn;
    case Command::TurnOff:
        return CommCommand::PowerOff;
    case Command::TimedSwitch:
        return CommCommand::TimedSwitch;
    case Command::DotFrequency:
        return CommCommand::DotFrequency;
    case Command::ControllerAddress:
        return CommCommand::SetControllerIp;
    case Command::ServerAddress:
        return CommCommand::SetServerIp;
    case Command::UsbExport:
        return CommCommand::UsbExport;
    case Command::WiFi:
        return CommCommand::WiFiSend;
    default:
        return std::nullopt;
    }
}

bool WindowSend::Enabled(Command command) const
{
    const auto comm = CommandOf(command);
    if (!comm) {
        // Commands outside the send dispatch are not restricted by this gate.
        return true;
    }
    // One transfer at a time: the commands wait while one runs.
    if (dispatcher_ && dispatcher_->IsBusy()) {
        return false;
    }
    const CScreenInfo* screen = context_.tree.CurrentScreen();
    // With no current screen every communication command stays enabled.
    return screen == nullptr || IsCommandEnabled(*comm, ChannelOf(*screen));
}

void WindowSend::SetProgressVisible(bool visible)
{
    window_.SetProgressVisible(visible);
}

void WindowSend::SetProgress(int position)
{
    window_.SetProgressValue(position);
}

void WindowSend::SetStatusText(int pane, const QString& text)
{
    window_.SetPaneText(pane, text);
}

// The flag is ignored: refreshing the commands re-runs the gate, which disables them through
// IsBusy while an upload runs.
void WindowSend::SetSendEnabled(bool)
{
    window_.RefreshCommands();
}

std::optional<QString> WindowSend::AskPassword(const Message& question)
{
    // The question is shown as a message first; the password dialog follows only after that
    // message is closed.
    context_.messages.Show(question);
    PasswordDialog dialog(PasswordMode::ControllerLogin, context_.texts, context_.messages, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Text();
}

QString WindowSend::ChooseUsbFolder()
{
    return QFileDialog::getExistingDirectory(&window_);
}

std::optional<link::BrightnessSetting> WindowSend::AskBrightness(CScreenInfo& screen)
{
    BrightnessDialog dialog(
        link::ReadDeviceSettings(screen).brightness, context_.texts, context_.messages, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Setting();
}

std::optional<link::SwitchSetting> WindowSend::AskTimedSwitch(CScreenInfo& screen)
{
    TimedSwitchDialog dialog(
        link::ReadDeviceSettings(screen).timedSwitch, context_.texts, context_.messages, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Setting();
}

std::optional<int> WindowSend::AskDotFrequency(CScreenInfo& screen)
{
    DotFrequencyDialog dialog(
        link::ReadDeviceSettings(screen).dotFrequency, context_.texts, context_.messages, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Frequency();
}

std::optional<link::UsbExportChoices> WindowSend::OpenUsbSettings(
    CScreenInfo& screen, UsbSettingsTab tab, const QString& folder)
{
    const link::CalendarTime now
        = link::LocalCalendarTime(std::time(nullptr)).value_or(link::CalendarTime {});
    UsbSettingsWindow window(link::ReadDeviceSettings(screen), now, folder, UsbTabOf(tab), context_.texts,
        context_.messages, &window_);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return window.Choices();
}

} // namespace kavet::app
