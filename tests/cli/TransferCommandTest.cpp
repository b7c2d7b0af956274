/*
 * Runs the built kavetled-cli as a child process against controller simulators in this process,
 * over LAN, TCP and serial links, and against a temporary folder that stands for a USB disk. The
 * checks cover exit codes, stdout and stderr texts, the bytes each simulator received, and the
 * delivery history. Every test gets a fresh home folder from TransferTest. Its project files come
 * from the demo project, with the communication mode and para1 rewritten. History is always read
 * back through the CLI's own history --json command, so each check of the log goes through the
 * same program.
 */
#include "CliTestSupport.h"
#include "cli/CliTexts.h"
#include "config/LanguageDocument.h"
#include "delivery/DeliveryLog.h"
#include "link/DeviceCommand.h"
#include "peers/ControllerSimulator.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kavet::clitest;
using kavet::peers::ControllerSimulator;
using kavet::peers::SimulatorFaults;
namespace kl = kavet::link;

namespace {

// Every child process is given this long at most.
constexpr int kProcessWaitMs = 60000;
// A fixed compilation time, so that compile and send give the same bytes.
const QString kSourceDate = QStringLiteral("1767225600");

using CliRun = Result;

// Runs kavetled-cli with `args` as a child process, so that the simulator of
// this process answers it. `fileSizeLimit`, when not 0, is the largest file
// the child may write, as a full disk would refuse more.
CliRun Cli(const QStringList& args, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    // The limit is set only in the child, after the fork and before exec, so the test process
    // itself keeps no file-size limit.
    if (fileSizeLimit != 0) {
        process.setChildProcessModifier([fileSizeLimit] {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the child, so the CLI can report the failure itself.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are both set, in bytes.
            const rlimit limit { fileSizeLimit, fileSizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SOURCE_DATE_EPOCH", kSourceDate);
    // The offscreen platform lets the Qt program start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    return RunCliProcess(process, QStringLiteral(KAVETLED_CLI), args, kProcessWaitMs);
}

// Copies link bytes into a QByteArray so they compare directly with compiled files read from disk.
QByteArray ToBytes(const kl::Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Lists the whole delivery log as JSON. A nonzero exit fails the test; output that does not parse
// gives an empty array.
QJsonArray History(const QString& home)
{
    const CliRun r = Cli({ "--home", home, "history", "--json" });
    EXPECT_EQ(r.code, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
}

// A program folder in English with the demo project as `name`, its screen
// set to communication mode `mode` with `para1`.
class TransferTest : public ::testing::Test {
protected:
    // MakeHome fills the temporary folder as the program's home; 2057 is the LCID that later tests
    // find in LedConfig.ini and rewrite.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        MakeHome(home_.path(), 2057);
    }

    // Rewrites the demo's <Mode>4</Mode> and <para1>1</para1> literally. If either string is
    // absent, that value stays as in the demo. The file name carries mode and para1, so a second
    // call with the same pair overwrites the file with identical content.
    QString Project(int mode, int para1)
    {
        QByteArray project = ReadAll(kDemo);
        project.replace("<Mode>4</Mode>", "<Mode>" + QByteArray::number(mode) + "</Mode>");
        project.replace("<para1>1</para1>", "<para1>" + QByteArray::number(para1) + "</para1>");
        const QString path = home_.filePath(QStringLiteral("mode%1-%2.kvled").arg(mode).arg(para1));
        WriteAll(path, project);
        return path;
    }

    // `compile` of the project's screen.
    QByteArray Compiled(const QString& project)
    {
        // Every compile writes the same st.bin, so each call overwrites the previous output before
        // reading it back.
        const QString output = home_.filePath("st.bin");
        const CliRun r = Cli({ "--home", home_.path(), "compile", project, "-o", output });
        EXPECT_EQ(r.code, 0) << r.err;
        return ReadAll(output);
    }

    // The demo project without its programs, which the send check refuses.
    QString EmptyProject()
    {
        // Starts from a mode 2 project and cuts from the first <Program> through the end of the
        // last </Program>; 10 is the length of that closing tag.
        QByteArray project = ReadAll(Project(2, 0));
        const qsizetype start = project.indexOf("<Program>");
        project.remove(start, project.lastIndexOf("</Program>") + 10 - start);
        const QString path = home_.filePath("empty.kvled");
        WriteAll(path, project);
        return path;
    }

    QString PromptText(const char* key)
    {
        // The English language file is loaded on each call, so expectations follow the wording in
        // that file rather than copies in the test.
        kavet::LanguageDocument texts;
        EXPECT_TRUE(texts.Load(kData + "/Language/English.xml"));
        return texts.PromptText(QString::fromLatin1(key));
    }

    // Removed with its contents when the fixture is destroyed, so no test sees another's files.
    QTemporaryDir home_;
};

// Points the CLI at the simulator's port, lets the system pick the local port with 0, and shortens
// every wait by the 0.05 scale.
QStringList LanOptions(const ControllerSimulator& simulator)
{
    return { "--to", QStringLiteral("127.0.0.1:%1").arg(simulator.Port()), "--local-port", "0",
        "--timeout-scale", "0.05" };
}

} // namespace

TEST_F(TransferTest, SendDeliversExactlyTheCompiledScreenOverLanAndSerial)
{
    // The project archive inside the data holds the screen's mode, so each
    // screen is compared with its own compile.
    const QString lan = Project(2, 0), serial = Project(0, 1);
    const QByteArray expected = Compiled(lan), expectedSerial = Compiled(serial);
    // Guards against a trivially small compile, so each transfer covers more than 1024 bytes.
    ASSERT_GT(expected.size(), 1024);
    ASSERT_GT(expectedSerial.size(), 1024);

    auto lanController = ControllerSimulator::Lan();
    lanController->SetDataLength(size_t(expected.size()));
    CliRun r = Cli(QStringList { "--home", home_.path(), "send", lan } + LanOptions(*lanController));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "Sent successfully")) << r.out;
    // Not a terminal: progress comes as plain lines ending at 50.
    EXPECT_TRUE(Contains(r.err, "progress 50/50")) << r.err;
    EXPECT_EQ(ToBytes(lanController->LastTransfer()), expected);

    auto serialController = ControllerSimulator::Serial();
    serialController->SetDataLength(size_t(expectedSerial.size()));
    // The serial run asks for JSON output, which is checked field by field below.
    r = Cli({ "--home", home_.path(), "send", serial, "--device",
        QString::fromStdString(serialController->DevicePath()), "--timeout-scale", "0.05", "--json" });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ToBytes(serialController->LastTransfer()), expectedSerial);
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    EXPECT_EQ(result["result"], "confirmed") << r.out;
    EXPECT_EQ(result["link"], "serial");
    // bytes is the length of the compiled screen, and sha256 is its hex digest.
    EXPECT_EQ(result["bytes"], expectedSerial.size());
    EXPECT_EQ(result["sha256"].toString(),
        QString::fromLatin1(QCryptographicHash::hash(expectedSerial, QCryptographicHash::Sha256).toHex()));

    // Records come oldest first: the LAN send, then the serial one.
    const QJsonArray history = History(home_.path());
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0]["link"], "lan");
    // The LAN target is logged as address and port, the same form as the --to argument.
    EXPECT_EQ(history[0]["target"], QStringLiteral("127.0.0.1:%1").arg(lanController->Port()));
    EXPECT_EQ(history[0]["sha256"].toString(),
        QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(history[1]["link"], "serial");
    EXPECT_EQ(history[1]["sha256"], result["sha256"]);
    for (const QJsonValue value : history) {
        const QJsonObject record = value.toObject();
        EXPECT_EQ(record["operation"], "send");
        EXPECT_EQ(record["screen"], "演示屏");
        EXPECT_EQ(record["result"], "confirmed");
    }
}

TEST_F(TransferTest, ASilentControllerFailsWithinTheScaledWaitAndIsLogged)
{
    SimulatorFaults silent;
    silent.silent = true;
    auto lanController = ControllerSimulator::Lan(silent);
    auto serialController = ControllerSimulator::Serial(silent);
    // Waits are scaled to a hundredth, so each recorded duration must stay under the wait that
    // would end it at scale 1.
    const QStringList scale { "--timeout-scale", "0.01" };
    const QStringList lan { "--to", QStringLiteral("127.0.0.1:%1").arg(lanController->Port()), "--local-port",
        "0" };
    const QStringList serial { "--device", QString::fromStdString(serialController->DevicePath()) };
    struct Silence {
        QStringList args;
        int unscaledWaitMs; // the wait that ends the operation at scale 1
    };
    const Silence cases[] = {
        { QStringList { "send", Project(2, 0) } + lan + scale, 60000 }, // the ready 03
        { QStringList { "send", Project(0, 1) } + serial + scale, 1300 }, // the probe's answer
        { QStringList { "command", Project(2, 0) } + lan + scale + QStringList { "on" }, 3000 }, // the 88
    };
    for (const Silence& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = Cli(QStringList { "--home", home_.path() } + c.args);
        // Each silent case exits 1 with a prefixed message on stderr and nothing on stdout.
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(Contains(r.err, "kavetled-cli: ")) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    const QJsonArray history = History(home_.path());
    // Failures are logged too: one failed record per case, in case order.
    ASSERT_EQ(history.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QJsonObject record = history[i].toObject();
        EXPECT_EQ(record["result"], "failed");
        EXPECT_FALSE(record["message"].toString().isEmpty());
        // Scaled by 0.01, the operation ends long before its unscaled wait.
        EXPECT_LT(record["durationMs"].toInt(), cases[i].unscaledWaitMs)
            << record["message"].toString().toStdString();
    }
    EXPECT_EQ(history[0]["operation"], "send");
    // The command row is logged under its device command, on, rather than as command.
    EXPECT_EQ(history[2]["operation"], "on");
    // The log keeps the link's English reason. Serial: no controller
    // answered the probe.
    EXPECT_TRUE(history[1]["message"].toString().startsWith("no controller answers on "))
        << history[1]["message"].toString().toStdString();
}

// A failure reads in the configured language, with no English detail; the
// delivery log keeps the English reason.
TEST_F(TransferTest, FailuresFollowTheConfiguredLanguage)
{
    // Changes the language by rewriting the LCID in LedConfig.ini. The check first makes sure the
    // default value is there to replace.
    QByteArray ini = ReadAll(home_.filePath("LedConfig.ini"));
    ASSERT_TRUE(ini.contains("LCID=2057"));
    // QByteArray(ini) rewrites a copy, so ini keeps the original text for the second rewrite
    // further down.
    WriteAll(home_.filePath("LedConfig.ini"), QByteArray(ini).replace("LCID=2057", "LCID=2052"));
    SimulatorFaults silent;
    silent.silent = true;
    auto controller = ControllerSimulator::Lan(silent);
    const QString lan = Project(2, 0);
    const QString serial = Project(0, 1);
    struct Failure {
        QStringList args;
        QString text; // Simplified Chinese
    };
    // A silent controller, a device name not in the COM n form, and a serial device that cannot be
    // opened.
    const Failure failures[] = {
        { QStringList { "send", lan } + LanOptions(*controller), "控制卡未及时准备就绪。" },
        { { "send", serial, "--device", "ttyS0" }, "--device ttyS0：应为 \"COM n\"" },
        { { "send", serial, "--device", "/nonexistent/ttyKavet0" },
            "打开串口\"/nonexistent/ttyKavet0\"失败" },
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.args.join(' ').toStdString());
        const CliRun r = Cli(QStringList { "--home", home_.path() } + failure.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(Contains(r.err, failure.text)) << r.err;
        // A '(' on stderr is taken as the sign of English detail appended to the localized text.
        EXPECT_FALSE(Contains(r.err, "(")) << "no English detail: " << r.err;
    }
    // The same language change plus a packet size of 0, which must be refused with a localized
    // message.
    ini.replace("LCID=2057", "LCID=2052").replace("PacketSize=1024", "PacketSize=0");
    WriteAll(home_.filePath("LedConfig.ini"), ini);
    const CliRun r = Cli(QStringList { "--home", home_.path(), "send", lan } + LanOptions(*controller));
    EXPECT_TRUE(Contains(r.err, "数据包大小 [Wan] PacketSize 必须是正数，而不是\"0\"。")) << r.err;

    const QJsonArray history = History(home_.path());
    // Only two records: the silent send and the failed port open. The bad device name and the zero
    // packet size are refused before any delivery, so neither leaves a record.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0]["message"], "ready: no reply from the controller in time");
    EXPECT_EQ(history[1]["message"].toString().left(31), "cannot open serial port /nonexi");
    // The text listing gives each reason in the configured language.
    const CliRun listed = Cli({ "--home", home_.path(), "history" });
    EXPECT_TRUE(Contains(listed.out, "控制卡未及时准备就绪。")) << listed.out;
    EXPECT_TRUE(Contains(listed.out, "打开串口\"/nonexistent/ttyKavet0\"失败")) << listed.out;
    EXPECT_FALSE(Contains(listed.out, "no reply")) << listed.out;
}

TEST_F(TransferTest, EveryDeviceCommandReachesTheController)
{
    struct CommandCase {
        QStringList words;
        kl::Bytes frame; // empty: time calibration, checked apart
        const char* successKey;
    };
    // The brightness and frequency rows spell out literal bytes, so the CLI is checked against the
    // controller's bytes and not only against the builders. The other rows reuse the builders.
    const CommandCase cases[] = {
        { { "time" }, {}, "TimingSuccessfully" },
        { { "on" }, kl::BuildPowerOnFrame(), "TurnOnSuccessfully" },
        { { "off" }, kl::BuildPowerOffFrame(), "TurnOffSuccessfully" },
        { { "brightness", "15" }, { 0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00, 0x0A, 0x0F, 0x04 },
            "BrightnessAdjustmentSuccessfully" },
        { { "brightness-timed", "7:05=1,19:30=16" },
            { 0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00, 0x0C, 0x07, 0x05, 0xEF, 0x13, 0x1E, 0x00, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF, 0xFF, 0x04 },
            "BrightnessAdjustmentSuccessfully" },
        { { "brightness-cancel" }, kl::BuildCancelTimedBrightnessFrame(),
            "BrightnessAdjustmentSuccessfully" },
        { { "switch", "08:00-18:30" }, kl::BuildTimedSwitchFrame({ true, 8, 0, 18, 30 }, {}).value(),
            "SetupHaveBeenSaved" },
        { { "switch", "06:00-12:00,13:00-23:59" },
            kl::BuildTimedSwitchFrame({ true, 6, 0, 12, 0 }, { true, 13, 0, 23, 59 }).value(),
            "SetupHaveBeenSaved" },
        { { "switch-cancel" }, kl::BuildCancelTimedSwitchFrame(), "SetupHaveBeenSaved" },
        { { "frequency", "3" }, { 0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00, 0x86, 0x04, 0x00 },
            "SetFrequencySuccessfully" },
    };
    // One simulator serves every row, so its record of frames grows across the loop.
    auto controller = ControllerSimulator::Lan();
    const QString project = Project(2, 0);
    size_t frames = 0;
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const CliRun r = Cli(
            QStringList { "--home", home_.path(), "command", project } + LanOptions(*controller) + c.words);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(Contains(r.out, PromptText(c.successKey))) << r.out;
        // WaitForFrames takes the running total, because the record is never cleared between rows.
        ASSERT_TRUE(controller->WaitForFrames(++frames));
        const kl::Bytes received = controller->Record().frames.back();
        if (c.frame.empty()) {
            // Time calibration uses the real clock here. Only stable parts are compared: the
            // length, byte 6, and the year modulo 100 at byte 13.
            ASSERT_EQ(received.size(), 15u);
            EXPECT_EQ(received[6], 0x07);
            const std::time_t now = std::time(nullptr);
            EXPECT_EQ(received[13], uint8_t(kl::LocalCalendarTime(now)->year % 100));
        } else {
            EXPECT_EQ(received, c.frame);
        }
    }
    const QJsonArray history = History(home_.path());
    ASSERT_EQ(history.size(), qsizetype(std::size(cases)));
    // Records follow row order, so index 3 is brightness 15 and index 1 is on.
    EXPECT_EQ(history[3]["operation"], "brightness");
    // Brightness awaits no answer: it went out, nothing confirmed it.
    EXPECT_EQ(history[3]["result"], "sent");
    EXPECT_EQ(history[1]["result"], "confirmed");
    // 9 is the length of the literal brightness frame in the table.
    EXPECT_EQ(history[3]["bytes"], 9);

    // Over the serial line the probe goes first, then the frame.
    auto serialController = ControllerSimulator::Serial();
    const CliRun r = Cli({ "--home", home_.path(), "command", Project(0, 1), "--device",
        QString::fromStdString(serialController->DevicePath()), "--timeout-scale", "0.05", "off" });
    EXPECT_EQ(r.code, 0) << r.err;
    // Two frames on the serial simulator: the read-version frame, then power off.
    ASSERT_TRUE(serialController->WaitForFrames(2));
    const auto received = serialController->Record().frames;
    EXPECT_EQ(received.front(), kl::BuildReadVersionFrame());
    EXPECT_EQ(received.back(), kl::BuildPowerOffFrame());
}

TEST_F(TransferTest, RefusalsNameTheirReasonAndSendNothing)
{
    auto controller = ControllerSimulator::Lan();
    const QString lan = Project(2, 0);
    const QString usb = Project(4, 1);
    // An empty folder that stands for the USB disk; it must still be empty after every refusal.
    const QString disk = home_.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QStringList to = LanOptions(*controller);
    struct Refusal {
        QStringList args;
        QString reason;
    };
    // Each reason is looked for as a substring after the "kavetled-cli: " prefix, so rows give
    // only the start of the message. Some of these: port 0 is refused for --to though --local-port
    // 0 is accepted, nan is refused as a timeout scale, and mode 2 with para1 1 is refused for
    // command.
    const Refusal refusals[] = {
        { QStringList { "command", lan } + to + QStringList { "brightness", "17" },
            "brightness level '17': a whole number from 1 to 16" },
        { QStringList { "command", lan } + to + QStringList { "reboot" }, "unknown device command 'reboot'" },
        { QStringList { "command", lan } + to, "name a device command: time | on | off" },
        { { "send", lan, "--timeout-scale", "0" }, "--timeout-scale 0: a number above 0" },
        { { "send", lan, "--timeout-scale", "fast" }, "--timeout-scale fast: a number above 0" },
        { { "send", lan, "--timeout-scale", "nan" }, "--timeout-scale nan: a number above 0" },
        { { "send", lan, "--link", "wifi" }, "--link wifi: the links are serial, lan, tcp and usb" },
        { { "send", lan, "--usb-dir", disk }, "--usb-dir does not apply to the lan link" },
        { { "send", lan, "--frequency", "3" }, "--frequency does not apply to the lan link" },
        { { "send", usb }, "--link usb needs --usb-dir DIR" },
        { { "send", usb, "--usb-dir", home_.filePath("nowhere") },
            "--usb-dir " + home_.filePath("nowhere") + ": no such folder" },
        { { "send", usb, "--usb-dir", disk, "--to", "127.0.0.1" }, "--to does not apply to the usb link" },
        { { "send", usb, "--usb-dir", disk, "--calibrate", "+1" }, "--calibrate +1: now, off, or +H:M" },
        { { "send", usb, "--usb-dir", disk, "--calibrate", "+256:0" },
            "--calibrate +256:0: now, off, or +H:M" },
        { { "send", usb, "--usb-dir", disk, "--brightness", "17" }, "brightness level '17'" },
        { { "send", usb, "--usb-dir", disk, "--brightness", "7:05=1,8:00=2,9:00=3,10:00=4,11:00=5" },
            "brightness-timed takes one to four" },
        { { "send", usb, "--usb-dir", disk, "--switch", "08:00" }, "'08:00' is not a switch period" },
        { { "send", usb, "--usb-dir", disk, "--frequency", "9" }, "dot frequency '9'" },
        { { "command", usb, "on" }, "a USB disk takes device settings with the screen" },
        { { "command", lan, "--link", "usb", "time" }, "a USB disk takes device settings with the screen" },
        { { "send", lan, "--to", "300.1.1.1:8004" }, "--to 300.1.1.1:8004: an IPv4 address" },
        { { "send", lan, "--to", "127.0.0.1:0" }, "--to 127.0.0.1:0: an IPv4 address" },
        { { "send", lan, "--baud", "9600" }, "--baud does not apply to the lan link" },
        { { "send", lan, "--local-port", "70000" }, "--local-port 70000: a port number" },
        { { "send", Project(0, 1), "--baud", "fast" }, "--baud fast: a whole number" },
        { { "send", Project(0, 1), "--device", "COM0" }, "--device COM0: \"COM n\" with n from 1 to 255" },
        { { "send", lan, "--screen", "nope" }, "no screen named \"nope\"" },
        { QStringList { "send", EmptyProject() } + to, "screen \"演示屏\" cannot be sent as it is" },
        { { "command", lan, "--screen", "nope", "on" }, "no screen named \"nope\"" },
        { { "command", Project(2, 1), "on" },
            "screen \"演示屏\" is in communication mode 2 (Network), para1 1, which" },
        { { "send", Project(3, 1) }, "screen \"演示屏\" is in communication mode 3 (" },
        { { "send", lan, "--to" }, "usage: kavetled-cli send PROJECT.kvled" },
        { { "history", "extra" }, "usage: kavetled-cli history [--json]" },
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.args.join(' ').toStdString());
        const CliRun r = Cli(QStringList { "--home", home_.path() } + refusal.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(Contains(r.err, "kavetled-cli: " + refusal.reason)) << r.err;
    }
    // None of the refusals reached the controller, wrote a log record, or put anything in the disk
    // folder.
    EXPECT_TRUE(controller->Record().frames.empty());
    EXPECT_TRUE(History(home_.path()).isEmpty());
    EXPECT_TRUE(QDir(disk).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A screen on a USB disk: send writes the compiled screen, padded to whole
// sectors, and the settings record with the options' settings.
TEST_F(TransferTest, SendWritesTheUsbDiskAndLogsIt)
{
    const QString usb = Project(4, 1);
    const QByteArray expected = Compiled(usb);
    const QString disk = home_.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    // All four device settings are given, so the settings record holds each of them; -3:20 is the
    // calibrate option, which +H:M elsewhere allows in positive form.
    const CliRun r = Cli({ "--home", home_.path(), "send", usb, "--usb-dir", disk, "--calibrate", "-3:20",
        "--brightness", "7:05=1", "--switch", "08:00-18:30", "--frequency", "3" });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, PromptText("SaveTheProgramCompleted"))) << r.out;

    const QByteArray ledRom = ReadAll(disk + "/LedRom");
    // LedRom is the compiled screen followed only by zero bytes, with a total length that is a
    // multiple of 512. The checks allow up to 65535 padding bytes, not only rounding up to the
    // next 512-byte boundary.
    ASSERT_GE(ledRom.size(), expected.size());
    EXPECT_EQ(ledRom.size() % 512, 0);
    EXPECT_LT(ledRom.size() - expected.size(), 65536);
    EXPECT_EQ(ledRom.left(expected.size()), expected);
    EXPECT_EQ(ledRom.mid(expected.size()), QByteArray(ledRom.size() - expected.size(), '\0'));

    const QByteArray conRom = ReadAll(disk + "/ConRom");
    // ConRom is 81 bytes; only the leading bytes and the fields the options set are compared.
    ASSERT_EQ(conRom.size(), 81);
    EXPECT_EQ(conRom.mid(0, 2).toHex(' '), "00 01"); // adjust, earlier
    EXPECT_EQ(conRom.mid(14, 3).toHex(' '), "03 14 01");
    EXPECT_EQ(conRom.mid(17, 9).toHex(' '), "08 00 12 1e ff ff ff ff 08");
    EXPECT_EQ(conRom.mid(64, 5).toHex(' '), "01 01 07 05 ef");
    EXPECT_EQ(conRom.at(80), 4);

    const QJsonArray history = History(home_.path());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0]["operation"], "send");
    EXPECT_EQ(history[0]["link"], "usb");
    EXPECT_EQ(history[0]["target"], QFileInfo(disk).absoluteFilePath());
    EXPECT_EQ(history[0]["bytes"], expected.size());
    // A USB write is logged as sent, not confirmed, and its target is the folder's absolute path.
    EXPECT_EQ(history[0]["result"], "sent");
}

