/*
 * The WAN sending window: a table of the controllers known to the running server, with menus and
 * buttons for starting and stopping the server, sending screens, device commands, renaming,
 * upgrading, heartbeat and deleting. devices_ mirrors the table rows index for index; Refresh
 * rebuilds both from the server, and TakeEvent patches them from server events. Every command goes
 * through Run, which checks the WanRules, rereads device state from the server and then
 * dispatches. Questions go through WanQuestions and messages through the context's MessageSink. A
 * send compiles its screens through compiler_ and queues them on the server when that finishes.
 */
#include "app/wan/WanWindow.h"

#include "app/dialogs/DeviceSettingsDialogs.h"
#include "app/dialogs/WindowTexts.h"
#include "app/send/SendRules.h"
#include "app/wan/WanService.h"
#include "config/LanguageDocument.h"
#include "link/DeviceCommand.h"
#include "link/Firmware.h"
#include "link/TimeCalibration.h"
#include "model/CScreenInfo.h"
#include "model/ProjectTree.h"
#include "wan/DeviceTexts.h"
#include "wan/WanSend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <ctime>

namespace kavet::app {

namespace {

// Keys of language-document messages, shown through MessageOf.
constexpr const char* kSelectFirst = "PleaseSelectTheItemToSetupFirst";
constexpr const char* kDeleteQuestion = "AreYouSureYouWantToDeleteTheController";
constexpr const char* kServerStarted = "TCPServerStart";
constexpr const char* kServerStopped = "TCPServerEnd";

// Passes of the window's language walk.
enum Pass { OwnPass, CloudPass, ListPass, ServerPass, DevicePass, ToolPass };

// The window's commands with their menu, in menu order.
constexpr WanCommand kDeviceCommands[] = { WanCommand::TimeCalibration, WanCommand::Brightness,
    WanCommand::PowerOn, WanCommand::PowerOff, WanCommand::TimedSwitch, WanCommand::DotFrequency };
constexpr WanCommand kManagementCommands[]
    = { WanCommand::Rename, WanCommand::Upgrade, WanCommand::Heartbeat };

// Maps the six device commands of the menu to server job types; Upgrade and Heartbeat give none,
// and SendCommand returns early for them.
std::optional<wan::WanJobType> JobOf(WanCommand command)
{
    switch (command) {
    case WanCommand::TimeCalibration:
        return wan::WanJobType::TimeCalibration;
    case WanCommand::Brightness:
        return wan::WanJobType::Brightness;
    case WanCommand::PowerOn:
        return wan::WanJobType::PowerOn;
    case WanCommand::PowerOff:
        return wan::WanJobType::PowerOff;
    case WanCommand::TimedSwitch:
        return wan::WanJobType::TimedSwitch;
    case WanCommand::DotFrequency:
        return wan::WanJobType::DotFrequency;
    default:
        return std::nullopt;
    }
}

// Prefers the message carried with a failure and otherwise wraps the plain reason text.
Message MessageFrom(const std::string& reason, const std::optional<Message>& message)
{
    return message.value_or(FixedMessage(QString::fromStdString(reason)));
}

// What the worker makes of the screens of one send.
struct CompiledScreens {
    // Compiled bytes for each screen name, filled by the compile step and read once it is done.
    std::map<QString, link::Bytes> data;
    // Set when compiling fails; shown only if the project copy loaded.
    Message failure;
    // Whether compiling succeeded; stays false until the compile step sets it.
    bool ok = false;
};

} // namespace

// BuildUi creates the widgets and actions that RetranslateUi and Refresh write to, so it must run
// first.
WanWindow::WanWindow(const WanWindowContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , compiler_(this)
{
    BuildUi();
    RetranslateUi();
    // The service emits these on the window thread, so the handlers touch widgets directly.
    QObject::connect(&context_.service, &WanService::EventArrived, this,
        [this](const wan::WanEvent& event) { TakeEvent(event); });
    QObject::connect(&context_.service, &WanService::ListeningChanged, this, [this] { Refresh(); });
    Refresh();
}

WanWindow::~WanWindow() = default;

void WanWindow::BuildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    systemMenu_ = menus->addMenu(QString());
    // Menu titles and item texts stay empty here; RetranslateUi fills them.
    exit_ = systemMenu_->addAction(QString(), this, &QDialog::reject);
    commandMenu_ = menus->addMenu(QString());
    for (const WanCommand command : kDeviceCommands) {
        // actions_ is keyed by command, so UpdateEnabled can enable each action from the rules.
        actions_[command] = commandMenu_->addAction(QString(), this, [this, command] { Run(command); });
    }
    manageMenu_ = menus->addMenu(QString());
    for (const WanCommand command : kManagementCommands) {
        actions_[command] = manageMenu_->addAction(QString(), this, [this, command] { Run(command); });
    }

    auto* serverRow = new QHBoxLayout;
    server_ = new QLabel(this);
    startButton_ = new QPushButton(this);
    stopButton_ = new QPushButton(this);
    serverRow->addWidget(server_, 1);
    serverRow->addWidget(startButton_);
    serverRow->addWidget(stopButton_);
    layout->addLayout(serverRow);
    connect(startButton_, &QPushButton::clicked, this, [this] { Run(WanCommand::StartServer); });
    connect(stopButton_, &QPushButton::clicked, this, [this] { Run(WanCommand::StopServer); });

    // Each row gets items in every column except ContentColumn, which holds a combo box (see
    // AppendRow).
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_, 1);
    rowMenu_ = new QMenu(this);
    actions_[WanCommand::Send] = rowMenu_->addAction(QString(), this, [this] { Run(WanCommand::Send); });
    actions_[WanCommand::Delete] = rowMenu_->addAction(QString(), this, [this] { Run(WanCommand::Delete); });
    // Enablement is recomputed from the current state before the menu shows.
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateEnabled();
        rowMenu_->popup(table_->viewport()->mapToGlobal(at));
    });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateEnabled(); });

    auto* bottom = new QHBoxLayout;
    selectAll_ = new QCheckBox(this);
    count_ = new QLabel(this);
    sendButton_ = new QPushButton(this);
    bottom->addWidget(selectAll_);
    bottom->addWidget(count_, 1);
    bottom->addWidget(sendButton_);
    layout->addLayout(bottom);
    // Reacts to clicked rather than toggled, so only a user click ticks or clears every row.
    connect(selectAll_, &QCheckBox::clicked, this, [this](bool checked) {
        for (int row = 0; row < table_->rowCount(); ++row) {
            SetTicked(row, checked);
        }
    });
    connect(sendButton_, &QPushButton::clicked, this, [this] { Run(WanCommand::Send); });
    resize(720, 420);
}

