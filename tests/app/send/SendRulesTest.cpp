/*
 * Checks the send rules. A screen's Mode and para1 pick a SendChannel, or para1Net picks it on
 * network mode. Each communication command is enabled and routed per channel, Send has a
 * two-second repeat guard, and LinkForScreen turns a screen plus a LedConfig file into link
 * settings. The channel test runs both ChannelOf overloads on every case, so the integer form and
 * the screen form must agree.
 */
#include "app/send/SendRules.h"

#include "config/LedConfig.h"
#include "link/LinkOutcome.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::app;

namespace {

// One expected channel for a mode and a para1 value.
struct ModeCase {
    int mode;
    int para1;
    SendChannel channel;
};

class ChannelOfModeTest : public ::testing::TestWithParam<ModeCase> { };

TEST_P(ChannelOfModeTest, TheModeAndPara1NameTheChannel)
{
    const ModeCase& c = GetParam();
    EXPECT_EQ(ChannelOf(c.mode, c.para1), c.channel);
    const ModelEnvironment env;
    CScreenInfo screen(env);
    screen.Mode = int8_t(c.mode);
    // The case's para1 goes only into the field that matches the mode, and the other field gets a
    // filler 7. The screen overload therefore passes only if it reads para1Net on network mode and
    // para1 otherwise.
    screen.para1 = uint8_t(c.mode == CScreenInfo::kModeNetwork ? 7 : c.para1);
    screen.para1Net = uint8_t(c.mode == CScreenInfo::kModeNetwork ? c.para1 : 7);
    EXPECT_EQ(ChannelOf(screen), c.channel);
}

// Modes 0 and 1 give Serial whatever the port. Mode 2 splits on para1: 0 is Lan, 1 is Wan and 2 is
// None. Modes 3 and 6 both give Relay. Unknown modes such as 7 and -1 give None.
INSTANTIATE_TEST_SUITE_P(Modes, ChannelOfModeTest,
    ::testing::Values(ModeCase { 0, 1, SendChannel::Serial }, ModeCase { 1, 3, SendChannel::Serial },
        ModeCase { 2, 0, SendChannel::Lan }, ModeCase { 2, 1, SendChannel::Wan },
        ModeCase { 2, 2, SendChannel::None }, ModeCase { 3, 0, SendChannel::Relay },
        ModeCase { 6, 0, SendChannel::Relay }, ModeCase { 4, 0, SendChannel::UsbDisk },
        ModeCase { 5, 0, SendChannel::WiFi }, ModeCase { 7, 0, SendChannel::None },
        ModeCase { -1, 0, SendChannel::None }));

// One row per command: enabled on (serial, LAN, WAN, relay, USB disk, WiFi),
// and the route of a device command on each ("L" link, "U" USB settings
// window, "-" nothing).
struct CommandRow {
    CommCommand command;
    const char* enabled;
    const char* routes;
};

// Send, UsbExport and WiFiSend are enabled everywhere but never routed. The two IP commands are
// enabled on WAN alone. The power commands are off on WAN and USB disk, and on relay they are
// enabled yet routed to nothing.
const CommandRow kCommands[] = {
    { CommCommand::TimeCalibration, "110111", "LL--UL" },
    { CommCommand::Send, "111111", "------" },
    { CommCommand::Brightness, "110111", "LL--UL" },
    { CommCommand::PowerOn, "110101", "LL---L" },
    { CommCommand::PowerOff, "110101", "LL---L" },
    { CommCommand::TimedSwitch, "110111", "LL--UL" },
    { CommCommand::DotFrequency, "110111", "LL--UL" },
    { CommCommand::SetControllerIp, "001000", "------" },
    { CommCommand::SetServerIp, "001000", "------" },
    { CommCommand::UsbExport, "111111", "------" },
    { CommCommand::WiFiSend, "111111", "------" },
};

TEST(CommandStateTest, EnabledStatesAndRoutesFollowTheChannel)
{
    const SendChannel channels[] = { SendChannel::Serial, SendChannel::Lan, SendChannel::Wan,
        SendChannel::Relay, SendChannel::UsbDisk, SendChannel::WiFi };
    // Character i of each string belongs to channels[i], so the strings' order must match the
    // array's.
    for (const CommandRow& row : kCommands) {
        for (size_t i = 0; i < std::size(channels); ++i) {
            // Labels any failure with the command number and channel index, since one loop covers
            // all 66 pairs.
            SCOPED_TRACE(testing::Message() << "command " << int(row.command) << ", channel " << i);
            EXPECT_EQ(IsCommandEnabled(row.command, channels[i]), row.enabled[i] == '1');
            const CommandRoute expected = row.routes[i] == 'L' ? CommandRoute::Link
                : row.routes[i] == 'U'                         ? CommandRoute::UsbSettings
                                                               : CommandRoute::Nothing;
            EXPECT_EQ(RouteOf(row.command, channels[i]), expected);
        }
        // A screen without a channel takes no device command at all.
        EXPECT_EQ(RouteOf(row.command, SendChannel::None), CommandRoute::Nothing);
    }
}

TEST(RepeatGuardTest, ASendWithinTwoSecondsOfTheLastAcceptedOneIsIgnored)
{
    // One Send at a given clock time and whether the guard should take it.
    struct Step {
        int64_t nowMs;
        bool accepted;
    };
    // Ignored Sends do not move the guard (12000 is 2000 after the accepted
    // 10000); a clock that went back does not block Send.
    const Step steps[] = { { 10000, true }, { 11000, false }, { 11999, false }, { 12000, true },
        { 13999, false }, { 14000, true }, { 3000, true }, { 4999, false } };
    // A fresh guard takes its first Send, here 10000.
    RepeatGuard guard;
    for (const Step& step : steps) {
        // The boundary is inclusive. 13999 is 1999 after the accepted 12000 and is refused, while
        // 14000 is accepted. After the accepted 3000, 4999 is refused, so a backward jump resets
        // the reference.
        EXPECT_EQ(guard.Accept(step.nowMs), step.accepted) << step.nowMs;
    }
}

TEST(LinkForScreenTest, TheScreenAndTheSettingsFileGiveTheLink)
{
    // The settings file lives in a temporary directory so the test writes no real config.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LedConfig config(dir.filePath("LedConfig.ini"));
    // ComBuffer in the SerialPort section becomes the serial packetSize checked below.
    ASSERT_TRUE(config.WriteIniString("SerialPort", "ComBuffer", QStringLiteral("256")));
    ASSERT_TRUE(config.WriteIniString("WiFi", "FactoryPassword", QStringLiteral("11223344")));

    const ModelEnvironment env;
    CScreenInfo screen(env);
    screen.Mode = 1;
    screen.para1 = 3;
    screen.para2 = 57600;
    // Mode 1 turns para1 into the port number and para2 into the baud rate, which LinkTarget
    // renders as "COM3 57600".
    auto serial = LinkForScreen(screen, config);
    ASSERT_TRUE(serial) << serial.error();
    const auto& s = std::get<link::SerialLinkSettings>(*serial);
    EXPECT_EQ(s.endpoint.portNumber, 3);
    EXPECT_EQ(s.endpoint.baudRate, 57600);
    EXPECT_EQ(s.packetSize, 256);
    EXPECT_EQ(link::LinkTarget(*serial), "COM3 57600");

    // Mode 5 (WiFi) yields TCP settings that carry the WiFi section's FactoryPassword. para1 and
    // para2 do not show up in the expected target.
    screen.Mode = 5;
    auto tcp = LinkForScreen(screen, config);
    ASSERT_TRUE(tcp) << tcp.error();
    EXPECT_EQ(std::get<link::TcpLinkSettings>(*tcp).factoryPassword, "11223344");
    EXPECT_EQ(link::LinkTarget(*tcp), "192.168.47.1:25622");

    screen.Mode = 2;
    screen.para1Net = 0;
    // A zero PacketSize in the Wan section makes a LAN screen fail with a keyed message rather
    // than with settings.
    ASSERT_TRUE(config.WriteIniString("Wan", "PacketSize", QStringLiteral("0")));
    auto refused = LinkForScreen(screen, config);
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.message());
    EXPECT_EQ(refused.message()->key, link::keys::kPacketSizeNotPositive);

    screen.para1Net = 1; // WAN: no direct link
    EXPECT_FALSE(LinkForScreen(screen, config));
}

} // namespace
