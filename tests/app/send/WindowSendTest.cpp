// Send from the main window to the controller simulator.
#include "app/send/WindowSend.h"

#include "app/shell/ShellFixture.h"
#include "config/LanguageKeys.h"
#include "link/PeerLinks.h"
#include "model/CScreenInfo.h"
#include "peers/ControllerSimulator.h"

#include <QAction>
#include <QSignalSpy>
#include <QTimer>

using namespace kavet;
using namespace kavet::app;
using kavet::peers::ControllerSimulator;

namespace {

// Upper bound for both the transfer finishing and the progress bar hiding.
constexpr int kTransferWaitMs = 30000;

// Builds a WindowSend on the shell's main window, with its own delivery log file.
class WindowSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        send_ = std::make_unique<WindowSend>(*shell_.window,
            ShellContext { *shell_.paths, *shell_.config, shell_.texts, *shell_.tree, shell_.sink },
            shell_.File(QStringLiteral("DeliveryLog.sqlite")));
        // The dispatcher reads time from nowMs_, so the test moves the repeat guard's clock by
        // hand.
        send_->Dispatcher().SetClock([this] { return nowMs_; });
    }
    // Destroys WindowSend while the shell it points into still exists.
    void TearDown() override { send_.reset(); }

    CScreenInfo& Screen() { return *shell_.tree->CurrentScreen(); }

    // Only para1Net is written, which is the field that picks LAN or WAN on network mode.
    // RefreshCommands makes the window re-evaluate each action's enabled state.
    void SetMode(int mode, int para1)
    {
        Screen().Mode = int8_t(mode);
        Screen().para1Net = uint8_t(para1);
        shell_.window->RefreshCommands();
    }

    bool Enabled(Command command) { return shell_.window->Action(command)->isEnabled(); }

    kavet::app::test::Shell shell_ { 2057 };
    std::unique_ptr<WindowSend> send_;
    int64_t nowMs_ = 50000;
};

TEST_F(WindowSendTest, SendFromTheWindowOnALanScreenToTheControllerSimulator)
{
    ASSERT_NE(shell_.tree->CurrentScreen(), nullptr);
    SetMode(2, 0);
    // The controller answers only once the window's timer has fired during
    // the upload (or after five seconds, and the test fails).
    std::atomic<bool> ticked = false;
    // The simulator holds its answer until ticked becomes true.
    auto controller = ControllerSimulator::Lan(peers::HeldUntil(ticked));
    // Points the LAN settings built from the screen at the simulator's endpoint and timings.
    // std::get throws if the settings are not LAN.
    send_->Dispatcher().SetLinkAdjuster([&](link::LinkSettings& settings) {
        auto& lan = std::get<link::LanLinkSettings>(settings);
        const auto peer = kavet::test::LanLinkTo(*controller);
        lan.endpoint = peer.endpoint;
        lan.timings = peer.timings;
    });
    QSignalSpy finished(&send_->Dispatcher(), &SendDispatcher::Finished);
    int ticksDuringUpload = 0;
    QTimer tick;
    // A zero-interval timer fires on each event-loop pass. Counting only while busy shows the loop
    // keeps running during the upload.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (send_->Dispatcher().IsBusy()) {
            ++ticksDuringUpload;
            ticked = true;
        }
    });
    tick.start(0);

    QAction* sendAction = shell_.window->Action(Command::Send);
    ASSERT_NE(sendAction, nullptr);
    // Triggering starts the transfer at once, so busy, progress and the disabled Send can be
    // checked before any wait.
    sendAction->trigger();
    EXPECT_TRUE(send_->Dispatcher().IsBusy());
    EXPECT_TRUE(shell_.window->ProgressVisible());
    EXPECT_FALSE(Enabled(Command::Send)); // one transfer at a time
    ASSERT_TRUE(finished.wait(kTransferWaitMs));
    tick.stop();
    // The first signal argument is the success flag. On failure, pane 3's text is printed to
    // explain it.
    EXPECT_TRUE(finished.takeFirst().at(0).toBool()) << shell_.window->PaneText(3).toStdString();
    EXPECT_GT(ticksDuringUpload, 0);

    const QString sent = *shell_.texts.SectionText({ LanguageSections::kStatusBar }, "SentSuccessfully");
    EXPECT_EQ(shell_.window->PaneText(StatusPanes::kProgressPane), sent);
    EXPECT_TRUE(Enabled(Command::Send));
    // The bar shows its last value until the progress timer hides it.
    EXPECT_EQ(send_->Dispatcher().HideDelay(), 1000);
    EXPECT_TRUE(shell_.window->ProgressVisible());
    EXPECT_EQ(shell_.window->ProgressValue(), StatusPanes::kProgressMaximum);
    // After hiding, the bar is reset to 0.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell_.window->ProgressVisible(); }, kTransferWaitMs));
    EXPECT_EQ(shell_.window->ProgressValue(), 0);

    // A second Send within 2 s of the first is ignored.
    nowMs_ += 1500;
    sendAction->trigger();
    EXPECT_FALSE(send_->Dispatcher().IsBusy());
    // The simulator still holds just the first transfer.
    EXPECT_EQ(controller->Record().transfers.size(), 1u);
}

TEST_F(WindowSendTest, TheCommunicationCommandsFollowTheScreensChannel)
{
    struct Case {
        int mode, para1;
        // Expected enabled states for time calibration, both power commands and Send.
        bool time, on, send;
    };
    const Case cases[] = {
        { 2, 0, true, true, true }, // LAN
        { 4, 0, true, false, true }, // USB disk: no power commands
        { 2, 1, false, false, true }, // WAN: nothing but Send
    };
    for (const Case& c : cases) {
        // Traces as a two-digit number, for example 21 for WAN.
        SCOPED_TRACE(c.mode * 10 + c.para1);
        SetMode(c.mode, c.para1);
        EXPECT_EQ(Enabled(Command::CalibrateTime), c.time);
        EXPECT_EQ(Enabled(Command::TurnOn), c.on);
        EXPECT_EQ(Enabled(Command::TurnOff), c.on);
        EXPECT_EQ(Enabled(Command::Send), c.send);
    }
}

} // namespace
