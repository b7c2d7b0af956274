// The WAN server in the main window: start-up and Send on a WAN screen.
#include "app/wan/WindowWan.h"

#include "app/shell/ShellFixture.h"
#include "peers/WanControllerSimulator.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QTableWidget>
#include <QThread>

using namespace kavet;
using namespace kavet::app;
using kavet::peers::WanClientOptions;
using kavet::peers::WanControllerSimulator;

namespace {

// Pumps the main thread's event loop in 5 ms slices until done holds or ms runs out, yielding
// between polls so the server and controller threads progress.
template<typename Condition> bool PumpUntil(Condition done, int ms = 15000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

class WindowWanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is assembled from the shell's parts, so WindowSend and WindowWan work on the
        // shell's tree, texts and sink.
        const ShellContext context { *shell_.paths, *shell_.config, shell_.texts, *shell_.tree, shell_.sink };
        send_ = std::make_unique<WindowSend>(*shell_.window, context, QString());
        int64_t now = 50000;
        // The mutable lambda keeps its own copy of now and advances it 5000 per call: the first
        // call gives 55000, the next 60000, so the dispatcher's clock always moves forward.
        send_->Dispatcher().SetClock([now]() mutable { return now += 5000; });
        WanServiceSettings settings = WanServiceSettingsFrom(*shell_.config, *shell_.paths);
        settings.server.host = "127.0.0.1";
        // The server listens on the loopback interface on a port the system picks.
        settings.server.port = 0;
        wan_ = std::make_unique<WindowWan>(*shell_.window, *send_, context, settings);
    }
    // wan_ is released before send_ because it was built on send_.
    void TearDown() override
    {
        wan_.reset();
        send_.reset();
    }

    // The demo project with its screen in `mode` (2 with para1 1: WAN),
    // loaded as the start-up project.
    void StartWith(int mode)
    {
        // The demo is read from the copied folder and the changed project goes to start.kvled, so
        // the shell's copy of the demo stays unchanged.
        QFile file(shell_.File(QStringLiteral("demo/LEDProject.kvled")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray project = file.readAll();
        project.replace("<Mode>4</Mode>", "<Mode>" + QByteArray::number(mode) + "</Mode>");
        const QString path = shell_.File(QStringLiteral("start.kvled"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(project);
        out.close();
        shell_.window->LoadStartProject(path);
    }

    // Language id 2057, the id the command-line tests use for English.
    kavet::app::test::Shell shell_ { 2057 };
    std::unique_ptr<WindowSend> send_;
    std::unique_ptr<WindowWan> wan_;
};

TEST_F(WindowWanTest, ServerStartsAtStartUpOnlyForAWanScreen)
{
    // Mode 4 keeps the screen out of WAN mode, so loading it leaves the server stopped; mode 2
    // with the project's settings makes it a WAN screen and loading it starts the server.
    StartWith(4);
    EXPECT_FALSE(wan_->Service().IsListening());
    StartWith(2);
    EXPECT_TRUE(wan_->Service().IsListening());
}

TEST_F(WindowWanTest, SendOnAWanScreenOpensTheWindowWithThatScreenChosen)
{
    StartWith(4);
    // Make the screen a WAN screen without starting the server.
    CScreenInfo& screen = *shell_.tree->CurrentScreen();
    // The screen becomes a WAN screen only in memory, so nothing starts the server;
    // RefreshCommands makes the main window's commands take the change into account.
    screen.Mode = CScreenInfo::kModeNetwork;
    screen.para1Net = 1;
    shell_.window->RefreshCommands();
    bool opened = false;
    QString chosen;
    // The hook runs once the WAN window is shown: it waits for the controller's row, reads the
    // screen chosen in the content column and closes the window with reject so trigger returns.
    wan_->SetWindowShown([&](WanWindow& window) {
        opened = true;
        if (PumpUntil([&] { return window.Table()->rowCount() == 1; })) {
            chosen = qobject_cast<QComboBox*>(window.Table()->cellWidget(0, WanWindow::ContentColumn))
                         ->currentText();
        }
        window.reject();
    });

    // Without a listening server Send shows a message instead of opening the window.
    shell_.window->Action(Command::Send)->trigger();
    EXPECT_FALSE(opened);
    EXPECT_EQ(shell_.sink.shown.back().key, QStringLiteral("PleaseOpenTheNetworkServerFirst"));

    Message failure;
    // Starting the service directly here, then registering a controller, gives the window a row to
    // show.
    ASSERT_TRUE(wan_->Service().Start(&failure)) << failure.key.toStdString();
    WanControllerSimulator controller(wan_->Service().Server()->Port(), WanClientOptions {});
    controller.Register();
    shell_.window->Action(Command::Send)->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(chosen, shell_.tree->Text(shell_.tree->CurrentScreenNode()));
}

} // namespace