// A disk that is full halfway through LedRom: "Save error", a failure in
// the log, and the files of the earlier export stay as they were.
TEST_F(TransferTest, AFullUsbDiskReportsSaveErrorAndKeepsTheOldFiles)
{
    const QString usb = Project(4, 1);
    const QString disk = home_.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    // Files from an earlier export whose contents must survive the failed write.
    WriteAll(disk + "/LedRom", "old screen");
    WriteAll(disk + "/ConRom", "old settings");
    // 24 * 1024 is the per-file size cap the child gets through setrlimit.
    const CliRun r = Cli({ "--home", home_.path(), "send", usb, "--usb-dir", disk }, 24 * 1024);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Contains(r.err, PromptText("SaveError"))) << r.err;
    EXPECT_FALSE(Contains(r.out, PromptText("SaveTheProgramCompleted"))) << r.out;
    EXPECT_EQ(ReadAll(disk + "/LedRom"), "old screen");
    EXPECT_EQ(ReadAll(disk + "/ConRom"), "old settings");
    // Only the two old files remain; no partial or extra file is left in the folder.
    EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "ConRom", "LedRom" }));
    const QJsonArray history = History(home_.path());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0]["result"], "failed");
}

TEST_F(TransferTest, AnUnusableLogWarnsButTheSendStands)
{
    // 4096 bytes of 'x' make the log file something SQLite cannot read as a database.
    WriteAll(home_.filePath("DeliveryLog.sqlite"), QByteArray(4096, 'x'));
    auto controller = ControllerSimulator::Lan();
    const CliRun r = Cli(QStringList { "--home", home_.path(), "command", Project(2, 0) }
        + LanOptions(*controller) + QStringList { "on" });
    // The command still exits 0; the log failure is only a warning on stderr.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, PromptText("TurnOnSuccessfully"))) << r.out;
    EXPECT_TRUE(Contains(r.err, "warning: the delivery log was not written: ")) << r.err;
    EXPECT_TRUE(Contains(r.err, "not a database")) << r.err;
    const CliRun history = Cli({ "--home", home_.path(), "history" });
    // Reading the same log, unlike writing to it, is an error.
    EXPECT_EQ(history.code, 1);
    EXPECT_TRUE(Contains(history.err, "the delivery log cannot be read: ")) << history.err;
}