void WanWindow::RetranslateUi()
{
    // Texts come from the "NetworkDlg" section; each lookup falls back to the built-in text given
    // with it.
    const WindowTexts t(context_.texts, QStringLiteral("NetworkDlg"));
    setWindowTitle(t.Text("NetworkSendingWindow", "网络发送"));
    systemMenu_->setTitle(t.Text("System", "系统"));
    const QStringList system = t.PopupItems("System");
    exit_->setText(system.value(0, QStringLiteral("退出")));
    commandMenu_->setTitle(t.Text("Commands", "常用命令"));
    const QStringList commands = t.PopupItems("Commands");
    const char* builtInCommands[] = { "校时", "亮度调整", "开机", "关机", "定时开关机", "设置点频" };
    // Items take positions from the language's popup list, and missing positions keep the built-in
    // text; for example, a list of four leaves the last two built-in.
    for (int i = 0; i < 6; ++i) {
        actions_[kDeviceCommands[i]]->setText(commands.value(i, QString::fromUtf8(builtInCommands[i])));
    }
    manageMenu_->setTitle(t.Text("Management", "管理"));
    const QStringList management = t.PopupItems("Management");
    const char* builtInManagement[] = { "修改控制卡名称", "升级控制卡", "设置心跳" };
    for (int i = 0; i < 3; ++i) {
        actions_[kManagementCommands[i]]->setText(
            management.value(i, QString::fromUtf8(builtInManagement[i])));
    }
    const QString send = t.Text("Send", "发送", ListPass);
    actions_[WanCommand::Send]->setText(send);
    sendButton_->setText(send);
    actions_[WanCommand::Delete]->setText(t.Text("Delete", "删除", ToolPass));
    selectAll_->setText(t.Text("SelectAll", "全选", ListPass));
    startButton_->setText(t.Text("StartServer", "启动服务", ServerPass));
    stopButton_->setText(t.Text("StopServer", "停止服务", ServerPass));
    table_->setHorizontalHeaderLabels({ t.Text("DeviceName", "模块名称", ListPass),
        t.Text("DeviceNum", "设备编号", DevicePass), t.Text("Status", "状态", ListPass),
        t.Text("SendingContent", "发送内容", ListPass), t.Text("SendingStatus", "发送状态", ListPass) });
    // Rewrites the cells of existing rows, so their online and send-status texts follow the new
    // language.
    for (int row = 0; row < table_->rowCount(); ++row) {
        ShowDevice(row, devices_[size_t(row)]);
    }
    UpdateLabel();
    UpdateEnabled();
}

