/*
 * Tests SendDispatcher against a controller simulator. The fixture copies the demo project's media
 * and config into a temporary home and loads the English texts. It builds the config, environment
 * and tree, then a dispatcher wired to a scripted view, scripted dialogs, a recording message
 * sink, fake removable disks and a history callback. LoadScreen rewrites the screen's Mode and
 * para1 in the demo project text, and LinkTo redirects every link to the simulator. Tests call
 * Send, RunCommand or Cancel, await Finished, and check the view's panes and progress, the message
 * keys, the delivery log and what the simulator received. An injected clock (nowMs_) drives the
 * two-second repeat guard.
 */
#include "app/send/SendDispatcher.h"

#include "config/LanguageKeys.h"
#include "delivery/DeliveryLog.h"
#include "link/PeerLinks.h"
#include "link/TcpLink.h"
#include "model/AppPaths.h"
#include "model/CScreenInfo.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"
#include "peers/ControllerSimulator.h"
#include "system/SystemSetup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::app;
using kavet::peers::ControllerSimulator;
using kavet::peers::SimulatorFaults;

namespace {

// KAVET_DATA_DIR is a compile definition that names the folder holding the demo project, config
// and language files.
const QString kData = QStringLiteral(KAVET_DATA_DIR);
// The longest a test waits for a transfer to end.
constexpr int kTransferWaitMs = 30000;

// Returns an empty array if the file cannot be opened; loading an empty project then fails its
// assertion.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares the calling thread with the application's thread, so a callback that comes from a
// worker is detected.
bool OnWindowThread()
{
    return QThread::currentThread() == QApplication::instance()->thread();
}

// The main window as the dispatcher sees it; questions are answered by script.
class ScriptedView : public SendView {
public:
    // onWindowThread is combined with &&, so a single call from a worker thread makes it false for
    // good. everVisible likewise stays true once the bar has been shown.
    void SetProgressVisible(bool visible) override
    {
        progressVisible = visible;
        everVisible = everVisible || visible;
        onWindowThread = onWindowThread && OnWindowThread();
    }
    void SetProgress(int position) override
    {
        progress = position;
        positions.push_back(position);
        onWindowThread = onWindowThread && OnWindowThread();
    }
    void SetStatusText(int pane, const QString& text) override { panes[pane] = text; }
    void SetSendEnabled(bool enabled) override { sendEnabled = enabled; }
    // Records the question's key, then answers with the next queued password. An empty queue
    // returns nullopt, which the dispatcher treats as a declined question.
    std::optional<QString> AskPassword(const Message& question) override
    {
        questions.push_back(question.key);
        onWindowThread = onWindowThread && OnWindowThread();
        if (passwords.empty()) {
            return std::nullopt;
        }
        const QString answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    // Counts how often a folder is asked for, so a test can show that a remembered disk is not
    // asked for again.
    QString ChooseUsbFolder() override
    {
        ++folderQuestions;
        return usbFolder;
    }

    bool progressVisible = false;
    bool everVisible = false;
    int progress = 0;
    std::vector<int> positions;
    std::map<int, QString> panes;
    bool sendEnabled = true;
    bool onWindowThread = true;
    std::deque<QString> passwords;
    QStringList questions;
    QString usbFolder;
    int folderQuestions = 0;
};

// The dialogs of the device commands, answered by script (nothing: cancelled).
class ScriptedDialogs : public DeviceCommandDialogs {
public:
    std::optional<link::BrightnessSetting> AskBrightness(CScreenInfo&) override { return brightness; }
    std::optional<link::SwitchSetting> AskTimedSwitch(CScreenInfo&) override { return timedSwitch; }
    std::optional<int> AskDotFrequency(CScreenInfo&) override { return frequency; }
    // Records the tab and folder the window opened with. Without usbFrequency it returns nullopt
    // as a cancel. Otherwise it returns the screen's current device settings with only
    // dotFrequency replaced.
    std::optional<link::UsbExportChoices> OpenUsbSettings(
        CScreenInfo& screen, UsbSettingsTab tab, const QString& folder) override
    {
        usbTab = tab;
        usbFolder = folder;
        if (!usbFrequency) {
            return std::nullopt;
        }
        link::UsbExportChoices choices { folder, link::ReadDeviceSettings(screen), std::nullopt };
        choices.settings.dotFrequency = *usbFrequency;
        return choices;
    }

