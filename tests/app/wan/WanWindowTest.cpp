/*
 * Drives the WAN window against a real server on the loopback interface and a simulated
 * controller, with the message boxes and questions scripted. The fixture copies the demo media
 * into a temporary folder, loads the demo project with its screen switched to WAN mode and builds
 * the service and the window over the same tree, texts and config. The first test walks the
 * controller's life in the window: the server starts, the controller registers and appears, gets
 * the compiled screen, is renamed and deleted, and the server stops. The second test reloads the
 * texts in another language and checks that headers, action texts and cell texts follow. Server
 * events reach the window through its event loop, so every wait pumps that loop with PumpUntil.
 */
#include "app/wan/WanWindow.h"

#include "app/wan/WanService.h"
#include "config/LanguageDocument.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/ProjectLoader.h"
#include "peers/WanControllerSimulator.h"
#include "system/SystemSetup.h"
#include "wan/WanSend.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <atomic>
#include <deque>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::app;
using kavet::peers::WanClientOptions;
using kavet::peers::WanControllerSimulator;

namespace {

const QString kData = QStringLiteral(KAVET_DATA_DIR);
// Fifteen seconds bounds every wait, so a lost event fails the test instead of hanging it.
constexpr int kWaitMs = 15000;

// Runs the window thread's event loop until `done` holds or the time is up.
template<typename Condition> bool PumpUntil(Condition done, int ms = kWaitMs)
{
    // Events are processed in slices of at most 5 ms, so signals queued from the server's threads
    // are delivered to the window while the condition is rechecked between slices.
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Yielding gives the server and controller threads a chance to run between polls.
        QThread::yieldCurrentThread();
    }
    return true;
}

// Records every message key, and onWindowThread turns false for good as soon as any message is
// shown off the application's main thread. Every Yes/No question is answered Yes, so the delete
// confirmation goes ahead.
class ScriptedSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        // Keys are kept in order, and Saw only asks whether a key occurred at least once.
        keys.push_back(message.key);
        onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
        return message.style == MessageStyle::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    bool Saw(const char* key) const
    {
        return std::count(keys.begin(), keys.end(), QString::fromLatin1(key)) > 0;
    }
    QStringList keys;
    bool onWindowThread = true;
};

// Answers the rename and heartbeat questions with the scripted values and logs what each was asked
// with; the other questions always return no value.
class ScriptedQuestions : public WanQuestions {
public:
    std::optional<QString> AskName(const QString&, const QString& current) override
    {
        // The current name is logged so a test can see what the dialog was offered.
        asked.push_back(current);
        return name;
    }
    std::optional<int> AskHeartbeat(int seconds) override
    {
        asked.push_back(QString::number(seconds));
        return heartbeat;
    }
    std::optional<QString> AskFirmwareFile() override { return std::nullopt; }
    std::optional<link::BrightnessSetting> AskBrightness() override { return std::nullopt; }
    std::optional<link::SwitchSetting> AskTimedSwitch() override { return std::nullopt; }
    std::optional<int> AskDotFrequency() override { return std::nullopt; }

    std::optional<QString> name;
    std::optional<int> heartbeat;
    QStringList asked;
};

// One fixed UTC time serves as the window's compile clock and the reference compile, so the two
// outputs can be compared byte for byte.
QDateTime FixedTime()
{
    return QDateTime(QDate(2026, 12, 13), QTime(12, 0), QTimeZone::utc());
}

