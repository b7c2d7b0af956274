/*
 * Runs the WAN server from the command line until SIGINT or SIGTERM arrives. Run parses and checks
 * every option, compiles the screens named by --queue from the project, and opens the device table
 * and the optional log. It then blocks the stop signals, starts the server, queues the screens,
 * prints READY and waits in sigwait before stopping the server. The event lines and the READY line
 * share one mutex, which Run holds from before Start until READY is written, so no event line can
 * come first.
 */
#include "cli/WanServerCommand.h"

#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/ScreenCompile.h"
#include "link/LinkSettings.h"
#include "model/AppPaths.h"
#include "wan/DeviceTable.h"
#include "wan/DeviceTexts.h"
#include "wan/QueueFolder.h"
#include "wan/WanConfig.h"
#include "wan/WanSend.h"
#include "wan/WanServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <asio/ip/address_v4.hpp>
#include <csignal>
#include <fstream>
#include <mutex>
#include <pthread.h>

namespace kavet::cli {

namespace {

const QString kListen = QStringLiteral("--listen");
const QString kDb = QStringLiteral("--db");
const QString kProject = QStringLiteral("--project");
const QString kQueue = QStringLiteral("--queue");
const QString kLog = QStringLiteral("--log");

// The parsed --listen value: an IPv4 address kept as text, and a port.
struct Listen {
    std::string host;
    uint16_t port = 0;
};

// "HOST:PORT" with an IPv4 address and a port from 0 to 65535.
std::optional<Listen> ParseListen(const QString& text)
{
    // The last colon splits host from port; colon <= 0 refuses text with no colon or with nothing
    // before it.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) {
        return std::nullopt;
    }
    const QString host = text.left(colon);
    bool number = false;
    const uint port = text.mid(colon + 1).toUInt(&number);
    asio::error_code invalid;
    // Only the error code is used: anything that is not a dotted IPv4 address, a host name
    // included, is refused.
    asio::ip::make_address_v4(host.toStdString(), invalid);
    if (!number || port > 65535 || invalid) {
        return std::nullopt;
    }
    return Listen { host.toStdString(), static_cast<uint16_t>(port) };
}

// One --queue request: the serial number's raw bytes and the name of the screen to compile and
// send.
struct QueueEntry {
    link::Bytes sn;
    QString screen;
};

// "SN=SCREEN": the serial number as 8-bit text of 1 to 40 bytes.
std::optional<QueueEntry> ParseQueue(const QString& text)
{
    // The split is at the first '=', so the screen name may itself contain '='. "AB12=Main" gives
    // serial "AB12" and screen "Main", while "=Main" and "AB12=" are refused.
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0 || equals == text.size() - 1) {
        return std::nullopt;
    }
    const QString sn = text.left(equals);
    for (QChar c : sn) {
        // Each character must fit in one byte, so that toLatin1 below loses nothing.
        if (c.unicode() > 0xFF) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = sn.toLatin1();
    // The byte count may not exceed kMaxSerialNumber.
    if (bytes.size() > qsizetype(wan::kMaxSerialNumber)) {
        return std::nullopt;
    }
    return QueueEntry { link::Bytes(bytes.begin(), bytes.end()), text.mid(equals + 1) };
}

QJsonObject EventJson(const wan::WanEvent& event, const CliTexts& texts)
{
    const wan::DeviceRow& row = event.device.row;
    const QByteArray sn(reinterpret_cast<const char*>(row.sn.data()), qsizetype(row.sn.size()));
    QJsonObject object { { QStringLiteral("event"), QString::fromLatin1(wan::EventName(event.kind)) } };
    // Device fields are written only for events that carry a serial number; other events give just
    // the event name and any failure.
    if (!row.sn.empty()) {
        object.insert(QStringLiteral("sn"), wan::SerialNumberText(row.sn));
        object.insert(QStringLiteral("snHex"), QString::fromLatin1(sn.toHex()));
        object.insert(QStringLiteral("name"), row.name);
        object.insert(QStringLiteral("online"), event.device.online);
        object.insert(QStringLiteral("sendContent"), row.sendContent);
        object.insert(QStringLiteral("status"), static_cast<int>(row.sendStatus));
        object.insert(QStringLiteral("statusName"), QString::fromLatin1(wan::SendStatusName(row.sendStatus)));
        object.insert(QStringLiteral("heartbeat"), row.heartbeatSeconds);
    }
    if (event.failure) {
        object.insert(QStringLiteral("failure"), texts.Text(*event.failure));
    }
    return object;
}

// Blocks SIGINT and SIGTERM in this thread and every thread it starts, so
// that the stopSet wait for sigwait.
sigset_t StopSignals()
{
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGINT);
    sigaddset(&stopSet, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    return stopSet;
}

} // namespace