    std::optional<link::BrightnessSetting> brightness;
    std::optional<link::SwitchSetting> timedSwitch;
    std::optional<int> frequency;
    std::optional<UsbSettingsTab> usbTab;
    QString usbFolder;
    std::optional<int> usbFrequency; // the window's save; nothing: cancelled
};

class RecordingSink : public MessageSink {
public:
    // Records every key. It answers Yes to yes/no questions and Ok to the rest, so confirmations
    // let the operation go on.
    MessageAnswer Show(const Message& message) override
    {
        keys << message.key;
        return message.style == MessageStyle::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    QStringList keys;
};

// A removable disk in a temporary folder.
class FakeDisks : public link::DiskSystem {
public:
    // Every path counts as removable with 512-byte sectors, so a temporary folder can serve as a
    // USB disk.
    bool IsRemovable(const QString&) const override { return true; }
    size_t SectorSize(const QString&) const override { return 512; }
};

// The demo project in a program folder of its own, its screen in the
// communication mode of the test, and a dispatcher over it whose links go
// to the controller simulator.
class SendDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // Copies the demo Project folder recursively, keeping relative paths. mkpath comes first
        // because QFile::copy does not create missing folders.
        QDirIterator media(kData + "/Project", QDir::Files, QDirIterator::Subdirectories);
        while (media.hasNext()) {
            const QString target
                = home_.filePath("Project/" + QDir(kData + "/Project").relativeFilePath(media.next()));
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(media.filePath(), target));
        }
        ASSERT_TRUE(QFile::copy(kData + "/LedConfig.ini", home_.filePath("LedConfig.ini")));
        ASSERT_TRUE(texts_.Load(kData + "/Language/English.xml"));
        config_ = std::make_unique<LedConfig>(home_.filePath("LedConfig.ini"));
        environment_ = std::make_unique<SystemEnvironment>(AppPaths(home_.path()), *config_, texts_);
        tree_ = std::make_unique<ProjectTree>(*environment_, messages_);
        // The last argument is the history callback. It takes the project text, runs the change,
        // and on false returns without recording. On success it records a Step with the text
        // before and after.
        dispatcher_ = std::make_unique<SendDispatcher>(SendContext { *tree_, *config_, texts_, messages_,
            view_, dialogs_, home_.filePath("DeliveryLog.sqlite"), {},
            [this](const QString& name, NodeId scope, const std::function<bool()>& change) {
                Step step { name, scope, Text(), {} };
                if (!change()) {
                    return false;
                }
                step.after = Text();
                steps_.push_back(step);
                return true;
            } });
        // The dispatcher reads time only from nowMs_, so tests move the repeat guard forward by
        // hand instead of sleeping.
        dispatcher_->SetClock([this] { return nowMs_; });
        // A short hide delay keeps the waits for the bar to hide brief.
        dispatcher_->SetHideDelay(20);
        dispatcher_->SetDiskSystem(disks_);
    }

    // Loads the demo project with its screen in `mode` and selects the screen.
    void LoadScreen(int mode, int para1)
    {
        // Replaces the literal "<Mode>4</Mode>" and "<para1>1</para1>". For example, LoadScreen(2,
        // 0) yields <Mode>2</Mode> and <para1>0</para1>. The first screen is then selected so Send
        // acts on it.
        QByteArray project = ReadAll(kData + "/demo/LEDProject.kvled");
        project.replace("<Mode>4</Mode>", "<Mode>" + QByteArray::number(mode) + "</Mode>");
        project.replace("<para1>1</para1>", "<para1>" + QByteArray::number(para1) + "</para1>");
        ProjectLoader loader(*tree_);
        ASSERT_TRUE(loader.LoadBytes(project, QStringLiteral("demo"))) << loader.Error().key.toStdString();
        ASSERT_FALSE(tree_->ScreenNodes().empty());
        tree_->Select(tree_->ScreenNodes().front());
    }

