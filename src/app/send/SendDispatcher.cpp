/*
 * Drives sending and device commands for the current screen. Send validates the screen, routes it
 * by channel, compiles it on a CopyCompile worker and uploads it; RunCommand asks a dialog, builds
 * a frame and runs it over the link; the USB paths pick a folder, open the settings dialog and
 * write to the disk. Each transfer becomes a Job run by a LinkTask through Start, whose worker
 * logs it and queues Report to the window thread. Report drops the task, keeps an accepted TCP
 * password, re-enables Send and shows the result.
 */
#include "app/send/SendDispatcher.h"

#include "app/send/WindowPrompter.h"
#include "compiler/ScreenDataBuilder.h"
#include "compiler/SendValidation.h"
#include "config/LanguageKeys.h"
#include "config/ProductTables.h"
#include "delivery/DeliveryLog.h"
#include "link/DeviceCommand.h"
#include "link/PasswordRetry.h"
#include "model/CScreenInfo.h"
#include "model/MessageKeys.h"

#include <QElapsedTimer>
#include <chrono>
#include <ctime>

namespace kavet::app {

namespace {

// Shown for a screen whose channel the editor cannot reach yet.
constexpr const char* kChannelNotAvailable = "SendingInThisCommunicationModeIsNotAvailableYet";
constexpr const char* kNetworkServerNotRunning = "PleaseOpenTheNetworkServerFirst";
constexpr const char* kUsbExportDone = "SaveTheProgramCompleted";
constexpr const char* kUsbSettingsSaved = "SetupHaveBeenSaved";

// The default clock for the repeat guard: steady_clock never goes backwards, so changing the wall
// clock cannot reopen or block Send.
int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Hands upload positions from the worker to the progress bar.
class QueuedProgress : public link::ProgressSink {
public:
    QueuedProgress(QObject* context, SendView& view)
        : context_(context)
        , view_(view)
    {
    }

    // Runs on the worker. The position is copied into a queued call so that SetProgress runs on
    // context_'s thread; the view is taken by reference and must outlive every queued call.
    void SetPosition(int position) override
    {
        QMetaObject::invokeMethod(
            context_, [&view = view_, position] { view.SetProgress(position); }, Qt::QueuedConnection);
    }

private:
    QObject* context_;
    SendView& view_;
};

// Prefers the link's own structured message; otherwise it wraps the raw reason text as a warning.
Message FailureMessage(const link::LinkOutcome& outcome)
{
    if (outcome.message) {
        return *outcome.message;
    }
    Message message = FixedMessage(QString::fromStdString(outcome.reason));
    message.style = MessageStyle::Warning;
    return message;
}

} // namespace

// One transfer: what it is, for its report and its log record.
struct SendDispatcher::Job {
    // Upload is the default, so Upload() never sets kind; LogDelivery and Report branch on it.
    enum class Kind { Upload, Command, UsbExport, UsbSettings };
    Kind kind = Kind::Upload;
    // False for USB jobs and for commands that expect no reply; passed with the outcome to
    // delivery::ResultOf for the log.
    bool awaitsAnswer = true;
    // Set only for device commands, where it picks the success message.
    std::optional<link::DeviceCommandKind> command;
    link::LinkSettings settings; // the link; after a TCP transfer, with the password last tried
    delivery::DeliveryRecord record;
    // Started in Start and read on the worker when logging, giving the record's duration in
    // milliseconds.
    QElapsedTimer timer;
    link::LinkOutcome outcome;
    NodeId screen = 0; // USB settings: the screen that takes them
    // The settings the USB dialog chose; Report stores them with the screen only after the disk
    // write succeeded.
    link::DeviceSettings usbSettings;
};

SendDispatcher::SendDispatcher(SendContext context, QObject* parent)
    : QObject(parent)
    , context_(std::move(context))
    , clock_(SteadyMilliseconds)
    , usbChoice_(std::make_unique<link::UsbDiskChoice>(systemDisks_))
    , progress_(std::make_unique<QueuedProgress>(this, context_.view))
{
    // Each finished upload restarts this single-shot timer, so the bar hides once, after the last
    // result.
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &SendDispatcher::HideProgress);
}