namespace {

// address lets readback pass --from instead of --to. Unlike LanOptions, no --local-port is given.
QStringList TcpOptions(const ControllerSimulator& simulator, const QString& address = QStringLiteral("--to"))
{
    return { address, QStringLiteral("127.0.0.1:%1").arg(simulator.Port()), "--timeout-scale", "0.05" };
}

} // namespace

TEST_F(TransferTest, SendOverTcpWithPasswordAndReadBackGiveTheSameTree)
{
    // A WiFi screen takes the TCP link by itself.
    const QString project = Project(5, 0);
    const QByteArray expected = Compiled(project);
    SimulatorFaults faults;
    // The simulator is given a password, which the send below supplies.
    faults.password = "s3cret1";
    auto controller = ControllerSimulator::Tcp(faults);

    CliRun r = Cli(QStringList { "--home", home_.path(), "send", project, "--password", "s3cret1" }
        + TcpOptions(*controller));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ToBytes(controller->LastTransfer()), expected);
    const auto frames = controller->Record().frames;
    // Exactly two frames go before the data, which the simulator records apart as the transfer.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][6], 0x81); // login
    EXPECT_EQ(frames[1].size(), 17u); // the long header: F0, the length, the short header
    EXPECT_EQ(frames[1][0], 0xF0);

    const QString back = home_.filePath("back.kvled");
    r = Cli(QStringList { "--home", home_.path(), "readback", "--password", "s3cret1", "-o", back }
        + TcpOptions(*controller, "--from"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "read back \"演示屏\" into ")) << r.out;
    // The tree command prints both projects; equal output means readback rebuilt the same tree.
    const CliRun sent = Cli({ "--home", home_.path(), "tree", project });
    const CliRun read = Cli({ "--home", home_.path(), "tree", back });
    ASSERT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(read.out, sent.out);

    const QJsonArray history = History(home_.path());
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0]["operation"], "send");
    EXPECT_EQ(history[1]["operation"], "readback");
    for (const QJsonValue record : history) {
        EXPECT_EQ(record["link"], "tcp");
        EXPECT_EQ(record["result"], "confirmed");
    }
    // The raw bytes of the log file must not contain the password.
    EXPECT_FALSE(Contains(ReadAll(home_.filePath("DeliveryLog.sqlite")).toStdString(), "s3cret1"));
}