    // Points every link at `simulator`, keeping the screen's packet size and flags.
    void LinkTo(const ControllerSimulator& simulator)
    {
        // Only the endpoint and timings (and the probe for TCP) are replaced, keeping the screen's
        // other settings. The simulator is captured by reference and must outlive every transfer.
        dispatcher_->SetLinkAdjuster([&simulator](link::LinkSettings& settings) {
            if (auto* lan = std::get_if<link::LanLinkSettings>(&settings)) {
                const auto peer = test::LanLinkTo(simulator);
                lan->endpoint = peer.endpoint;
                lan->timings = peer.timings;
            } else if (auto* serial = std::get_if<link::SerialLinkSettings>(&settings)) {
                const auto peer = test::SerialLinkTo(simulator);
                serial->endpoint = peer.endpoint;
                serial->timings = peer.timings;
            } else if (auto* tcp = std::get_if<link::TcpLinkSettings>(&settings)) {
                const auto peer = test::TcpLinkTo(simulator);
                tcp->endpoint = peer.endpoint;
                tcp->probe = peer.probe;
                tcp->timings = peer.timings;
            }
        });
    }

    // Waits (bounded) for the transfer under way to report; its result.
    std::optional<bool> AwaitFinished(QSignalSpy& finished)
    {
        // An emission already caught by the spy is taken without waiting; otherwise it waits up to
        // kTransferWaitMs. takeFirst consumes the emission, so each call sees the next transfer's
        // result, and nullopt means a timeout.
        if (finished.isEmpty() && !finished.wait(kTransferWaitMs)) {
            return std::nullopt;
        }
        return finished.takeFirst().at(0).toBool();
    }

    std::vector<delivery::DeliveryRecord> Log()
    {
        std::vector<delivery::DeliveryRecord> records;
        // Opens the log database anew on each call and collects every record in it.
        delivery::DeliveryLog log(home_.filePath("DeliveryLog.sqlite"));
        EXPECT_TRUE(log.ForEach([&](const delivery::DeliveryRecord& r) { records.push_back(r); }))
            << log.Error().toStdString();
        return records;
    }

    QString StatusBarText(const char* key)
    {
        // The optional is dereferenced, so the key must exist in the status bar section.
        return *texts_.SectionText({ LanguageSections::kStatusBar }, QString::fromLatin1(key));
    }

    // The saved project text, used to tell whether a command changed the project and to compare
    // with the history's before and after.
    QString Text() const { return ProjectSaver(*tree_).ToText(); }

    // The project's history as the window keeps it: each change with the
    // project text before and after it.
    struct Step {
        QString name;
        NodeId scope;
        QString before;
        QString after;
    };
    std::vector<Step> steps_;

    QTemporaryDir home_;
    LanguageDocument texts_;
    std::unique_ptr<LedConfig> config_;
    std::unique_ptr<SystemEnvironment> environment_;
    RecordingSink messages_;
    std::unique_ptr<ProjectTree> tree_;
    ScriptedView view_;
    ScriptedDialogs dialogs_;
    FakeDisks disks_;
    // The clock starts well above zero, so the first Send is not caught by the repeat guard.
    int64_t nowMs_ = 100000;
    std::unique_ptr<SendDispatcher> dispatcher_; // last: ends its worker before the rest goes
};

