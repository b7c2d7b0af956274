#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kavet::peers {

using Bytes = std::vector<uint8_t>;

// One envelope as the simulated controller received it.
struct WanEnvelope {
    uint8_t command = 0;
    Bytes target;
    Bytes payload;
};

// How the simulated WAN controller behaves.
struct WanClientOptions {
    Bytes serialNumber { 'S', 'N', '1' };
    // The seven stamp bytes its heartbeats report.
    Bytes stamp = Bytes(7, 0);
    // Reports the stamp of the screen data it received last (bytes 12..6
    // before its end), as a controller that stored the data does.
    bool adoptReceivedStamp = true;
    bool answerStart = true; // answers a transfer's start envelope with one byte
    bool answerData = true; // answers a transfer's data with one byte
    bool answerCommands = true; // answers every other envelope with one byte
    // Sends a heartbeat just before each answer, in the same write.
    bool heartbeatBeforeAnswer = false;
};

// A controller that dials in to a WAN server on 127.0.0.1: it registers,
// sends heartbeats and answers the server's envelopes; everything it
// receives is recorded. It can also write raw bytes, split one envelope over
// two writes or put several into one. Its own small envelope code is
// independent of the server's.
class WanControllerSimulator {
public:
    WanControllerSimulator(uint16_t port, WanClientOptions options = {});
    ~WanControllerSimulator();
    WanControllerSimulator(const WanControllerSimulator&) = delete;
    WanControllerSimulator& operator=(const WanControllerSimulator&) = delete;

    bool Connected() const { return fd_ >= 0; }

    // An envelope from this controller: empty user, its serial number as
    // target (or `target` when given).
    static Bytes Envelope(uint8_t command, const Bytes& target, const Bytes& payload);
    Bytes RegistrationEnvelope() const;
    Bytes HeartbeatEnvelope() const;

    void Register();
    void Heartbeat();
    bool Write(const Bytes& bytes);
    // Writes `bytes` in two writes cut at `at`.
    bool WriteSplit(const Bytes& bytes, size_t at);

    // Waits (up to `wait`) until `condition` holds for what was received.
    bool WaitFor(const std::function<bool(const std::vector<WanEnvelope>&)>& condition,
        std::chrono::milliseconds wait = std::chrono::seconds(10)) const;
    // Waits until the server closed the connection.
    bool WaitForClose(std::chrono::milliseconds wait = std::chrono::seconds(10)) const;

    std::vector<WanEnvelope> Received() const;
    size_t CountOf(uint8_t command) const;
    // The data of every screen data or firmware transfer, in order.
    std::vector<Bytes> Transfers() const;
    void SetStamp(Bytes stamp);

private:
    void Run();
    void Take(const uint8_t* bytes, size_t size);
    void Answer(const WanEnvelope& envelope);

    WanClientOptions options_;
    int fd_ = -1;
    int wake_[2] = { -1, -1 };
    mutable std::recursive_mutex lock_; // conditions of WaitFor may ask Received() and CountOf()
    mutable std::condition_variable_any changed_;
    std::mutex writeLock_;
    std::vector<WanEnvelope> received_;
    std::vector<Bytes> transfers_;
    Bytes pending_;
    bool closedByServer_ = false;
    bool inTransfer_ = false;
    std::thread thread_;
};

} // namespace kavet::peers