TEST_F(TransferTest, AReadBackThatStopsHalfwayLeavesTheTargetUntouched)
{
    SimulatorFaults faults;
    faults.memoryReadsAnswered = 3; // the address, the header, one chunk
    auto controller = ControllerSimulator::Tcp(faults);
    // A 30000-byte section. Bytes 4 and 5 hold its length high byte first, so a reader expects
    // more chunks than the simulator will answer.
    QByteArray section(30000, 'x');
    section[0] = 0x00;
    section[1] = 0x01;
    section[2] = 0x00;
    section[3] = 0x00;
    section[4] = char(30000 >> 8);
    section[5] = char(30000 & 0xFF);
    controller->StoreSection(kl::Bytes(section.begin(), section.end()));
    const QString target = home_.filePath("target.kvled");
    // An existing target that a failed readback must leave unchanged.
    WriteAll(target, "kept as it was");

    const CliRun r = Cli(
        QStringList { "--home", home_.path(), "readback", "-o", target } + TcpOptions(*controller, "--from"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Contains(r.err, PromptText("ReadBackConnectionFailed"))) << r.err;
    EXPECT_EQ(ReadAll(target), "kept as it was");
    const QJsonArray history = History(home_.path());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0]["result"], "failed");
}

TEST_F(TransferTest, FactoryPasswordAndOversizedFirmwareAreRefusedBeforeAnyData)
{
    auto controller = ControllerSimulator::Tcp();
    CliRun r = Cli(QStringList { "--home", home_.path(), "send", Project(5, 0), "--password", "40517293" }
        + TcpOptions(*controller));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Contains(r.err, PromptText("FactoryPasswordMustBeChanged"))) << r.err;
    // No transfer was recorded, so the refusal came before any data.
    EXPECT_TRUE(controller->Record().transfers.empty());

    const QString firmware = home_.filePath("firmware.bin");
    // 3000 bytes of firmware; the first upgrade runs with the home's settings as made.
    WriteAll(firmware, QByteArray(3000, '\x5A'));
    controller->ClearRecord();
    controller->SetDataLength(3000);
    r = Cli(QStringList { "--home", home_.path(), "upgrade", firmware } + TcpOptions(*controller));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ToBytes(controller->LastTransfer()), QByteArray(3000, '\x5A'));
    // Besides the data transfer, the upgrade sends one eight-byte frame.
    EXPECT_EQ(controller->Record().frames,
        (std::vector<kl::Bytes> { { 0xAA, 0x55, 0xAA, 0x55, 0, 0, 0x70, 0x00 } }));

    QByteArray ini = ReadAll(home_.filePath("LedConfig.ini"));
    // Adds FirmwareSizeCap one byte below the file size, so the second upgrade must be refused.
    ini.replace("TcpBuffer=1024", "TcpBuffer=1024\r\nFirmwareSizeCap=2999");
    WriteAll(home_.filePath("LedConfig.ini"), ini);
    controller->ClearRecord();
    r = Cli(QStringList { "--home", home_.path(), "upgrade", firmware } + TcpOptions(*controller));
    EXPECT_EQ(r.code, 1);
    // The expected text fills the prompt's placeholders with the file path, its size and the cap,
    // in that order.
    EXPECT_TRUE(Contains(r.err, PromptText("FirmwareFileTooLarge").arg(firmware).arg(3000).arg(2999)))
        << r.err;
    EXPECT_TRUE(controller->Record().frames.empty());
}