TEST_F(SendDispatcherTest, LanSendReportsSuccessHidesTheBarAndIgnoresARepeatWithinTwoSeconds)
{
    LoadScreen(2, 0);
    // The controller answers only once the window's timer has fired during
    // the upload (or after five seconds, and the test fails).
    std::atomic<bool> ticked = false;
    // The simulator holds its answers until `ticked` is true, proving that this thread's event
    // loop ran during the upload.
    auto controller = ControllerSimulator::Lan(peers::HeldUntil(ticked));
    LinkTo(*controller);
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);

    // The window's own timer keeps firing while the controller is busy.
    int ticksDuringUpload = 0;
    QTimer tick;
    // Counts ticks only while the dispatcher is busy. An interval of 0 fires on every pass of the
    // event loop.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (dispatcher_->IsBusy()) {
            ++ticksDuringUpload;
            ticked = true;
        }
    });
    tick.start(0);

    dispatcher_->Send();
    EXPECT_TRUE(dispatcher_->IsBusy()); // Send returned while the upload runs
    EXPECT_TRUE(view_.progressVisible);
    EXPECT_FALSE(view_.sendEnabled);
    // Pane 3 is printed on failure as the likely place for the reason.
    ASSERT_EQ(AwaitFinished(finished), true) << view_.panes[3].toStdString();
    tick.stop();
    EXPECT_GT(ticksDuringUpload, 0);

    EXPECT_EQ(view_.panes[SendView::kResultPane], StatusBarText("SentSuccessfully"));
    // The last reported position is the sink's maximum, so the bar ended full.
    EXPECT_EQ(view_.positions.back(), link::ProgressSink::kMaximum);
    EXPECT_TRUE(view_.sendEnabled);
    EXPECT_TRUE(view_.onWindowThread);
    ASSERT_EQ(controller->Record().transfers.size(), 1u);
    // A compiled screen of more than 1024 bytes reached the controller in one transfer.
    EXPECT_GT(controller->LastTransfer().size(), 1024u);
    // The bar stays with its last value, then hides and resets after the delay.
    EXPECT_TRUE(view_.progressVisible);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view_.progressVisible; }, kTransferWaitMs));
    EXPECT_EQ(view_.progress, 0);

    nowMs_ += 1999; // within 2 s of the accepted Send: ignored
    dispatcher_->Send();
    EXPECT_FALSE(dispatcher_->IsBusy());
    nowMs_ += 1; // 2 s after it: a second upload
    dispatcher_->Send();
    EXPECT_TRUE(dispatcher_->IsBusy());
    ASSERT_EQ(AwaitFinished(finished), true);
    EXPECT_EQ(controller->Record().transfers.size(), 2u);

    // One record for each accepted Send, in order. The first record carries the link kind, the
    // simulator's local address and port, and the byte count the simulator received.
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].operation, "send");
    EXPECT_EQ(log[0].link, "lan");
    EXPECT_EQ(log[0].target, QStringLiteral("127.0.0.1:%1").arg(controller->Port()));
    EXPECT_EQ(log[0].result, delivery::DeliveryResult::Confirmed);
    EXPECT_EQ(log[0].bytes, qint64(controller->Record().transfers[0].size()));
}

TEST_F(SendDispatcherTest, TheScreenCompilesOnAWorkerWhileTheWindowKeepsRunning)
{
    LoadScreen(2, 0);
    auto controller = ControllerSimulator::Lan();
    LinkTo(*controller);
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);
    // The compiling worker waits until a timer of this thread has fired (at
    // most five seconds): were the screen compiled here, it never would.
    std::atomic<bool> timerFired = false;
    std::atomic<bool> heldUntilTimer = false;
    std::atomic<bool> onWorker = false;
    // The hook runs where the screen compiles. It spins for up to 5000 ms until this thread's
    // single-shot timer has fired, which happens only because AwaitFinished runs the event loop
    // here.
    dispatcher_->SetCompileHook([&] {
        onWorker = !OnWindowThread();
        const QDeadlineTimer deadline(5000);
        while (!timerFired && !deadline.hasExpired()) {
            QThread::msleep(1);
        }
        heldUntilTimer = timerFired.load();
    });
    QTimer::singleShot(0, [&] { timerFired = true; });
    dispatcher_->Send();
    EXPECT_TRUE(dispatcher_->IsBusy());
    EXPECT_FALSE(view_.sendEnabled);
    // 5000 ms is past the repeat guard, yet this Send is still ignored because the first one is
    // busy; only one transfer arrives.
    nowMs_ += 5000;
    dispatcher_->Send(); // ignored while the first compiles
    ASSERT_EQ(AwaitFinished(finished), true) << view_.panes[3].toStdString();
    EXPECT_TRUE(heldUntilTimer);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(controller->Record().transfers.size(), 1u);
    EXPECT_TRUE(view_.sendEnabled);
}

