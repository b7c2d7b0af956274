/*
 * Runs wan-server as a separate process and talks to it over loopback with WanControllerSimulator.
 * Cli runs short-lived commands. ServerProcess keeps a server alive, reads its port from the READY
 * line, collects stdout event lines and stops it with SIGTERM. The main test queues a compiled
 * screen and checks three things: the simulated controller receives exactly that file once, the
 * table records it as sent, and a restarted server sends nothing to a controller reporting the
 * matching stamp. A second test checks that bad arguments and settings fail with code 1 and a
 * reason on stderr.
 */
#include "CliTestSupport.h"
#include "peers/WanControllerSimulator.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet::clitest;
using kavet::peers::WanClientOptions;
using kavet::peers::WanControllerSimulator;

namespace {

// One generous limit for every process wait, so slow machines do not fail the tests.
constexpr int kProcessWaitMs = 60000;
const QString kSourceDate = QStringLiteral("1767225600");
const QString kScreen = QStringLiteral("演示屏");

// Every child gets the same environment: a fixed SOURCE_DATE_EPOCH, the standard variable for
// repeatable timestamps, and the offscreen Qt platform, so no display is needed.
QProcessEnvironment Environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SOURCE_DATE_EPOCH", kSourceDate);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

using CliRun = Result;

// KAVETLED_CLI is a string macro holding the CLI's path.
CliRun Cli(const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    return RunCliProcess(process, QStringLiteral(KAVETLED_CLI), args, kProcessWaitMs);
}

// `kavetled-cli wan-server` running as a child process.
class ServerProcess {
public:
    // port_ stays 0 if the server exits or the deadline passes before READY, which is why callers
    // assert that Port() is non-zero.
    ServerProcess(const QStringList& args)
    {
        process_.setProcessEnvironment(Environment());
        process_.start(QStringLiteral(KAVETLED_CLI), args);
        // The READY line comes once the server listens; a loaded machine may take
        // seconds to start it, so only the deadline or the process ending stops the wait.
        const QDeadlineTimer deadline(kProcessWaitMs);
        while (port_ == 0 && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            // Each wait lasts at most 600 ms, so the loop keeps rechecking the deadline and the
            // process state.
            process_.waitForReadyRead(600);
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line.startsWith("READY ")) {
                    // The text after "READY " is a JSON object whose port field is the bound port.
                    // The tests need it because they listen on port 0.
                    port_ = QJsonDocument::fromJson(line.mid(6)).object()["port"].toInt();
                }
            }
        }
    }
    // Kills a server that is still running, for example when a failed assertion skipped Stop, so
    // no child outlives the test.
    ~ServerProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // 0 means no READY line was seen.
    uint16_t Port() const { return static_cast<uint16_t>(port_); }

    // Waits until an event line holds `part`.
    bool WaitForEvent(const char* part)
    {
        const QDeadlineTimer deadline(kProcessWaitMs);
        while (true) {
            // Output builds up in output_, so lines read here still reach Stop's events. The whole
            // buffer is searched each round, so a match split across two reads is still found.
            output_ += process_.readAllStandardOutput().toStdString();
            if (Contains(output_, QString::fromUtf8(part))) {
                return true;
            }
            // Gives up on timeout, or when the server has exited without printing the text.
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
                return false;
            }
            process_.waitForReadyRead(600);
        }
    }

    // Stops the server with SIGTERM; its exit code and event lines.
    int Stop(std::string* events)
    {
        // On Unix terminate sends SIGTERM, letting the server shut down and flush its events.
        process_.terminate();
        // Returns -1 if the server does not exit in time, leaving events untouched.
        if (!process_.waitForFinished(kProcessWaitMs)) {
            return -1;
        }
        *events = output_ + process_.readAllStandardOutput().toStdString();
        // A crash or death by signal counts as -1, so 0 means the server ended normally with exit
        // code 0.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QProcess process_;
    int port_ = 0;
    std::string output_;
};

class WanServerCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        MakeHome(home_.path(), 2057);
    }
    QString Home() const { return home_.path(); }
    QString Db() const { return home_.filePath("Network.sqlite"); }

    QTemporaryDir home_;
};

// Copies the simulator's byte vector so it can be compared with the compiled file.
QByteArray ToBytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