// The demo project with its screen in WAN mode, the editor's WAN server on
// a free port of 127.0.0.1 with its table and queue in a folder of its own,
// and the WAN window over both.
class WanWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // Only the demo's media folder is copied; the language file and the settings below are
        // read from the shipped data folder in place.
        QDirIterator media(kData + "/Project", QDir::Files, QDirIterator::Subdirectories);
        while (media.hasNext()) {
            const QString target
                = home_.filePath("Project/" + QDir(kData + "/Project").relativeFilePath(media.next()));
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(media.filePath(), target));
        }
        // English texts make the table's cell and header texts predictable.
        ASSERT_TRUE(texts_.Load(kData + "/Language/English.xml"));
        config_ = std::make_unique<LedConfig>(kData + "/LedConfig.ini");
        environment_ = std::make_unique<SystemEnvironment>(AppPaths(home_.path()), *config_, texts_);
        tree_ = std::make_unique<ProjectTree>(*environment_, messages_);
        QFile file(kData + "/demo/LEDProject.kvled");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray project = file.readAll();
        // Switching the stored mode from 4 to 2 turns the demo screen into a WAN screen before it
        // is loaded.
        project.replace("<Mode>4</Mode>", "<Mode>2</Mode>");
        ASSERT_TRUE(ProjectLoader(*tree_).LoadBytes(project, QStringLiteral("demo")));
        // screen_ is the first screen's name; Send later chooses it and the reference compile uses
        // it.
        screen_ = tree_->Text(tree_->ScreenNodes().front());
        tree_->Select(tree_->ScreenNodes().front());

        WanServiceSettings settings = WanServiceSettingsFrom(*config_, AppPaths(home_.path()));
        settings.server.host = "127.0.0.1";
        // Port 0 lets the system pick a free port; tests read the real one back through
        // Server()->Port().
        settings.server.port = 0;
        service_ = std::make_unique<WanService>(settings);
        window_ = std::make_unique<WanWindow>(
            WanWindowContext { *tree_, *config_, texts_, messages_, *service_, questions_ });
        window_->SetCompileClock(FixedTime);
        window_->show();
    }

    // The window is destroyed before the service it was built on, since its context holds a
    // reference to that service.
    void TearDown() override
    {
        window_.reset();
        service_.reset();
    }

    // The row and column must already hold an item, so callers wait for the row first.
    QString Cell(int row, int column) const { return window_->Table()->item(row, column)->text(); }

    // Waits until the server has no job running for `sn` (the registration's
    // clock calibration ends without an event).
    bool Idle(const link::Bytes& sn)
    {
        // The check stays false until the server knows the device, and then holds only once no job
        // is running for it.
        return PumpUntil([&] {
            const auto device = service_->Server()->FindDevice(sn);
            return device && !device->jobRunning;
        });
    }

    // home_ is declared first so the temporary folder outlives everything built on it.
    QTemporaryDir home_;
    LanguageDocument texts_;
    ScriptedSink messages_;
    ScriptedQuestions questions_;
    std::unique_ptr<LedConfig> config_;
    std::unique_ptr<SystemEnvironment> environment_;
    std::unique_ptr<ProjectTree> tree_;
    QString screen_;
    std::unique_ptr<WanService> service_;
    std::unique_ptr<WanWindow> window_;
};

TEST_F(WanWindowTest, ControllerAppearsGetsTheScreenIsRenamedAndDeleted)
{
    // Before the server is started Send is present but disabled.
    EXPECT_TRUE(window_->Action(WanCommand::Send) && !window_->Action(WanCommand::Send)->isEnabled());
    window_->Run(WanCommand::StartServer);
    // On failure the collected message keys show why the server did not start.
    ASSERT_TRUE(service_->IsListening()) << messages_.keys.join(',').toStdString();
    EXPECT_TRUE(messages_.Saw("TCPServerStart"));
    EXPECT_TRUE(window_->Action(WanCommand::Send)->isEnabled());

    const link::Bytes sn { 'S', 'N', '4', '2' };
    // The simulator connects to whatever port the server was given.
    WanControllerSimulator controller(service_->Server()->Port(), WanClientOptions { .serialNumber = sn });
    ASSERT_TRUE(controller.Connected());
    controller.Register();
    ASSERT_TRUE(PumpUntil([&] { return window_->RowOf(sn) == 0; })) << "the controller never showed";
    EXPECT_EQ(Cell(0, WanWindow::SerialColumn), QStringLiteral("SN42"));
    EXPECT_EQ(Cell(0, WanWindow::StateColumn), QStringLiteral("Online"));
    EXPECT_EQ(window_->CountText(), QStringLiteral("Modules:1/1/0"));
    // Waiting for the registration's job to end keeps the row from counting as busy, which would
    // take it out of Send's targets.
    ASSERT_TRUE(Idle(sn));

    // Send: nothing ticked asks for a row; then the ticked row gets the
    // screen, compiled on a worker while this thread keeps running.
    window_->Run(WanCommand::Send);
    EXPECT_TRUE(messages_.Saw("PleaseSelectTheItemToSetupFirst"));
    window_->ChooseScreen(screen_);
    // Clicking SelectAll ticks the row, so the second Send has a target.
    window_->SelectAll()->click();
    std::atomic<bool> timerFired { false };
    std::atomic<bool> heldUntilTimer { false };
    // The hook holds the compile worker until the zero-delay timer has fired, which needs the
    // window thread's event loop to run while the compile is still open; heldUntilTimer therefore
    // proves the compile does not block that thread, and the 5 s deadline keeps the worker from
    // waiting forever.
    window_->Compiler().SetWorkerHook([&] {
        const QDeadlineTimer deadline(5000);
        while (!timerFired && !deadline.hasExpired()) {
            QThread::msleep(1);
        }
        heldUntilTimer = timerFired.load();
    });
    // The zero-delay timer is queued before Run, so it can fire only when events are processed
    // afterwards, which happens inside PumpUntil.
    QTimer::singleShot(0, window_.get(), [&] { timerFired = true; });
    window_->Run(WanCommand::Send);
    // Run returns while the compile is still going, and Send is disabled until it ends.
    EXPECT_TRUE(window_->Compiling());
    EXPECT_FALSE(window_->Action(WanCommand::Send)->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return controller.Transfers().size() == 1; }))
        << "no screen data arrived; messages: " << messages_.keys.join(QLatin1Char(',')).toStdString()
        << " status: " << Cell(0, WanWindow::StatusColumn).toStdString()
        << " compiling: " << window_->Compiling();
    EXPECT_TRUE(heldUntilTimer) << "the window's timer did not fire while the screen compiled";

    std::map<QString, link::Bytes> expected;
    Message failure;
    // A reference compile of the same screen, on this thread with the same clock, gives the bytes
    // the controller must have received.
    ASSERT_TRUE(wan::CompileScreensForWan(*tree_, { screen_ }, &expected, &failure, FixedTime));
    EXPECT_EQ(controller.Transfers().front(), expected[screen_]);
    // The status cell changes only after the transfer completes, so this needs a separate wait.
    ASSERT_TRUE(PumpUntil([&] { return Cell(0, WanWindow::StatusColumn) == QStringLiteral("Sent"); }))
        << Cell(0, WanWindow::StatusColumn).toStdString();
    EXPECT_EQ(
        qobject_cast<QComboBox*>(window_->Table()->cellWidget(0, WanWindow::ContentColumn))->currentText(),
        screen_);

    // Rename: the row, the server's record and the table row take the name.
    questions_.name = QStringLiteral("Hall");
    window_->Run(WanCommand::Rename);
    EXPECT_EQ(Cell(0, WanWindow::NameColumn), QStringLiteral("Hall"));
    EXPECT_EQ(service_->Server()->FindDevice(sn)->row.name, QStringLiteral("Hall"));

    // Delete asks, then the row goes.
    window_->SetSelectedRow(0);
    window_->Run(WanCommand::Delete);
    // The scripted sink answers the confirmation with Yes, so the row is removed from the table
    // and from the server.
    EXPECT_TRUE(messages_.Saw("AreYouSureYouWantToDeleteTheController"));
    EXPECT_EQ(window_->Table()->rowCount(), 0);
    EXPECT_FALSE(service_->Server()->FindDevice(sn).has_value());
    EXPECT_EQ(window_->CountText(), QStringLiteral("Modules:0/0/0"));

    window_->Run(WanCommand::StopServer);
    EXPECT_FALSE(service_->IsListening());
    // Every message in the test, including those caused by server events, was shown on the main
    // thread.
    EXPECT_TRUE(messages_.onWindowThread);
}

} // namespace