QString WanServerCommand::Usage() const
{
    return QStringLiteral(
        "wan-server [--listen HOST:PORT] [--db FILE] [--project PROJECT.kvled --queue SN=SCREEN "
        "...] [--log FILE]");
}

std::vector<OptionHelp> WanServerCommand::Options(const CliTexts& texts) const
{
    return { { kListen + QStringLiteral(" HOST:PORT"), texts.Text("OptionListen") },
        { kDb + QStringLiteral(" FILE"), texts.Text("OptionDeviceTable") },
        { kProject + QStringLiteral(" FILE"), texts.Text("OptionQueueProject") },
        { kQueue + QStringLiteral(" SN=SCREEN"), texts.Text("OptionQueue") },
        { kLog + QStringLiteral(" FILE"), texts.Text("OptionLog") } };
}

int WanServerCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    const CliTexts& texts = context.texts;
    const LedConfig& config = context.files.config;
    const AppPaths& paths = context.files.paths;
    // The default listens on every interface at the config's Wan/Port, or at 10002 when that is
    // unset.
    QString listenText = QStringLiteral("0.0.0.0:%1")
                             .arg(config.ReadIniInt(QStringLiteral("Wan"), QStringLiteral("Port"), 10002));
    QString db = wan::DeviceTable::DefaultPath(paths);
    QString project, logPath;
    if (!TakeOption(args, kListen, listenText) || !TakeOption(args, kDb, db)
        || !TakeOption(args, kProject, project) || !TakeOption(args, kLog, logPath)) {
        return context.UsageError(*this);
    }
    std::vector<QueueEntry> queue;
    // Each pass takes one --queue value until none is left; entry is cleared between passes so no
    // value carries into the next.
    for (QString entry; args.contains(kQueue); entry.clear()) {
        if (!TakeOption(args, kQueue, entry)) {
            return context.UsageError(*this);
        }
        const auto parsed = ParseQueue(entry);
        if (!parsed) {
            // A malformed queue value is named in the message instead of the usage being printed.
            return context.Fail(texts.Text("BadQueueEntry").arg(entry));
        }
        queue.push_back(*parsed);
    }
    // Anything still in args after every option was taken is a usage error.
    if (!args.isEmpty() || db.isEmpty()) {
        return context.UsageError(*this);
    }
    // Queued screens are compiled from the project, so --queue without --project is refused.
    if (!queue.empty() && project.isEmpty()) {
        return context.Fail(texts.Text("QueueNeedsProject"));
    }
    const auto listen = ParseListen(listenText);
    if (!listen) {
        return context.Fail(texts.Text("BadListen").arg(listenText));
    }
    // A packet-size failure carries either a message key for the language file or a plain error
    // text.
    const auto packetSize = link::ReadWanPacketSize(config);
    if (!packetSize) {
        return context.Fail(packetSize.message() ? texts.Text(*packetSize.message())
                                                 : QString::fromStdString(packetSize.error()));
    }

    wan::WanServerSettings settings;
    // The limits and timings are read straight into the settings; a refused value ends the command
    // with its message.
    if (Message refused; !wan::ReadWanLimits(config, &settings.limits, &settings.timings, &refused)) {
        return context.Fail(texts.Text(refused));
    }

    // The screens are compiled before the server starts, each once.
    std::map<QString, link::Bytes> dataByScreen;
    if (!queue.empty()) {
        // The session lives only for the compilation, and the compiled bytes stay in dataByScreen
        // after it ends.
        CliSession session(context);
        if (auto failure = session.Load(project, texts)) {
            return context.Fail(*failure);
        }
        bool validTime = true;
        // validTime is cleared when the fixed time cannot be read. When a fixed time exists, the
        // clock below always returns it; otherwise the clock is left empty.
        const std::optional<QDateTime> fixedTime = FixedCompilationTime(validTime);
        if (!validTime) {
            return context.Fail(texts.Text("BadSourceDateEpoch"));
        }
        std::vector<QString> names;
        // Names are passed as given, repeats included, and the results are keyed by screen name.
        for (const QueueEntry& entry : queue) {
            names.push_back(entry.screen);
        }
        Message failure;
        const std::function<QDateTime()> clock = fixedTime
            ? std::function<QDateTime()>([t = *fixedTime] { return t; })
            : std::function<QDateTime()>();
        if (!wan::CompileScreensForWan(session.tree, names, &dataByScreen, &failure, clock)) {
            return context.Fail(texts.Text(failure));
        }
    }

    Message failure;
    // The table is opened only after every option check and compilation has passed.
    const auto table = wan::DeviceTable::Open(db, &failure);
    if (!table) {
        return context.Fail(texts.Text(failure));
    }
    std::ofstream logFile;
    if (!logPath.isEmpty()) {
        // The log is opened for appending, so lines from earlier runs are kept; without --log the
        // events go to standard output.
        logFile.open(QFile::encodeName(logPath).toStdString(), std::ios::app);
        if (!logFile) {
            return context.Fail(texts.Text("CannotWrite").arg(logPath));
        }
    }
    std::ostream& log = logPath.isEmpty() ? context.out : logFile;

    settings.host = listen->host;
    settings.port = listen->port;
    settings.packetSize = *packetSize;
    // The config's heartbeat is clamped into 0..255 to fit a byte, with 60 used when it is unset.
    settings.defaultHeartbeat = static_cast<uint8_t>(
        std::clamp(config.ReadIniInt(QStringLiteral("Wan"), QStringLiteral("Heartbeat"), 60), 0, 255));
    settings.queueFolder = wan::QueueFolder::DefaultFolder(paths);

    // Blocked before the server is constructed, so every thread it starts inherits the mask and
    // the signals wait for sigwait below.
    const sigset_t stopSet = StopSignals();
    std::mutex output;
    std::unique_lock ready(output); // events wait for the READY line
    wan::WanServer server(settings, table.get());
    // Each event becomes one compact JSON line, written under the mutex and flushed with endl, so
    // lines from different threads never interleave.
    server.AddListener([&](const wan::WanEvent& event) {
        std::lock_guard lock(output);
        log << QJsonDocument(EventJson(event, texts)).toJson(QJsonDocument::Compact).toStdString()
            << std::endl;
    });
    // If Start fails, returning releases the mutex through the destructor of `ready`.
    if (!server.Start(&failure)) {
        return context.Fail(texts.Text(failure));
    }
    // The screens asked for are queued before READY is printed: a controller that
    // dials in as soon as it sees the port must already find its screen waiting.
    int code = 0;
    for (const QueueEntry& entry : queue) {
        // A screen that cannot be queued is reported on the error stream and makes the exit code
        // 1, but the other screens are still queued and the server keeps running.
        if (!server.QueueOrStart(entry.sn, entry.screen, dataByScreen[entry.screen])) {
            context.err << "kavetled-cli: "
                        << texts.Text("CannotQueue").arg(entry.screen, wan::SerialNumberText(entry.sn))
                        << std::endl;
            code = 1;
        }
    }
    // READY reports server.Port() and is written while the lock is still held, so it comes before
    // every event line.
    context.out << "READY {\"port\": " << server.Port() << "}" << std::endl;
    // Unlocking lets the event lines that have waited since Start be written.
    ready.unlock();

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; which one arrived is not used.
    sigwait(&stopSet, &received);
    server.Stop();
    return code;
}

} // namespace kavet::cli
