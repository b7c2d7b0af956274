/*
 * Builds the WAN server settings from the "Wan" section of the configuration, and owns the server
 * and its device table for the editor. Start opens the table the first time only and creates the
 * server once, with a listener that re-posts each event as a queued EventArrived signal on this
 * object's thread; it then starts listening. Stop and IsListening defer to the server. A setting
 * that could not be read is kept in refused and makes every Start fail with that message.
 */
#include "app/wan/WanService.h"

#include "config/LedConfig.h"
#include "link/LinkSettings.h"
#include "wan/QueueFolder.h"
#include "wan/WanConfig.h"

#include <QMetaObject>
#include <algorithm>

namespace kavet::app {

namespace {

const QString kWan = QStringLiteral("Wan");
constexpr int kDefaultPort = 10002;
constexpr int kDefaultHeartbeat = 60;

} // namespace

WanServiceSettings WanServiceSettingsFrom(const LedConfig& config, const AppPaths& paths)
{
    WanServiceSettings settings;
    wan::WanServerSettings& server = settings.server;
    server.host = "0.0.0.0";
    const int port = config.ReadIniInt(kWan, QStringLiteral("Port"), kDefaultPort);
    // A port out of range is clamped: 70000 becomes 65535 and -1 becomes 0.
    server.port = static_cast<uint16_t>(std::clamp(port, 0, 65535));
    server.defaultHeartbeat = static_cast<uint8_t>(
        std::clamp(config.ReadIniInt(kWan, QStringLiteral("Heartbeat"), kDefaultHeartbeat), 0, 255));
    server.queueFolder = wan::QueueFolder::DefaultFolder(paths);
    settings.tablePath = wan::DeviceTable::DefaultPath(paths);
    if (const auto packetSize = link::ReadWanPacketSize(config)) {
        server.packetSize = *packetSize;
    } else {
        settings.refused
            = packetSize.message().value_or(FixedMessage(QString::fromStdString(packetSize.error())));
    }
    if (Message refused; !wan::ReadWanLimits(config, &server.limits, &server.timings, &refused)) {
        settings.refused = refused;
    }
    return settings;
}

WanService::WanService(WanServiceSettings settings, QObject* parent)
    : QObject(parent)
    , settings_(std::move(settings))
{
}

WanService::~WanService()
{
    // The server's threads end before the table goes.
    server_.reset();
}

bool WanService::Start(Message* failure)
{
    // Already listening counts as success, and ListeningChanged is not emitted again.
    if (IsListening()) {
        return true;
    }
    if (settings_.refused) {
        return FailWith(failure, *settings_.refused);
    }
    if (!table_) {
        // A failed open leaves table_ null, so the next Start tries again.
        table_ = wan::DeviceTable::Open(settings_.tablePath, failure);
        if (!table_) {
            return false;
        }
    }
    if (!server_) {
        // The server is given a raw pointer to the table, which is why the destructor resets
        // server_ first.
        server_ = std::make_unique<wan::WanServer>(settings_.server, table_.get());
        // Called on the server's listener thread: the event goes to the
        // window thread, and is dropped once this service is gone.
        server_->AddListener([this](const wan::WanEvent& event) {
            QMetaObject::invokeMethod(
                this, [this, event] { emit EventArrived(event); }, Qt::QueuedConnection);
        });
    }
    if (!server_->Start(failure)) {
        return false;
    }
    emit ListeningChanged(true);
    return true;
}

bool WanService::Stop()
{
    if (!server_ || !server_->IsListening()) {
        return true;
    }
    const bool stopped = server_->Stop();
    // Emits the state after the attempt, so a stop that failed reports true (still listening).
    emit ListeningChanged(server_->IsListening());
    return stopped;
}

bool WanService::IsListening() const
{
    return server_ && server_->IsListening();
}

} // namespace kavet::app