TEST_F(SendDispatcherTest, SerialSendGoesOverThePseudoTerminal)
{
    // Mode 0 with para1 1 is the serial case, linked by LinkTo to a simulator on a
    // pseudo-terminal.
    LoadScreen(0, 1);
    auto controller = ControllerSimulator::Serial();
    LinkTo(*controller);
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);
    dispatcher_->Send();
    ASSERT_EQ(AwaitFinished(finished), true) << view_.panes[3].toStdString();
    EXPECT_EQ(view_.panes[SendView::kResultPane], StatusBarText("SentSuccessfully"));
    EXPECT_GT(controller->LastTransfer().size(), 1024u);
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].link, "serial");
}

TEST_F(SendDispatcherTest, ASilentControllerGivesTheReasonAndTheWindowStaysUsable)
{
    LoadScreen(2, 0);
    SimulatorFaults silent;
    silent.silent = true;
    auto controller = ControllerSimulator::Lan(silent);
    LinkTo(*controller);
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);
    dispatcher_->Send();
    ASSERT_EQ(AwaitFinished(finished), false);
    const QString reason = view_.panes[SendView::kResultPane];
    // A controller that never answers ends the Send with the kNoReady text in the result pane and
    // a Failed log record.
    EXPECT_EQ(reason, MessageTextOf(texts_, MessageOf(link::keys::kNoReady)));
    EXPECT_TRUE(view_.sendEnabled);
    EXPECT_FALSE(dispatcher_->IsBusy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view_.progressVisible; }, kTransferWaitMs));
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].result, delivery::DeliveryResult::Failed);

    // The next Send runs again, and Cancel ends it at once, while it
    // compiles as while it uploads.
    for (const bool whileCompiling : { true, false }) {
        // 5000 ms clears the repeat guard for each run. In the upload run, the test waits until
        // the simulator has a frame, so Cancel lands mid-upload rather than mid-compile.
        nowMs_ += 5000;
        dispatcher_->Send();
        EXPECT_TRUE(dispatcher_->IsBusy());
        if (!whileCompiling) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return controller->WaitForFrames(1, std::chrono::milliseconds(0)); }, 5000));
        }
        dispatcher_->Cancel();
        ASSERT_EQ(AwaitFinished(finished), false);
        EXPECT_EQ(
            view_.panes[SendView::kResultPane], MessageTextOf(texts_, MessageOf(link::keys::kCancelled)));
        EXPECT_FALSE(dispatcher_->IsBusy());
        EXPECT_TRUE(view_.sendEnabled);
    }
}

TEST_F(SendDispatcherTest, ARefusedTcpPasswordIsAskedOnTheWindowThreadAndKept)
{
    // Mode 5 is the TCP case. The simulator accepts only "right7", the dispatcher starts with
    // "wrong", and the script answers the one question with "right7", which empties the queue.
    LoadScreen(5, 0);
    SimulatorFaults locked;
    locked.password = "right7";
    auto controller = ControllerSimulator::Tcp(locked);
    LinkTo(*controller);
    dispatcher_->SetControllerPassword(QStringLiteral("wrong"));
    view_.passwords = { QStringLiteral("right7") };
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);

    dispatcher_->Send();
    ASSERT_EQ(AwaitFinished(finished), true) << view_.panes[3].toStdString();
    EXPECT_EQ(view_.questions, QStringList { "ControllerPasswordWrong" });
    EXPECT_TRUE(view_.onWindowThread);
    EXPECT_EQ(view_.panes[SendView::kResultPane], StatusBarText("SentSuccessfully"));
    EXPECT_EQ(controller->Record().transfers.size(), 1u);

    // The accepted password is tried first next time: no question.
    nowMs_ += 5000;
    dispatcher_->Send();
    ASSERT_EQ(AwaitFinished(finished), true);
    // The second Send succeeds with the kept password, so the question count stays at 1.
    EXPECT_EQ(view_.questions.size(), 1);

    // A declined question ends the transfer with the refusal.
    dispatcher_->SetControllerPassword(QStringLiteral("wrong"));
    nowMs_ += 5000;
    dispatcher_->Send();
    ASSERT_EQ(AwaitFinished(finished), false);
    EXPECT_EQ(view_.questions.size(), 2);
    EXPECT_EQ(
        view_.panes[SendView::kResultPane], MessageTextOf(texts_, MessageOf(link::keys::kWrongPassword)));
}