void WanWindow::ChooseScreen(const QString& name)
{
    // chosenScreen_ also becomes the choice of rows appended later (see AppendRow).
    chosenScreen_ = name;
    for (int row = 0; row < table_->rowCount(); ++row) {
        SetContent(row, name);
    }
}

void WanWindow::Run(WanCommand command)
{
    // A disabled command does nothing, even when reached through a button or a stale menu.
    if (!IsWanCommandEnabled(command, State())) {
        return;
    }
    // Reread comes before dispatch, so the handlers see the server's current online and job state.
    Reread();
    switch (command) {
    case WanCommand::StartServer:
        StartServer();
        break;
    case WanCommand::StopServer:
        StopServer();
        break;
    case WanCommand::Send:
        SendScreens();
        break;
    case WanCommand::Rename:
        RenameDevice();
        break;
    case WanCommand::Upgrade:
        Upgrade();
        break;
    case WanCommand::Heartbeat:
        SetHeartbeat();
        break;
    case WanCommand::Delete:
        DeleteDevice();
        break;
    default:
        SendCommand(command);
        break;
    }
    UpdateEnabled();
}

// A snapshot for the WanRules. Rows follow table order, so their indices match devices_; the tick
// comes from the Name cell's check state and the content from the row's combo box.
WanWindowState WanWindow::State() const
{
    WanWindowState state;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const wan::WanDeviceState& device = devices_[size_t(row)];
        const auto* combo = qobject_cast<QComboBox*>(table_->cellWidget(row, ContentColumn));
        state.rows.push_back({ device.row.sn, device.online, device.jobRunning,
            table_->item(row, NameColumn)->checkState() == Qt::Checked,
            combo ? combo->currentText() : QString() });
    }
    const auto selected = table_->selectionModel()->selectedRows();
    // Single selection mode leaves at most one selected row.
    state.selectedRow = selected.isEmpty() ? -1 : selected.front().row();
    state.listening = context_.service.IsListening();
    state.compiling = compiler_.IsBusy();
    // Counted from the project tree, so adding or removing WAN screens changes whether Send is
    // enabled.
    state.hasScreens = !WanScreens().empty();
    return state;
}