TEST_F(WanServerCommandTest, QueuedScreenReachesTheControllerOnceAndTheTableKeepsItsStatus)
{
    // The expected bytes come from compiling the same project with the CLI, so the transfer must
    // match the compile command's output byte for byte.
    const QString compiled = home_.filePath("st.bin");
    const CliRun compile = Cli({ "--home", Home(), "compile", kDemo, "-o", compiled });
    ASSERT_EQ(compile.code, 0) << compile.err;
    const QByteArray expected = ReadAll(compiled);

    const WanClientOptions options { .serialNumber = { 'S', 'N', '-', '1' } };
    std::vector<uint8_t> heldStamp;
    {
        // Port 0 lets the system choose a free port. --queue maps serial SN-1 to the screen name.
        ServerProcess server({ "--home", Home(), "wan-server", "--listen", "127.0.0.1:0", "--db", Db(),
            "--project", kDemo, "--queue", "SN-1=" + kScreen });
        ASSERT_NE(server.Port(), 0);
        WanControllerSimulator controller(server.Port(), options);
        controller.Register();
        controller.Heartbeat();
        // Waits until the simulator has seen an entry with command 0x83. By then exactly one
        // transfer must have arrived.
        ASSERT_TRUE(controller.WaitFor([](const auto& got) {
            return std::any_of(got.begin(), got.end(), [](const auto& e) { return e.command == 0x83; });
        }));
        ASSERT_EQ(controller.Transfers().size(), 1u);
        EXPECT_EQ(ToBytes(controller.Transfers()[0]), expected);
        // The server reports the row's new status as an event line with statusName sent.
        EXPECT_TRUE(server.WaitForEvent("\"statusName\":\"sent\""));
        std::string events;
        EXPECT_EQ(server.Stop(&events), 0);
        EXPECT_TRUE(Contains(events, "\"event\":\"DeviceOnline\"")) << events;
    }
    // The server's scope has ended, so reading the table now shows that the status outlived the
    // process.
    const CliRun listed = Cli({ "--home", Home(), "wan-devices", "--db", Db(), "--json" });
    ASSERT_EQ(listed.code, 0) << listed.err;
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(listed.out)).array();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["sn"], "SN-1");
    EXPECT_EQ(rows[0]["sendContent"], kScreen);
    EXPECT_EQ(rows[0]["statusName"], "sent");

    // After a restart the controller, which holds the data, is sent nothing.
    WanClientOptions holding = options;
    // The simulator reports as its stamp the 7 bytes that lie between 12 and 5 bytes before the
    // end of the compiled file.
    holding.stamp = std::vector<uint8_t>(expected.end() - 12, expected.end() - 5);
    // The server restarts on the same table without --project or --queue.
    ServerProcess again({ "--home", Home(), "wan-server", "--listen", "127.0.0.1:0", "--db", Db() });
    ASSERT_NE(again.Port(), 0);
    WanControllerSimulator controller(again.Port(), holding);
    controller.Register();
    // Two heartbeats, each awaited until the count of command 0x18 reaches its number, give the
    // server time to act before the check below.
    for (size_t beat = 1; beat <= 2; ++beat) {
        controller.Heartbeat();
        ASSERT_TRUE(controller.WaitFor([&](const auto&) { return controller.CountOf(0x18) == beat; }));
    }
    std::string events;
    EXPECT_EQ(again.Stop(&events), 0);
    // The controller must have seen no message with command 0x27.
    EXPECT_EQ(controller.CountOf(0x27), 0u) << events;
}

TEST_F(WanServerCommandTest, RefusedSettingsAndArgumentsNameTheirReason)
{
    // zeroHome gets PacketSize=0 and lateHome an unparseable RegistrationDeadline. Each is
    // otherwise a copy of the default ini.
    QByteArray ini = ReadAll(Home() + "/LedConfig.ini");
    ini.replace("PacketSize=1024", "PacketSize=0");
    const QString zeroHome = home_.filePath("zero");
    MakeHome(zeroHome, 2057);
    WriteAll(zeroHome + "/LedConfig.ini", ini);
    QByteArray lateIni = ReadAll(Home() + "/LedConfig.ini");
    lateIni.replace("PacketSize=1024", "PacketSize=1024\nRegistrationDeadline=soon");
    const QString lateHome = home_.filePath("late");
    MakeHome(lateHome, 2057);
    WriteAll(lateHome + "/LedConfig.ini", lateIni);

    struct Case {
        QStringList args;
        const char* reason;
    };
    // Each case must exit with code 1, print nothing on stdout and name the offending argument or
    // setting on stderr. Port 70000 is above 65535. A queue entry needs a non-empty serial, and a
    // 41-character serial is quoted from its start.
    const Case cases[] = {
        { { "--home", Home(), "wan-server", "--listen", "localhost:1" }, "--listen localhost:1" },
        { { "--home", Home(), "wan-server", "--listen", "127.0.0.1:70000" }, "--listen 127.0.0.1:70000" },
        { { "--home", Home(), "wan-server", "--queue", "SN=" + kScreen }, "--queue needs --project" },
        { { "--home", Home(), "wan-server", "--project", kDemo, "--queue", "=x" }, "--queue =x" },
        { { "--home", Home(), "wan-server", "--project", kDemo, "--queue", QString(41, 'S') + "=x" },
            "--queue SSS" },
        { { "--home", zeroHome, "wan-server", "--db", Db() }, "[Wan] PacketSize" },
        { { "--home", lateHome, "wan-server", "--db", Db() }, "[Wan] RegistrationDeadline" },
    };
    // SCOPED_TRACE tags any failure with the arguments of the case that produced it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(Contains(r.err, QString::fromLatin1(c.reason))) << r.err;
        EXPECT_EQ(r.out, "");
    }
}