SendDispatcher::~SendDispatcher()
{
    // Ending the task in the body, before any member is destroyed, keeps its worker from outliving
    // progress_ and the view it reports to.
    task_.reset();
}

void SendDispatcher::SetDiskSystem(const link::DiskSystem& disks)
{
    // usbChoice_ was built over the previous disk system, so it is rebuilt for the new one; only
    // the address is kept, so disks must outlive the dispatcher.
    disks_ = &disks;
    usbChoice_ = std::make_unique<link::UsbDiskChoice>(disks);
}

void SendDispatcher::Send()
{
    // The busy check short-circuits, so a press during a transfer never reaches the guard and is
    // not counted as accepted.
    if (IsBusy() || !guard_.Accept(clock_())) {
        return;
    }
    const NodeId node = context_.tree.CurrentScreenNode();
    if (!Validate(node)) {
        return;
    }
    CScreenInfo& screen = *context_.tree.ScreenOf(node);
    // Only serial, LAN and Wi-Fi go on to compile and upload; every other channel ends here after
    // its own step.
    switch (ChannelOf(screen)) {
    case SendChannel::Serial:
    case SendChannel::Lan:
    case SendChannel::WiFi:
        break;
    case SendChannel::UsbDisk:
        ExportScreen(node);
        return;
    case SendChannel::Wan:
        // With no WAN handler set, or one that returns false, the person is told to open the
        // network server first.
        if (!wanSend_ || !wanSend_(node)) {
            context_.messages.Show(MessageOf(kNetworkServerNotRunning));
        }
        return;
    case SendChannel::Relay:
        context_.messages.Show(MessageOf(kChannelNotAvailable));
        return;
    case SendChannel::None:
        return;
    }
    // Stopping the timer keeps a previous upload's delayed hide from removing this upload's bar.
    hideTimer_.stop();
    context_.view.SetProgress(0);
    context_.view.SetProgressVisible(true);
    CompileThen(node, [this, node](std::vector<uint8_t> data) {
        // The screen may have gone while it compiled.
        const CScreenInfo* screen = context_.tree.ScreenOf(node);
        // LinkOf already showed why there is no link, so here the bar is only hidden.
        auto settings = screen ? LinkOf(*screen) : std::nullopt;
        if (!settings) {
            HideProgress();
            return;
        }
        Upload(*screen, std::move(*settings), std::move(data));
    });
}

void SendDispatcher::ExportToUsb()
{
    const NodeId node = context_.tree.CurrentScreenNode();
    // Unlike Send, no repeat guard applies here; a busy dispatcher or an invalid screen makes this
    // a no-op.
    if (!IsBusy() && Validate(node)) {
        ExportScreen(node);
    }
}

void SendDispatcher::RunCommand(CommCommand command)
{
    CScreenInfo* screen = context_.tree.CurrentScreen();
    if (IsBusy() || screen == nullptr) {
        return;
    }
    const CommandRoute route = RouteOf(command, ChannelOf(*screen));
    if (route == CommandRoute::UsbSettings) {
        OpenUsbSettings(command, *screen);
        return;
    }
    // Any route other than UsbSettings and Link ends the command silently.
    if (route != CommandRoute::Link) {
        return;
    }
    // The dialog runs before the link is prepared; cancelling it ends the command.
    auto frame = CommandFor(command, *screen);
    auto settings = frame ? LinkOf(*screen) : std::nullopt;
    if (!settings) {
        return;
    }
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::Command;
    job->command = frame->kind;
    job->awaitsAnswer = link::AwaitsAnswer(frame->kind);
    job->settings = std::move(*settings);
    // The log record's payload is the command's frame bytes.
    job->record = delivery::StartRecord(QString::fromLatin1(link::CommandName(frame->kind)), screen->Name,
        link::LinkName(link::KindOf(job->settings)), link::LinkTarget(job->settings), frame->frame);
    // The frame moves into the work, so the worker owns it; OverLink wraps the run in the password
    // retry.
    Start(job, OverLink([frame = std::move(*frame)](Job& running, const link::Cancellation& cancel) {
        return link::RunDeviceCommand(running.settings, frame, cancel);
    }));
}