namespace {

// Reads what the terminal shows until `until` appeared (empty: until the
// other side closes) or `waitMs` passed.
bool ReadTerminal(int master, std::string& shown, const std::string& until, int waitMs)
{
    // One deadline covers the whole read, so many small reads cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    char buffer[512];
    // With an empty until, only the deadline or the end of the stream stops the loop.
    while (until.empty() || shown.find(until) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched { master, POLLIN, 0 };
        // A timeout or a poll error returns false.
        if (left.count() <= 0 || ::poll(&watched, 1, int(left.count())) <= 0) {
            return false;
        }
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        // read gives 0 or an error once the child's side has closed; that counts as success only
        // when reading to the end.
        if (n <= 0) {
            return until.empty();
        }
        shown.append(buffer, size_t(n));
    }
    return true;
}

} // namespace

TEST_F(TransferTest, ARefusedPasswordIsAskedOnTheTerminalWithoutEcho)
{
    SimulatorFaults faults;
    faults.password = "right7";
    auto controller = ControllerSimulator::Tcp(faults);
    // Everything the child needs is made before it is forked.
    const std::vector<std::string> args { KAVETLED_CLI, "--home", home_.path().toStdString(), "command",
        Project(5, 0).toStdString(), "--password", "wrong", "--to",
        "127.0.0.1:" + std::to_string(controller->Port()), "--timeout-scale", "0.05", "on" };
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        // execv takes non-const char pointers; args outlives the exec, so the pointers stay valid.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int master = -1;
    // forkpty gives the child a new terminal as its standard streams, so the CLI sees a terminal;
    // master is the test's end of it.
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string shown;
    // The right password is typed only after the prompt appears.
    const bool asked = ReadTerminal(master, shown, "password for the controller at", kProcessWaitMs);
    EXPECT_TRUE(asked) << shown;
    if (asked) {
        const std::string answer = "right7\n";
        EXPECT_EQ(::write(master, answer.data(), answer.size()), ssize_t(answer.size()));
    }
    // Collects everything else the child prints until it closes its side.
    ReadTerminal(master, shown, std::string(), kProcessWaitMs);
    ::close(master);
    int status = 0;
    // The terminal closed with the child's end; give it a moment to exit.
    for (int i = 0; i < 500 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (i == 499) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_TRUE(Contains(shown, PromptText("ControllerPasswordWrong"))) << shown;
    EXPECT_TRUE(Contains(shown, PromptText("TurnOnSuccessfully"))) << shown;
    // With echo off, the typed password never shows in the terminal output.
    EXPECT_EQ(shown.find("right7"), std::string::npos) << shown;
    const auto frames = controller->Record().frames;
    ASSERT_EQ(frames.size(), 3u); // the refused login, the accepted one, the command
    EXPECT_EQ(frames[2][6], 0x08);
}
