#pragma once

#include "app/send/CopyCompile.h"
#include "app/send/DeviceCommandDialogs.h"
#include "app/send/SendRules.h"
#include "app/send/SendView.h"
#include "link/Upload.h"
#include "link/UsbDisk.h"
#include "model/ProjectTree.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace kavet {
class LanguageDocument;
class LedConfig;
} // namespace kavet

namespace kavet::app {

// What the send dispatch works with; all of it outlives the dispatcher.
struct SendContext {
    ProjectTree& tree;
    const LedConfig& config;
    const LanguageDocument& texts; // looked up at each use, so a language switch shows at once
    MessageSink& messages;
    SendView& view;
    DeviceCommandDialogs& dialogs;
    QString deliveryLogPath = {}; // empty: transfers are not logged
    QString screenDataPath = {}; // where each compiled screen is also written; empty: nowhere
    // Makes a change of the node `scope` (a screen) one undo step: `change`
    // returns true when it changed something. Empty: changes are made
    // directly.
    std::function<bool(const QString& name, NodeId scope, const std::function<bool()>& change)> record = {};
};

// The communication commands of the main window: Send and the device
// commands of the current screen over its channel. Checks run on the window
// thread; compiling runs on a worker over a copy of the project, and every
// transfer runs on a worker thread, whose
// progress, questions and result come back to the window thread as queued
// calls, so the window stays responsive. One transfer runs at a time.
class SendDispatcher : public QObject {
    Q_OBJECT

public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;
    // Changes a link before use (tests point it at a loopback peer).
    using LinkAdjuster = std::function<void(link::LinkSettings&)>;

    static constexpr int kDefaultHideDelayMs = 1000;

    explicit SendDispatcher(SendContext context, QObject* parent = nullptr);
    // Cancels a running transfer and waits for its worker.
    ~SendDispatcher() override;

    // Send: ignored within 2 s of the last accepted one and while a
    // transfer runs; checks and compiles the current screen and sends it
    // over its channel.
    void Send();
    // The tree menu's USB command: the USB export whatever the screen's mode.
    void ExportToUsb();
    // A device command of the communication menu for the current screen.
    void RunCommand(CommCommand command);
    // Ends a running transfer, or drops the screen being compiled; either
    // reports "cancelled".
    void Cancel();
    // A screen is being compiled or a transfer runs.
    bool IsBusy() const { return task_ != nullptr || compiler_.IsBusy(); }
    bool IsCompiling() const { return compiler_.IsBusy(); }
    // Runs on the compiling worker before it starts (tests hold it there).
    void SetCompileHook(std::function<void()> hook) { compiler_.SetWorkerHook(std::move(hook)); }

    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // How long the progress bar stays after a transfer ended.
    void SetHideDelay(int milliseconds) { hideDelayMs_ = milliseconds; }
    int HideDelay() const { return hideDelayMs_; }
    void SetLinkAdjuster(LinkAdjuster adjust) { adjust_ = std::move(adjust); }
    void SetDiskSystem(const link::DiskSystem& disks);
    // Send on a WAN screen: opens the WAN window with that screen chosen
    // and returns true, or returns false when the WAN server is not
    // listening (the dispatch then asks to start it first).
    using WanSend = std::function<bool(NodeId screen)>;
    void SetWanSend(WanSend send) { wanSend_ = std::move(send); }
    // The password a TCP login tries first; a refused one is asked for, and
    // the accepted one is kept for the next transfer.
    void SetControllerPassword(const QString& password) { password_ = password; }

signals:
    // A transfer ended and its result was shown.
    void Finished(bool ok);

private:
    struct Job;
    using Work = std::function<link::LinkOutcome(Job& job, const link::Cancellation& cancel)>;

    bool Validate(NodeId screen);
    // Compiles `screen` on a worker; `then` gets the data on the window
    // thread. A failure shows the compiler's reason in the status bar.
    void CompileThen(NodeId screen, std::function<void(std::vector<uint8_t>)> then);
    std::optional<link::LinkSettings> LinkOf(const CScreenInfo& screen);
    void Upload(const CScreenInfo& screen, link::LinkSettings settings, std::vector<uint8_t> data);
    void ExportScreen(NodeId screen);
    std::optional<link::DeviceCommand> CommandFor(CommCommand command, CScreenInfo& screen);
    // Keeps settings with a screen, so its next dialog starts from them; a
    // change is one step of the project's history.
    void KeepSettings(NodeId screenNode, const link::DeviceSettings& settings);
    void KeepSetting(const std::function<void(link::DeviceSettings&)>& change);
    void OpenUsbSettings(CommCommand command, CScreenInfo& screen);
    Work OverLink(Work run);
    void Start(std::shared_ptr<Job> job, Work work);
    void LogDelivery(Job& job) const;
    void Report(Job& job);
    void HideProgress();
    QString StatusText(const char* key) const;
    QString FailureText(const link::LinkOutcome& outcome) const;
    void ShowFailure(const link::LinkOutcome& outcome);

    SendContext context_;
    Clock clock_;
    LinkAdjuster adjust_;
    WanSend wanSend_;
    RepeatGuard guard_;
    int hideDelayMs_ = kDefaultHideDelayMs;
    QString password_;
    QTimer hideTimer_;
    link::SystemDisks systemDisks_;
    const link::DiskSystem* disks_ = &systemDisks_;
    std::unique_ptr<link::UsbDiskChoice> usbChoice_;
    std::unique_ptr<link::ProgressSink> progress_; // outlives the task that reports to it
    std::unique_ptr<link::LinkTask> task_;
    CopyCompile compiler_ { this };
    bool compileCancelled_ = false;
};

} // namespace kavet::app
