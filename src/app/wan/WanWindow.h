#pragma once

#include "app/send/CopyCompile.h"
#include "app/wan/WanRules.h"
#include "link/DeviceSettings.h"
#include "wan/WanServer.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace kavet {
class LanguageDocument;
class LedConfig;
class ProjectTree;
} // namespace kavet

namespace kavet::app {

class WanService;

// What the WAN window asks the person; each returns nothing when they
// cancelled. Called on the window thread.
class WanQuestions {
public:
    virtual ~WanQuestions() = default;
    virtual std::optional<QString> AskName(const QString& serialNumber, const QString& name) = 0;
    virtual std::optional<int> AskHeartbeat(int seconds) = 0;
    virtual std::optional<QString> AskFirmwareFile() = 0;
    virtual std::optional<link::BrightnessSetting> AskBrightness() = 0;
    virtual std::optional<link::SwitchSetting> AskTimedSwitch() = 0;
    virtual std::optional<int> AskDotFrequency() = 0;
};

// What the WAN window works with; all of it outlives the window.
struct WanWindowContext {
    ProjectTree& tree;
    const LedConfig& config;
    const LanguageDocument& texts;
    MessageSink& messages;
    WanService& service;
    WanQuestions& questions;
};

// The WAN sending window: one row per controller the server knows (name,
// serial number, online state, the screen it is to get, its send status),
// kept up to date from the server's events; the server started and
// stopped; screens sent to the ticked controllers (each screen compiled
// once, on a worker, from a copy of the project); the device commands,
// rename, firmware upgrade, heartbeat and delete. Which rows a command acts
// on and when it is offered are the rules of WanRules.
class WanWindow : public QDialog {
public:
    enum Column { NameColumn, SerialColumn, StateColumn, ContentColumn, StatusColumn, ColumnCount };

    explicit WanWindow(const WanWindowContext& context, QWidget* parent = nullptr);
    ~WanWindow() override;

    // Every row's "content" becomes this screen (Send on a WAN screen).
    void ChooseScreen(const QString& name);
    void Run(WanCommand command);
    void RetranslateUi();

    WanWindowState State() const;
    QTableWidget* Table() const { return table_; }
    QAction* Action(WanCommand command) const;
    QCheckBox* SelectAll() const { return selectAll_; }
    QString CountText() const;
    void SetTicked(int row, bool ticked);
    void SetContent(int row, const QString& screen);
    void SetSelectedRow(int row);
    int RowOf(const link::Bytes& sn) const;
    bool Compiling() const { return compiler_.IsBusy(); }
    CopyCompile& Compiler() { return compiler_; }
    // The compilation time written into the screen data (tests fix it).
    void SetCompileClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    void BuildUi();
    void Refresh();
    // Takes the devices' records afresh from the server (their jobs may
    // have ended without an event).
    void Reread();
    void TakeEvent(const wan::WanEvent& event);
    void ShowDevice(int row, const wan::WanDeviceState& device);
    int AppendRow(const wan::WanDeviceState& device);
    void RemoveRow(int row);
    void UpdateLabel();
    void UpdateEnabled();
    std::vector<QString> WanScreens() const;
    QString ContentChoice(const QString& wanted) const;
    std::vector<link::Bytes> SerialNumbers(const std::vector<int>& rows) const;
    bool CheckTicked(WanCommand command, const WanWindowState& state);

    void StartServer();
    void StopServer();
    void SendScreens();
    void SendCommand(WanCommand command);
    void RenameDevice();
    void Upgrade();
    void SetHeartbeat();
    void DeleteDevice();
    std::optional<link::Bytes> CommandPayload(WanCommand command);
    void ShowFailure(const Message& message);

    WanWindowContext context_;
    CopyCompile compiler_;
    std::vector<wan::WanDeviceState> devices_; // one per table row
    QString chosenScreen_;
    std::function<QDateTime()> clock_;
    QTableWidget* table_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* server_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    std::map<WanCommand, QAction*> actions_;
    QMenu* systemMenu_ = nullptr;
    QMenu* commandMenu_ = nullptr;
    QMenu* manageMenu_ = nullptr;
    QMenu* rowMenu_ = nullptr;
    QAction* exit_ = nullptr;
};

// The questions answered by the editor's dialogs, owned by `owner`.
class DialogWanQuestions : public WanQuestions {
public:
    DialogWanQuestions(const LanguageDocument& texts, MessageSink& messages, QWidget* owner);
    void SetOwner(QWidget* owner) { owner_ = owner; }
    std::optional<QString> AskName(const QString& serialNumber, const QString& name) override;
    std::optional<int> AskHeartbeat(int seconds) override;
    std::optional<QString> AskFirmwareFile() override;
    std::optional<link::BrightnessSetting> AskBrightness() override;
    std::optional<link::SwitchSetting> AskTimedSwitch() override;
    std::optional<int> AskDotFrequency() override;

private:
    const LanguageDocument& texts_;
    MessageSink& messages_;
    QWidget* owner_;
};

} // namespace kavet::app