TEST_F(SendDispatcherTest, DeviceCommandsTakeTheirDialogsAnswersAndReportTheirMessage)
{
    LoadScreen(2, 0);
    auto controller = ControllerSimulator::Lan();
    LinkTo(*controller);
    link::BrightnessSetting manual;
    manual.mode = link::BrightnessMode::Manual;
    manual.level = 16;
    // `code` is compared with byte 6 of the first frame the simulator receives. A negative code
    // means the dialog was cancelled, so nothing runs and no message appears.
    struct Case {
        CommCommand command;
        std::optional<link::BrightnessSetting> brightness;
        std::optional<int> frequency;
        int code; // the frame's command code, -1: nothing sent
        const char* message;
    };
    const Case cases[] = {
        { CommCommand::PowerOn, {}, {}, 0x08, "TurnOnSuccessfully" },
        { CommCommand::TimeCalibration, {}, {}, 0x07, "TimingSuccessfully" },
        { CommCommand::Brightness, manual, {}, 0x0A, "BrightnessAdjustmentSuccessfully" },
        { CommCommand::Brightness, std::nullopt, {}, -1, "" }, // the dialog was cancelled
        { CommCommand::DotFrequency, {}, 5, 0x86, "SetFrequencySuccessfully" },
        { CommCommand::TimedSwitch, {}, {}, -1, "" }, // cancelled
    };
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        controller->ClearRecord();
        messages_.keys.clear();
        dialogs_.brightness = c.brightness;
        dialogs_.frequency = c.frequency;
        dispatcher_->RunCommand(c.command);
        if (c.code < 0) {
            EXPECT_FALSE(dispatcher_->IsBusy());
            EXPECT_TRUE(messages_.keys.isEmpty());
            continue;
        }
        ASSERT_EQ(AwaitFinished(finished), true) << messages_.keys.join(' ').toStdString();
        EXPECT_EQ(messages_.keys, QStringList { c.message });
        ASSERT_TRUE(controller->WaitForFrames(1));
        EXPECT_EQ(controller->Record().frames.front().at(6), c.code);
    }
    EXPECT_FALSE(view_.everVisible); // commands move no progress bar
    // Four cases sent a frame, and each one left a log record.
    EXPECT_EQ(Log().size(), 4u);
}