void SendDispatcher::Cancel()
{
    if (task_) {
        task_->Cancel();
    }
    // A screen being compiled is not sent once it is ready.
    compileCancelled_ = compiler_.IsBusy();
}

bool SendDispatcher::Validate(NodeId screen)
{
    // Node 0 means there is no current screen.
    if (screen == 0) {
        return false;
    }
    const ProductTables tables(context_.config);
    return ValidateForSend(context_.tree, screen, true, &tables);
}

void SendDispatcher::CompileThen(NodeId screen, std::function<void(std::vector<uint8_t>)> then)
{
    // Shared by the worker's work and the window-thread end. The error stays the no-screen message
    // when the copy fails to load or has no screen of that name.
    struct Compiled {
        bool ok = false;
        std::vector<uint8_t> data;
        Message error = MessageOf(keys::kNoScreen);
    };
    auto compiled = std::make_shared<Compiled>();
    const QString name = context_.tree.Text(screen);
    compiler_.Start(
        context_.tree,
        [compiled, name, &config = context_.config, output = context_.screenDataPath](ProjectTree& copy) {
            const NodeId node = copy.FindScreenByName(name);
            if (node == 0) {
                return;
            }
            ScreenDataBuilder builder(copy, config);
            builder.SetOutputPath(output);
            compiled->ok = builder.Build(compiled->data, node);
            compiled->error = builder.Error();
        },
        [this, compiled, then = std::move(then)](bool loaded, std::vector<Message> messages) {
            // What the compiler showed about the screen, as it would have here.
            for (const Message& message : messages) {
                context_.messages.Show(message);
            }
            context_.view.SetSendEnabled(true);
            // A cancel that came during the compile discards its result. Finished(false) is
            // emitted here because no transfer will report.
            if (compileCancelled_) {
                compileCancelled_ = false;
                context_.view.SetStatusText(
                    SendView::kResultPane, MessageTextOf(context_.texts, MessageOf(link::keys::kCancelled)));
                HideProgress();
                emit Finished(false);
                return;
            }
            if (!loaded || !compiled->ok) {
                // The status bar keeps the reason.
                context_.view.SetStatusText(
                    SendView::kResultPane, MessageTextOf(context_.texts, compiled->error));
                HideProgress();
                return;
            }
            // By now compiler_ counts as idle, so then may start a task without IsBusy refusing
            // it.
            then(std::move(compiled->data));
        });
    // Disabled once the compile counts as running.
    context_.view.SetSendEnabled(false);
}

std::optional<link::LinkSettings> SendDispatcher::LinkOf(const CScreenInfo& screen)
{
    auto settings = LinkForScreen(screen, context_.config);
    if (!settings) {
        // A failed lookup shows its structured message, or else its raw error text, and yields
        // nothing.
        context_.messages.Show(
            settings.message().value_or(FixedMessage(QString::fromStdString(settings.error()))));
        return std::nullopt;
    }
    link::LinkSettings link = std::move(settings.value());
    if (auto* tcp = std::get_if<link::TcpLinkSettings>(&link)) {
        // Each TCP link starts with the last accepted password, or the one given to
        // SetControllerPassword.
        tcp->password = password_;
    }
    // The adjuster runs last, so it can override the password as well.
    if (adjust_) {
        adjust_(link);
    }
    return link;
}