QAction* WanWindow::Action(WanCommand command) const
{
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

QString WanWindow::CountText() const
{
    return count_->text();
}

void WanWindow::SetTicked(int row, bool ticked)
{
    if (QTableWidgetItem* item = table_->item(row, NameColumn)) {
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void WanWindow::SetContent(int row, const QString& screen)
{
    if (auto* combo = qobject_cast<QComboBox*>(table_->cellWidget(row, ContentColumn))) {
        // findText gives -1 for an unknown screen, which max turns into the first entry.
        combo->setCurrentIndex(std::max(0, combo->findText(screen)));
    }
}

void WanWindow::SetSelectedRow(int row)
{
    table_->selectRow(row);
}

// Linear search by serial number; -1 when no row has it.
int WanWindow::RowOf(const link::Bytes& sn) const
{
    for (size_t row = 0; row < devices_.size(); ++row) {
        if (devices_[row].row.sn == sn) {
            return int(row);
        }
    }
    return -1;
}

void WanWindow::Refresh()
{
    // The table and devices_ are cleared together to keep them aligned. Devices without a serial
    // number are skipped, and while the server is not listening the list stays empty.
    table_->setRowCount(0);
    devices_.clear();
    if (wan::WanServer* server = context_.service.Server(); server && server->IsListening()) {
        for (const wan::WanDeviceState& device : server->Devices()) {
            if (!device.row.sn.empty()) {
                AppendRow(device);
            }
        }
    }
    UpdateLabel();
    UpdateEnabled();
}

void WanWindow::Reread()
{
    wan::WanServer* server = context_.service.Server();
    if (!server || !server->IsListening()) {
        return;
    }
    // Updates in place without redrawing the table. A device the server no longer finds keeps its
    // last state.
    for (wan::WanDeviceState& device : devices_) {
        if (auto now = server->FindDevice(device.row.sn)) {
            device = std::move(*now);
        }
    }
}

void WanWindow::TakeEvent(const wan::WanEvent& event)
{
    const wan::WanDeviceState& device = event.device;
    // An event without a serial number gets row -1; RemoveRow then ignores it.
    const int row = device.row.sn.empty() ? -1 : RowOf(device.row.sn);
    switch (event.kind) {
    case wan::WanEvent::Kind::DeviceOnline:
    case wan::WanEvent::Kind::SendStatusChanged:
        if (row < 0) {
            AppendRow(device);
        } else {
            // Replaces the whole state, including name and send status, and redraws the texts; the
            // row's content choice is left as it is.
            devices_[size_t(row)] = device;
            ShowDevice(row, device);
        }
        break;
    case wan::WanEvent::Kind::DeviceOffline:
        if (row >= 0) {
            // Only the online flag changes; the rest of the row's state is kept.
            devices_[size_t(row)].online = false;
            ShowDevice(row, devices_[size_t(row)]);
        }
        break;
    case wan::WanEvent::Kind::DeviceRemoved:
        RemoveRow(row);
        break;
    case wan::WanEvent::Kind::TableReadFailed:
    case wan::WanEvent::Kind::TableWriteFailed:
    case wan::WanEvent::Kind::QueueFileFailed:
        if (event.failure) {
            ShowFailure(*event.failure);
        }
        break;
    default:
        break;
    }
    UpdateLabel();
    UpdateEnabled();
}

// Appends to the table and to devices_ together, so their indices match, and returns the new row.
// The plain items are created before ShowDevice writes to them.
int WanWindow::AppendRow(const wan::WanDeviceState& device)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    devices_.push_back(device);
    for (int column = 0; column < ColumnCount; ++column) {
        if (column != ContentColumn) {
            table_->setItem(row, column, new QTableWidgetItem);
        }
    }
    table_->item(row, NameColumn)
        ->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    table_->item(row, NameColumn)->setCheckState(Qt::Unchecked);
    auto* combo = new QComboBox(table_);
    for (const QString& name : WanScreens()) {
        combo->addItem(name);
    }
    table_->setCellWidget(row, ContentColumn, combo);
    // The screen is the window-wide choice if one was made; otherwise the device's last sent
    // content if it is still a WAN screen; otherwise the first WAN screen, or none.
    SetContent(row, chosenScreen_.isEmpty() ? ContentChoice(device.row.sendContent) : chosenScreen_);
    ShowDevice(row, device);
    return row;
}

void WanWindow::ShowDevice(int row, const wan::WanDeviceState& device)
{
    const LanguageDocument& texts = context_.texts;
    table_->item(row, NameColumn)->setText(device.row.name);
    table_->item(row, SerialColumn)->setText(wan::SerialNumberText(device.row.sn));
    table_->item(row, StateColumn)->setText(wan::OnlineText(texts, device.online));
    table_->item(row, StatusColumn)->setText(wan::SendStatusText(texts, device.row.sendStatus));
}

void WanWindow::RemoveRow(int row)
{
    if (row < 0 || row >= table_->rowCount()) {
        return;
    }
    table_->removeRow(row);
    // Erasing at the same index keeps devices_ aligned with the table.
    devices_.erase(devices_.begin() + row);
}

void WanWindow::UpdateLabel()
{
    int online = 0;
    for (const wan::WanDeviceState& device : devices_) {
        online += device.online ? 1 : 0;
    }
    count_->setText(wan::DeviceCountLabel(context_.texts, table_->rowCount(), online));
    const WindowTexts t(context_.texts, QStringLiteral("NetworkDlg"));
    // Server() is dereferenced only while listening, when it exists.
    server_->setText(context_.service.IsListening() ? QStringLiteral("%1: %2")
                                                          .arg(t.Text("ServerPort", "服务器端口", ServerPass))
                                                          .arg(context_.service.Server()->Port())
                                                    : QString());
}

void WanWindow::UpdateEnabled()
{
    const WanWindowState state = State();
    // Covers every menu and row-menu action. The three buttons are not in actions_ and are set
    // below.
    for (const auto& [command, action] : actions_) {
        action->setEnabled(IsWanCommandEnabled(command, state));
    }
    sendButton_->setEnabled(IsWanCommandEnabled(WanCommand::Send, state));
    startButton_->setEnabled(IsWanCommandEnabled(WanCommand::StartServer, state));
    stopButton_->setEnabled(IsWanCommandEnabled(WanCommand::StopServer, state));
}

std::vector<QString> WanWindow::WanScreens() const
{
    std::vector<QString> names;
    // A WAN screen is a screen node whose send channel is Wan; names come in tree order.
    for (const NodeId node : context_.tree.ScreenNodes()) {
        const CScreenInfo* screen = context_.tree.ScreenOf(node);
        if (screen && ChannelOf(*screen) == SendChannel::Wan) {
            names.push_back(context_.tree.Text(node));
        }
    }
    return names;
}

QString WanWindow::ContentChoice(const QString& wanted) const
{
    const std::vector<QString> names = WanScreens();
    if (std::find(names.begin(), names.end(), wanted) != names.end()) {
        return wanted;
    }
    // For example, wanting B among {A, B} gives B, wanting C gives A, and with no WAN screens the
    // result is empty.
    return names.empty() ? QString() : names.front();
}

std::vector<link::Bytes> WanWindow::SerialNumbers(const std::vector<int>& rows) const
{
    std::vector<link::Bytes> sns;
    for (const int row : rows) {
        sns.push_back(devices_[size_t(row)].row.sn);
    }
    return sns;
}

// Fails, after showing the "select first" message, only when the command needs ticked rows and
// none is ticked. Delete and the server commands always pass.
bool WanWindow::CheckTicked(WanCommand command, const WanWindowState& state)
{
    const bool anyTicked = std::any_of(
        state.rows.begin(), state.rows.end(), [](const WanRowState& row) { return row.ticked; });
    if (NeedsTickedRows(command) && !anyTicked) {
        context_.messages.Show(MessageOf(kSelectFirst));
        return false;
    }
    return true;
}

void WanWindow::StartServer()
{
    Message failure;
    if (!context_.service.Start(&failure)) {
        ShowFailure(failure);
        return;
    }
    // The start message is shown only after a successful start; a failure goes through ShowFailure
    // instead.
    context_.messages.Show(MessageOf(kServerStarted));
}

void WanWindow::StopServer()
{
    if (context_.service.Stop()) {
        context_.messages.Show(MessageOf(kServerStopped));
    }
}

void WanWindow::SendScreens()
{
    const WanWindowState state = State();
    if (!CheckTicked(WanCommand::Send, state)) {
        return;
    }
    const std::vector<int> rows = WanTargetRows(WanCommand::Send, state);
    if (rows.empty()) {
        return;
    }
    // What to send where is taken now; the rows may change while it compiles.
    std::vector<std::pair<link::Bytes, QString>> targets;
    for (const int row : rows) {
        targets.emplace_back(state.rows[size_t(row)].sn, state.rows[size_t(row)].content);
    }
    // Each distinct screen is compiled once, however many rows use it.
    const std::vector<QString> names = ScreensToCompile(state, rows);
    auto compiled = std::make_shared<CompiledScreens>();
    // compiler_ runs the first function on a copy of the tree, then calls the second back with
    // whether the copy loaded and the messages of its checks; both share compiled.
    compiler_.Start(
        context_.tree,
        [names, compiled, clock = clock_](ProjectTree& copy) {
            compiled->ok = wan::CompileScreensForWan(copy, names, &compiled->data, &compiled->failure, clock);
        },
        [this, compiled, targets](bool loaded, std::vector<Message> messages) {
            // What the checks said comes first, as it would have on this thread.
            for (const Message& message : messages) {
                context_.messages.Show(message);
            }
            UpdateEnabled();
            // When the copy did not load, the check messages already shown are the whole report; a
            // compile failure is shown only after a successful load.
            if (!loaded || !compiled->ok) {
                if (loaded) {
                    ShowFailure(compiled->failure);
                }
                return;
            }
            wan::WanServer* server = context_.service.Server();
            // If the server stopped while compiling, the compiled data is dropped without a
            // message.
            if (!server || !server->IsListening()) {
                return;
            }
            for (const auto& [sn, name] : targets) {
                // A controller that started a job meanwhile is skipped.
                (void)server->QueueOrStart(sn, name, compiled->data[name]);
            }
        });
    // While compiler_ is busy, State reports compiling, which disables Send, Stop and the device
    // commands.
    UpdateEnabled();
}

std::optional<link::Bytes> WanWindow::CommandPayload(WanCommand command)
{
    WanQuestions& ask = context_.questions;
    // Starts as a failure and is assigned only by the three cases with a dialog; the direct
    // commands return their frame at once.
    link::Result<link::DeviceCommand> built
        = link::Result<link::DeviceCommand>::Fail("no such device command");
    switch (command) {
    case WanCommand::TimeCalibration:
        // Uses the local time at the moment the command runs.
        return link::TimeCalibrationCommand(link::LocalCalendarTime(std::time(nullptr))).frame;
    case WanCommand::PowerOn:
        return link::PowerOnCommand().frame;
    case WanCommand::PowerOff:
        return link::PowerOffCommand().frame;
    case WanCommand::Brightness:
        if (const auto setting = ask.AskBrightness()) {
            built = link::BrightnessCommand(*setting);
            break;
        }
        // A cancelled dialog gives nullopt, and nothing is sent.
        return std::nullopt;
    case WanCommand::TimedSwitch:
        if (const auto setting = ask.AskTimedSwitch()) {
            built = link::SwitchCommand(*setting);
            break;
        }
        return std::nullopt;
    case WanCommand::DotFrequency:
        if (const auto megahertz = ask.AskDotFrequency()) {
            built = link::DotFrequencyCommand(*megahertz);
            break;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
    if (!built) {
        ShowFailure(MessageFrom(built.error(), built.message()));
        return std::nullopt;
    }
    return std::move(built).value().frame;
}

void WanWindow::SendCommand(WanCommand command)
{
    const WanWindowState state = State();
    const auto job = JobOf(command);
    if (!job || !CheckTicked(command, state)) {
        return;
    }
    // The payload is built once, its dialog shown once, for every row.
    const auto payload = CommandPayload(command);
    if (!payload) {
        return;
    }
    // The target rows come from a fresh State(), taken after the dialog. Server() exists here
    // because the command is enabled only while listening.
    context_.service.Server()->StartJobs(SerialNumbers(WanTargetRows(command, State())), *job, *payload);
}

void WanWindow::RenameDevice()
{
    const WanWindowState state = State();
    if (!CheckTicked(WanCommand::Rename, state)) {
        return;
    }
    // front() has a row: CheckTicked ensured a tick, and Rename targets the first ticked row.
    const int row = WanTargetRows(WanCommand::Rename, state).front();
    const link::Bytes sn = devices_[size_t(row)].row.sn;
    const auto name = context_.questions.AskName(wan::SerialNumberText(sn), devices_[size_t(row)].row.name);
    if (!name) {
        return;
    }
    const wan::WanOutcome outcome = context_.service.Server()->RenameDevice(sn, *name);
    if (!outcome.ok) {
        ShowFailure(outcome.failure);
        return;
    }
    // The row is found again by serial number, as events during the dialog may have moved or
    // removed it.
    if (const int now = RowOf(sn); now >= 0) {
        devices_[size_t(now)].row.name = *name;
        ShowDevice(now, devices_[size_t(now)]);
    }
}

void WanWindow::Upgrade()
{
    const WanWindowState state = State();
    if (!CheckTicked(WanCommand::Upgrade, state)) {
        return;
    }
    const auto path = context_.questions.AskFirmwareFile();
    if (!path) {
        return;
    }
    link::Bytes firmware;
    const link::LinkOutcome read
        = link::ReadFirmwareFile(*path, link::ReadFirmwareSizeCap(context_.config), firmware);
    if (!read.ok) {
        ShowFailure(MessageFrom(read.reason, read.message));
        return;
    }
    context_.service.Server()->StartJobs(
        SerialNumbers(WanTargetRows(WanCommand::Upgrade, State())), wan::WanJobType::Firmware, firmware);
}

void WanWindow::SetHeartbeat()
{
    const WanWindowState state = State();
    if (!CheckTicked(WanCommand::Heartbeat, state)) {
        return;
    }
    const int source = HeartbeatSourceRow(state);
    // Without an idle ticked row, the dialog starts at 60 seconds.
    const int initial = source >= 0 ? devices_[size_t(source)].row.heartbeatSeconds : 60;
    const auto seconds = context_.questions.AskHeartbeat(initial);
    if (!seconds) {
        return;
    }
    Message failure;
    if (!context_.service.Server()->SetHeartbeat(
            SerialNumbers(WanTargetRows(WanCommand::Heartbeat, State())), *seconds, &failure)) {
        ShowFailure(failure);
    }
}

void WanWindow::DeleteDevice()
{
    const WanWindowState state = State();
    // Run's enabled check keeps selectedRow inside the list, so front() is a valid row.
    const int row = WanTargetRows(WanCommand::Delete, state).front();
    Message question = MessageOf(kDeleteQuestion);
    question.style = MessageStyle::YesNo;
    // The device name is put before the question text.
    question.prefix = devices_[size_t(row)].row.name + QStringLiteral(": ");
    if (context_.messages.Show(question) != MessageAnswer::Yes) {
        return;
    }
    const link::Bytes sn = devices_[size_t(row)].row.sn;
    const wan::WanOutcome outcome = context_.service.Server()->DeleteDevice(sn);
    if (!outcome.ok) {
        ShowFailure(outcome.failure);
        return;
    }
    // Looked up by serial number again, since events during the question may have changed the
    // rows.
    RemoveRow(RowOf(sn));
    UpdateLabel();
}

void WanWindow::ShowFailure(const Message& message)
{
    Message shown = message;
    // A failure is shown at least as a warning, never as plain information.
    if (shown.style == MessageStyle::Information) {
        shown.style = MessageStyle::Warning;
    }
    context_.messages.Show(shown);
}

DialogWanQuestions::DialogWanQuestions(const LanguageDocument& texts, MessageSink& messages, QWidget* owner)
    : texts_(texts)
    , messages_(messages)
    , owner_(owner)
{
}

std::optional<QString> DialogWanQuestions::AskName(const QString& serialNumber, const QString& name)
{
    const WindowTexts t(texts_, QStringLiteral("NetworkDlg"));
    QInputDialog dialog(owner_);
    // Texts use the "NetworkDlg" section with built-in fallbacks; the label puts the serial number
    // above the prompt.
    dialog.setWindowTitle(t.Text("CaptionChange", "修改名称", DevicePass));
    dialog.setLabelText(serialNumber + QStringLiteral("\n") + t.Text("NewName", "新名称", DevicePass));
    dialog.setTextValue(name);
    dialog.setOkButtonText(t.Text("OK", "确定", DevicePass));
    dialog.setCancelButtonText(t.Text("Cancel", "取消", DevicePass));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

std::optional<int> DialogWanQuestions::AskHeartbeat(int seconds)
{
    HeartbeatDialog dialog(seconds, texts_, messages_, owner_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Seconds();
}

std::optional<QString> DialogWanQuestions::AskFirmwareFile()
{
    // An empty path means the user cancelled.
    const QString path = QFileDialog::getOpenFileName(owner_, QString(), QString(), QStringLiteral("*"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<link::BrightnessSetting> DialogWanQuestions::AskBrightness()
{
    // The dialog starts from a default-constructed setting each time.
    BrightnessDialog dialog(link::BrightnessSetting {}, texts_, messages_, owner_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Setting();
}

std::optional<link::SwitchSetting> DialogWanQuestions::AskTimedSwitch()
{
    TimedSwitchDialog dialog(link::SwitchSetting {}, texts_, messages_, owner_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Setting();
}

std::optional<int> DialogWanQuestions::AskDotFrequency()
{
    // The dialog opens at 1.
    constexpr int kDefaultMegahertz = 1;
    DotFrequencyDialog dialog(kDefaultMegahertz, texts_, messages_, owner_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Frequency();
}

} // namespace kavet::app