TEST_F(SendDispatcherTest, AChosenDeviceSettingIsOneStepOfTheProjectsHistory)
{
    LoadScreen(2, 0);
    auto controller = ControllerSimulator::Lan();
    LinkTo(*controller);
    const int frequency = link::ReadDeviceSettings(*tree_->CurrentScreen()).dotFrequency;
    // A dot frequency different from the current one: 3 gives 4 and 8 gives 1, always within 1..8.
    const int other = frequency % 8 + 1;
    link::BrightnessSetting manual;
    manual.mode = link::BrightnessMode::Manual;
    manual.level = 7;
    struct Case {
        CommCommand command;
        std::optional<link::BrightnessSetting> brightness;
        std::optional<int> frequency;
        bool step; // the screen's settings changed
    };
    const Case cases[] = {
        { CommCommand::DotFrequency, {}, other, true },
        { CommCommand::DotFrequency, {}, other, false }, // the same again
        { CommCommand::DotFrequency, {}, std::nullopt, false }, // cancelled
        { CommCommand::Brightness, manual, {}, true },
        { CommCommand::PowerOn, {}, {}, false },
    };
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        dialogs_.brightness = c.brightness;
        dialogs_.frequency = c.frequency;
        const QString before = Text();
        const size_t steps = steps_.size();
        dispatcher_->RunCommand(c.command);
        // Cancelled commands never start, so the test awaits Finished only when the dispatcher is
        // busy.
        if (dispatcher_->IsBusy()) {
            ASSERT_EQ(AwaitFinished(finished), true) << messages_.keys.join(' ').toStdString();
        }
        ASSERT_EQ(steps_.size(), steps + (c.step ? 1 : 0));
        if (c.step) {
            // A recorded step is named after the screen's tree text and scoped to the screen node.
            // Its before and after texts bracket the change exactly.
            EXPECT_EQ(steps_.back().name, tree_->Text(tree_->CurrentScreenNode()));
            EXPECT_EQ(steps_.back().scope, tree_->CurrentScreenNode());
            EXPECT_EQ(steps_.back().before, before);
            EXPECT_EQ(steps_.back().after, Text());
            EXPECT_NE(steps_.back().after, before);
        } else {
            EXPECT_EQ(Text(), before);
        }
    }
    EXPECT_EQ(link::ReadDeviceSettings(*tree_->CurrentScreen()).dotFrequency, other);
    EXPECT_EQ(link::ReadDeviceSettings(*tree_->CurrentScreen()).brightness, manual);
}

TEST_F(SendDispatcherTest, ScreensWithoutADirectLinkAnswerWithoutTheProgressBar)
{
    struct Case {
        int mode, para1;
        const char* message;
    };
    const Case cases[] = {
        { 2, 1, "PleaseOpenTheNetworkServerFirst" }, // WAN without a running server
        { 3, 0, "SendingInThisCommunicationModeIsNotAvailableYet" }, // relay
        { 6, 0, "SendingInThisCommunicationModeIsNotAvailableYet" },
        { 9, 0, nullptr }, // no channel: nothing happens
    };
    // Each case overwrites Mode and para1Net on the loaded screen directly and moves the clock
    // 5000 ms so the repeat guard never blocks the Send.
    LoadScreen(2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CScreenInfo& screen = *tree_->CurrentScreen();
        screen.Mode = int8_t(c.mode);
        screen.para1Net = uint8_t(c.para1);
        messages_.keys.clear();
        nowMs_ += 5000;
        dispatcher_->Send();
        EXPECT_FALSE(dispatcher_->IsBusy());
        EXPECT_EQ(messages_.keys, c.message ? QStringList { c.message } : QStringList {});
        // A relay screen ignores the device commands.
        dispatcher_->RunCommand(CommCommand::PowerOn);
        EXPECT_FALSE(dispatcher_->IsBusy());
    }
    EXPECT_FALSE(view_.everVisible);
}