void SendDispatcher::Upload(const CScreenInfo& screen, link::LinkSettings settings, std::vector<uint8_t> data)
{
    auto job = std::make_shared<Job>();
    job->settings = std::move(settings);
    job->record = delivery::StartRecord(QStringLiteral("send"), screen.Name,
        link::LinkName(link::KindOf(job->settings)), link::LinkTarget(job->settings), data);
    // this is captured only to reach progress_, whose positions reach the view as queued calls.
    Start(job, OverLink([this, data = std::move(data)](Job& running, const link::Cancellation& cancel) {
        return link::Upload({ running.settings, data, link::TransferKind::Program }, *progress_, cancel);
    }));
}

void SendDispatcher::ExportScreen(NodeId node)
{
    CScreenInfo& screen = *context_.tree.ScreenOf(node);
    const QString folder = usbChoice_->Choose([this] { return context_.view.ChooseUsbFolder(); });
    // An empty folder ends the export before any dialog opens.
    if (folder.isEmpty()) {
        return;
    }
    // The disk's settings are edited and saved first, on the time tab.
    auto choices = context_.dialogs.OpenUsbSettings(screen, UsbSettingsTab::Time, folder);
    if (!choices) {
        return;
    }
    // The dialog's choices are moved into the callback and used only if the compile succeeds.
    CompileThen(node, [this, node, choices = std::move(*choices)](std::vector<uint8_t> data) {
        const CScreenInfo* screen = context_.tree.ScreenOf(node);
        // If the screen was removed during the compile, the export ends quietly.
        if (!screen) {
            return;
        }
        auto job = std::make_shared<Job>();
        job->kind = Job::Kind::UsbExport;
        job->awaitsAnswer = false;
        job->screen = node;
        job->usbSettings = choices.settings;
        job->record = delivery::StartRecord(
            QStringLiteral("send"), screen->Name, QStringLiteral("usb"), choices.folder, data);
        // The export runs on a copy: the worker never touches the model.
        Start(job,
            [copy = *screen, choices, data = std::move(data), &disks = *disks_](
                Job&, const link::Cancellation&) mutable {
                return link::ExportScreenToUsb(copy, choices, link::ByteView(data), disks);
            });
    });
}

