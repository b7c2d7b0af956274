#pragma once

#include "wan/DeviceTable.h"
#include "wan/WanServer.h"

#include <QObject>
#include <QString>
#include <memory>

namespace kavet {
class AppPaths;
class LedConfig;
} // namespace kavet

namespace kavet::app {

// Where the editor's WAN server listens and keeps its files.
struct WanServiceSettings {
    wan::WanServerSettings server;
    QString tablePath; // the device table
    // A setting of section "Wan" that could not be taken; the server then
    // does not start and says why.
    std::optional<Message> refused;
};

// The settings of section "Wan" of `config` (port, heartbeat, packet size
// and the server's bounds), the device table and the queue folder of
// `paths`. The server listens on every local address: the configured "IP"
// is the address controllers are told to dial, not one to bind.
WanServiceSettings WanServiceSettingsFrom(const LedConfig& config, const AppPaths& paths);

// The editor's WAN server: started from the WAN window or at start-up,
// stopped from the window, alive as long as the editor. Its events reach
// the window thread as queued calls; the server's own threads never call
// into the editor. Widget-free.
class WanService : public QObject {
    Q_OBJECT

public:
    explicit WanService(WanServiceSettings settings, QObject* parent = nullptr);
    ~WanService() override;

    // Opens the device table (once) and starts listening; true when already
    // listening. On failure `failure` says why.
    bool Start(Message* failure);
    bool Stop();
    bool IsListening() const;
    // The running server, or null before the first start.
    wan::WanServer* Server() const { return server_.get(); }
    const WanServiceSettings& Settings() const { return settings_; }

signals:
    // A server event, on the window thread.
    void EventArrived(const kavet::wan::WanEvent& event);
    // The server started (true) or stopped (false).
    void ListeningChanged(bool listening);

private:
    WanServiceSettings settings_;
    std::unique_ptr<wan::DeviceTable> table_;
    std::unique_ptr<wan::WanServer> server_;
};

} // namespace kavet::app