TEST_F(SendDispatcherTest, AUsbDiskScreenIsWrittenToTheChosenFolderWithoutTheProgressBar)
{
    // Mode 4 with para1 1 is the USB disk case. The first Send opens the settings dialog on the
    // time tab, and since usbFrequency is unset it is cancelled and nothing is written.
    LoadScreen(4, 1);
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    view_.usbFolder = disk.path();
    QSignalSpy finished(dispatcher_.get(), &SendDispatcher::Finished);
    // The settings window opens first, on the time tab; cancelling it ends
    // the send with nothing written.
    dispatcher_->Send();
    EXPECT_EQ(dialogs_.usbTab, UsbSettingsTab::Time);
    EXPECT_FALSE(dispatcher_->IsBusy());
    EXPECT_FALSE(QFileInfo::exists(disk.filePath(link::kLedRomName)));
    // Saved: both files are written with the chosen settings, which the
    // screen then keeps.
    dialogs_.usbFrequency = 5;
    // 2000 ms is enough to pass the repeat guard, as the LAN test's second upload showed.
    nowMs_ += 2000;
    dispatcher_->Send();
    ASSERT_EQ(AwaitFinished(finished), true) << messages_.keys.join(' ').toStdString();
    EXPECT_EQ(messages_.keys, QStringList { "SaveTheProgramCompleted" });
    EXPECT_GT(QFileInfo(disk.filePath(link::kLedRomName)).size(), 1024);
    // The settings record has exactly kConRomSize bytes, while the program file holds a compiled
    // screen of more than 1024 bytes.
    EXPECT_EQ(QFileInfo(disk.filePath(link::kConRomName)).size(), qint64(link::kConRomSize));
    EXPECT_EQ(link::ReadDeviceSettings(*tree_->CurrentScreen()).dotFrequency, 5);
    EXPECT_FALSE(view_.everVisible);

    // The disk is remembered: its settings window opens on the command's tab
    // without asking again; its save writes the settings record alone and
    // the screen keeps the settings. Power commands do not apply to a disk.
    ASSERT_TRUE(QFile::remove(disk.filePath(link::kLedRomName)));
    ASSERT_TRUE(QFile::remove(disk.filePath(link::kConRomName)));
    dialogs_.usbFrequency = 3;
    messages_.keys.clear();
    dispatcher_->RunCommand(CommCommand::DotFrequency);
    EXPECT_EQ(dialogs_.usbTab, UsbSettingsTab::Frequency);
    EXPECT_EQ(dialogs_.usbFolder, disk.path());
    // The folder was asked for once, during the first Send; the command reuses it.
    EXPECT_EQ(view_.folderQuestions, 1);
    ASSERT_EQ(AwaitFinished(finished), true) << messages_.keys.join(' ').toStdString();
    EXPECT_EQ(messages_.keys, QStringList { "SetupHaveBeenSaved" });
    EXPECT_TRUE(QFileInfo::exists(disk.filePath(link::kConRomName)));
    EXPECT_FALSE(QFileInfo::exists(disk.filePath(link::kLedRomName)));
    EXPECT_EQ(link::ReadDeviceSettings(*tree_->CurrentScreen()).dotFrequency, 3);
    // Each change of the screen's settings is a step of the history.
    ASSERT_FALSE(steps_.empty());
    EXPECT_EQ(steps_.back().after, Text());
    EXPECT_NE(steps_.back().before, Text());
    dialogs_.usbTab.reset();
    // With usbTab cleared, a dialog opened by PowerOff would set it again; it stays empty and
    // nothing starts.
    dispatcher_->RunCommand(CommCommand::PowerOff);
    EXPECT_FALSE(dialogs_.usbTab.has_value());
    EXPECT_FALSE(dispatcher_->IsBusy());
}

} // namespace

namespace {

TEST_F(SendDispatcherTest, ClosingTheWindowDuringATransferEndsItsWorkerEvenWhileAPasswordIsAsked)
{
    LoadScreen(5, 0);
    SimulatorFaults locked;
    locked.password = "right7";
    auto controller = ControllerSimulator::Tcp(locked);
    LinkTo(*controller);
    // The wrong password with no queued answer means the controller refuses and a question is sent
    // to the window thread.
    dispatcher_->SetControllerPassword(QStringLiteral("wrong"));
    dispatcher_->Send();
    ASSERT_TRUE(dispatcher_->IsBusy());
    // The screen compiles on a worker; the upload starts once this thread
    // hears of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dispatcher_->IsCompiling(); }, kTransferWaitMs));
    ASSERT_TRUE(controller->WaitForFrames(1));
    // The refusal arrives and the question is on its way to the window
    // thread, which never answers it: the dispatcher goes first.
    dispatcher_.reset();
    EXPECT_TRUE(view_.questions.isEmpty());
    // Running the event loop delivers anything still queued; the question must not reach the view.
    QCoreApplication::processEvents(); // the dropped question reaches nobody
    EXPECT_TRUE(view_.questions.isEmpty());
}

} // namespace