namespace {

// Saves the window as a picture when KAVET_WAN_SHOTS names a folder.
void Shot(QWidget& window, const QString& name)
{
    // With no folder named nothing is saved, so the test never depends on it.
    const QString folder = qEnvironmentVariable("KAVET_WAN_SHOTS");
    if (!folder.isEmpty()) {
        // Pending events are processed first so the grabbed picture shows the current state.
        QApplication::processEvents();
        window.grab().save(folder + "/" + name + ".png");
    }
}

TEST_F(WanWindowTest, FollowsALanguageSwitchInHeadersMenusAndRows)
{
    window_->Run(WanCommand::StartServer);
    ASSERT_TRUE(service_->IsListening());
    const link::Bytes sn { 'S', 'N', '7' };
    WanControllerSimulator controller(service_->Server()->Port(), WanClientOptions { .serialNumber = sn });
    controller.Register();
    ASSERT_TRUE(PumpUntil([&] { return window_->RowOf(sn) == 0; }));
    // Ticking the row shows that it survives the language switch.
    window_->SetTicked(0, true);
    EXPECT_EQ(
        window_->Table()->horizontalHeaderItem(WanWindow::NameColumn)->text(), QStringLiteral("Module"));
    EXPECT_EQ(window_->Action(WanCommand::Rename)->text(), QStringLiteral("Rename controller"));
    Shot(*window_, QStringLiteral("wan-window-en"));

    // The window keeps referring to texts_, so loading another file into it and calling
    // RetranslateUi switches the window in place.
    ASSERT_TRUE(texts_.Load(kData + "/Language/Chinese.xml"));
    window_->RetranslateUi();
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("网络发送"));
    EXPECT_EQ(
        window_->Table()->horizontalHeaderItem(WanWindow::NameColumn)->text(), QStringLiteral("模块名称"));
    EXPECT_EQ(Cell(0, WanWindow::StateColumn), QStringLiteral("在线"));
    EXPECT_EQ(window_->Action(WanCommand::Rename)->text(), QStringLiteral("修改控制卡名称"));
    // Only the counts are compared, since the text before them changes with the language.
    EXPECT_TRUE(window_->CountText().endsWith(QStringLiteral(":1/1/0")));
    Shot(*window_, QStringLiteral("wan-window-zh"));
}

} // namespace