std::optional<link::DeviceCommand> SendDispatcher::CommandFor(CommCommand command, CScreenInfo& screen)
{
    DeviceCommandDialogs& dialogs = context_.dialogs;
    // built starts as a failure. Only the three dialog cases replace it, and the other cases
    // return directly.
    link::Result<link::DeviceCommand> built
        = link::Result<link::DeviceCommand>::Fail("no such device command");
    switch (command) {
    case CommCommand::TimeCalibration:
        // The frame carries the local time at the moment the command is built.
        return link::TimeCalibrationCommand(link::LocalCalendarTime(std::time(nullptr)));
    case CommCommand::PowerOn:
        return link::PowerOnCommand();
    case CommCommand::PowerOff:
        return link::PowerOffCommand();
    case CommCommand::Brightness:
        if (const auto setting = dialogs.AskBrightness(screen)) {
            // The choice is stored with the screen before the frame is built, so it is kept even
            // if building fails.
            KeepSetting([&](link::DeviceSettings& settings) { settings.brightness = *setting; });
            built = link::BrightnessCommand(*setting);
            break;
        }
        return std::nullopt;
    case CommCommand::TimedSwitch:
        if (const auto setting = dialogs.AskTimedSwitch(screen)) {
            KeepSetting([&](link::DeviceSettings& settings) { settings.timedSwitch = *setting; });
            built = link::SwitchCommand(*setting);
            break;
        }
        return std::nullopt;
    case CommCommand::DotFrequency:
        if (const auto megahertz = dialogs.AskDotFrequency(screen)) {
            KeepSetting([&](link::DeviceSettings& settings) { settings.dotFrequency = *megahertz; });
            built = link::DotFrequencyCommand(*megahertz);
            break;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
    // A command that cannot be built shows the reason and ends.
    if (!built) {
        context_.messages.Show(built.message().value_or(FixedMessage(QString::fromStdString(built.error()))));
        return std::nullopt;
    }
    return std::move(built).value();
}

void SendDispatcher::KeepSetting(const std::function<void(link::DeviceSettings&)>& change)
{
    // This writes to the current screen; RunCommand hands the dialogs that same screen, so the two
    // agree.
    const NodeId node = context_.tree.CurrentScreenNode();
    if (const CScreenInfo* screen = context_.tree.ScreenOf(node)) {
        link::DeviceSettings settings = link::ReadDeviceSettings(*screen);
        change(settings);
        KeepSettings(node, settings);
    }
}

void SendDispatcher::KeepSettings(NodeId screenNode, const link::DeviceSettings& settings)
{
    const CScreenInfo* screen = context_.tree.ScreenOf(screenNode);
    // Unchanged settings record no undo step.
    if (screen == nullptr || link::ReadDeviceSettings(*screen) == settings) {
        return;
    }
    // store looks the screen up again when run and returns false if it is gone, which SendContext
    // reads as no change.
    const auto store = [&] {
        CScreenInfo* stored = context_.tree.ScreenOf(screenNode);
        if (stored == nullptr) {
            return false;
        }
        link::StoreDeviceSettings(settings, *stored);
        return true;
    };
    if (context_.record) {
        context_.record(context_.tree.Text(screenNode), screenNode, store);
    } else {
        store();
    }
}

void SendDispatcher::OpenUsbSettings(CommCommand command, CScreenInfo& screen)
{
    const auto tab = UsbTabOf(command);
    // Commands with no USB tab end here.
    if (!tab) {
        return;
    }
    const QString folder = usbChoice_->Choose([this] { return context_.view.ChooseUsbFolder(); });
    if (folder.isEmpty()) {
        return;
    }
    auto choices = context_.dialogs.OpenUsbSettings(screen, *tab, folder);
    if (!choices) {
        return;
    }
    // The disk's settings record is written alone; the screen takes the
    // settings once it was.
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::UsbSettings;
    job->awaitsAnswer = false;
    // When the disk write succeeds, Report stores the settings on this node, the current screen.
    job->screen = context_.tree.CurrentScreenNode();
    job->usbSettings = choices->settings;
    job->record = delivery::StartRecord(
        QStringLiteral("settings"), screen.Name, QStringLiteral("usb"), choices->folder, {});
    Start(job,
        [copy = screen, choices = std::move(*choices), &disks = *disks_](
            Job&, const link::Cancellation&) mutable {
            return link::ExportScreenToUsb(copy, choices, std::nullopt, disks);
        });
}

SendDispatcher::Work SendDispatcher::OverLink(Work run)
{
    // A refused TCP password is asked for on the window thread and the
    // operation tried again with the answer.
    return [this, run = std::move(run)](Job& job, const link::Cancellation& cancel) {
        WindowPasswordPrompter prompter(
            this, [&view = context_.view](const Message& question) { return view.AskPassword(question); },
            cancel);
        // WithAskedPassword may run the work again after a refused password. It updates
        // job.settings, which Report later reads to keep a password that succeeded.
        return link::WithAskedPassword(
            job.settings, prompter, [&](const link::LinkSettings&) { return run(job, cancel); });
    };
}

void SendDispatcher::Start(std::shared_ptr<Job> job, Work work)
{
    // The logged duration covers the whole task, including any password questions.
    job->timer.start();
    // The job is shared by the work, the end callback and the queued Report, so it lives until the
    // last of them is done.
    task_ = std::make_unique<link::LinkTask>(
        [job, work = std::move(work)](const link::Cancellation& cancel) { return work(*job, cancel); },
        [this, job](const link::LinkOutcome& outcome) {
            // On the worker: the log is written before the window hears of the end.
            job->outcome = outcome;
            LogDelivery(*job);
            // Report is queued to this object's thread, where the view and the tree may be used.
            QMetaObject::invokeMethod(
                this, [this, job] { Report(*job); }, Qt::QueuedConnection);
        });
    // Disabled once the task counts as running.
    context_.view.SetSendEnabled(false);
}

void SendDispatcher::LogDelivery(Job& job) const
{
    // An empty path turns logging off.
    if (context_.deliveryLogPath.isEmpty()) {
        return;
    }
    const link::LinkOutcome& outcome = job.outcome;
    delivery::DeliveryRecord& record = job.record;
    record.durationMs = job.timer.elapsed();
    record.result = delivery::ResultOf(outcome.ok, job.awaitsAnswer);
    // The log keeps the link's English reason of a failure.
    if (outcome.ok) {
        // On success, an upload logs the status bar's text, a device command its own success
        // message, and a USB job the export or settings message.
        record.message = job.kind == Job::Kind::Upload ? StatusText("SentSuccessfully")
            : job.command
            ? MessageTextOf(context_.texts, MessageOf(link::SuccessMessageKey(*job.command)))
            : MessageTextOf(context_.texts,
                MessageOf(job.kind == Job::Kind::UsbExport ? kUsbExportDone : kUsbSettingsSaved));
    } else {
        // The raw reason is preferred; the localised failure text is used only when the reason is
        // empty.
        record.message
            = outcome.reason.empty() ? FailureText(outcome) : QString::fromStdString(outcome.reason);
    }
    delivery::DeliveryLog log(context_.deliveryLogPath);
    // A log that cannot be written never fails the transfer.
    (void)log.Append(record);
}

void SendDispatcher::Report(Job& job)
{
    if (task_) {
        // Waiting for and dropping the finished task makes IsBusy false before the view and
        // Finished hear of the end.
        task_->Wait();
        task_.reset();
    }
    const link::LinkOutcome& outcome = job.outcome;
    // Only a successful TCP transfer replaces the kept password, so a refused guess is not tried
    // first next time.
    if (const auto* tcp = std::get_if<link::TcpLinkSettings>(&job.settings); tcp && outcome.ok) {
        password_ = tcp->password;
    }
    context_.view.SetSendEnabled(true);
    switch (job.kind) {
    case Job::Kind::Upload:
        context_.view.SetStatusText(
            SendView::kResultPane, outcome.ok ? StatusText("SentSuccessfully") : FailureText(outcome));
        // With the default delay of 1000 ms, the bar hides one second after the result is shown.
        hideTimer_.start(hideDelayMs_);
        break;
    case Job::Kind::Command:
        // A device command reports in a message box rather than the status bar.
        if (outcome.ok) {
            context_.messages.Show(MessageOf(link::SuccessMessageKey(*job.command)));
        } else {
            ShowFailure(outcome);
        }
        break;
    case Job::Kind::UsbExport:
    case Job::Kind::UsbSettings:
        if (!outcome.ok) {
            ShowFailure(outcome);
            break;
        }
        // The screen takes the settings once the disk took them.
        KeepSettings(job.screen, job.usbSettings);
        context_.messages.Show(
            MessageOf(job.kind == Job::Kind::UsbExport ? kUsbExportDone : kUsbSettingsSaved));
        break;
    }
    // Emitted for every job kind. A compile that was cancelled emits Finished(false) from
    // CompileThen instead.
    emit Finished(outcome.ok);
}

void SendDispatcher::HideProgress()
{
    context_.view.SetProgressVisible(false);
    context_.view.SetProgress(0);
}

QString SendDispatcher::StatusText(const char* key) const
{
    const QString name = QString::fromLatin1(key);
    const auto text = context_.texts.SectionText({ LanguageSections::kStatusBar }, name);
    // A missing or empty translation falls back to the key itself; for example, "SendFailed" shows
    // as it is.
    return text && !text->isEmpty() ? *text : name;
}

QString SendDispatcher::FailureText(const link::LinkOutcome& outcome) const
{
    // A structured message is translated; otherwise the generic SendFailed status text is used.
    return outcome.message ? MessageTextOf(context_.texts, *outcome.message) : StatusText("SendFailed");
}

void SendDispatcher::ShowFailure(const link::LinkOutcome& outcome)
{
    context_.messages.Show(FailureMessage(outcome));
}

} // namespace kavet::app
