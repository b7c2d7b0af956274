#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kavet::peers {

using Bytes = std::vector<uint8_t>;

// Ways the simulated controller misbehaves on request.
struct SimulatorFaults {
    bool silent = false; // receives and records, answers nothing
    std::optional<uint8_t> readyReply; // answers a transfer header with this byte instead of 03
    std::optional<uint8_t> doneReply; // answers the end of a transfer with this byte instead of 88
    std::optional<uint8_t> commandReply; // answers a command with this byte instead of 88
    std::optional<size_t> dropAckOfPacket; // LAN: no 80 for this packet (0-based)
    std::optional<size_t> closeAfterDataBytes; // closes its side once this much data arrived
    bool splitReplies = false; // writes every reply of two or more bytes in two parts
    size_t probeReplyLength = 3; // bytes of the read-version answer
    size_t commandReplyCount = 1; // how many 88 bytes answer a command (in one write)
    // TCP: the controller's login password; a login with another one is
    // answered A3, the right one A1. Unset: every login is accepted.
    std::optional<std::string> password;
    std::optional<uint8_t> loginResult; // TCP: byte 7 of every login reply instead
    uint8_t loginMarker = 0x51; // TCP: byte 6 of the login reply
    size_t loginReplyLength = 9; // TCP: bytes of the login reply sent
    bool silentLogin = false; // TCP: a login gets no reply
    // TCP: answers this many memory reads, then nothing more (the
    // controller stops halfway through a read-back).
    std::optional<size_t> memoryReadsAnswered;
    // Runs on the controller's thread before its first answer: a test holds
    // the controller there until something it waits for has happened.
    std::function<void()> beforeFirstReply;
};

// A `beforeFirstReply` that holds the controller until `released` is set,
// at most five seconds.
inline std::function<void()> HoldUntil(const std::atomic<bool>& released)
{
    return [&released] {
        for (int i = 0; i < 500 && !released; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
}

// A controller without faults that waits as `HoldUntil` says before its
// first answer.
inline SimulatorFaults HeldUntil(const std::atomic<bool>& released)
{
    SimulatorFaults faults;
    faults.beforeFirstReply = HoldUntil(released);
    return faults;
}

// Everything the simulated controller received, in order.
struct SimulatorRecord {
    std::vector<Bytes> frames; // probes, transfer headers and commands
    std::vector<Bytes> transfers; // the data of each transfer (complete or not)
    std::vector<size_t> packets; // LAN: the size of every data datagram
    size_t acknowledgements = 0; // LAN: 80 answers sent
    std::vector<size_t> frameConnections; // TCP: the connection (1, 2, ...) each frame came on
    size_t connections = 0; // TCP: connections accepted
};

// A controller card as the PC sees it over a serial line, the LAN
// broadcast link or TCP: it answers the read-version probe with 3 bytes, a
// transfer header with 03, LAN data packets with 80 (all but the last),
// the end of the data with 88, and commands with 88 (brightness commands
// get no answer). A transfer ends after `dataLength` bytes when told, else
// after the length the screen data states in its first three bytes (the
// file length value, 15 bytes short of the whole file). Runs on its own
// thread until destroyed.
//
// Over TCP it takes one connection at a time (a new one replaces the
// last), answers logins (81) with a 9-byte reply, takes the long transfer
// header (F0, the nibble-coded length, the short header) and answers
// memory reads (AC) from a memory that holds at 0x21 the address of the
// stored screen data: the archive section of the last complete transfer
// (or StoreSection's bytes), placed at kStoreAddress.
class ControllerSimulator {
public:
    enum class Kind { Serial, Lan, Tcp };
    static constexpr uint32_t kStoreAddress = 0x10000;

    // Serial: makes a pseudo-terminal; the link opens DevicePath().
    static std::unique_ptr<ControllerSimulator> Serial(SimulatorFaults faults = {});
    // LAN: a UDP socket on 127.0.0.1 with a free port, Port().
    static std::unique_ptr<ControllerSimulator> Lan(SimulatorFaults faults = {});
    // TCP: a listening socket on 127.0.0.1 with a free port, Port().
    static std::unique_ptr<ControllerSimulator> Tcp(SimulatorFaults faults = {});
    ~ControllerSimulator();

    const std::string& DevicePath() const { return devicePath_; }
    uint16_t Port() const { return port_; }

    void SetDataLength(std::optional<size_t> length);
    SimulatorRecord Record() const;
    // Waits up to `wait` until at least `count` frames arrived (a frame
    // sent without an answer may still be on its way when the sender is
    // done); true when they did.
    bool WaitForFrames(size_t count, std::chrono::milliseconds wait = std::chrono::seconds(5)) const;
    // Forgets everything received so far.
    void ClearRecord();
    // The data of the last transfer.
    Bytes LastTransfer() const;
    // TCP: memory reads return `section` as the stored screen data.
    void StoreSection(Bytes section);

private:
    ControllerSimulator(Kind kind, SimulatorFaults faults);
    void Run();
    void OnBytes(const uint8_t* bytes, size_t size, bool datagram);
    void Take(const uint8_t* bytes, size_t size, bool datagram);
    bool TakeFrame(Bytes& input, bool datagram);
    void OnData(const uint8_t* bytes, size_t size, bool datagram);
    void Reply(const Bytes& reply);
    std::optional<size_t> ExpectedLength(const Bytes& data) const;
    bool TakeHeader(Bytes& input);
    void Accept();
    void CloseConnection();
    Bytes LoginReply(const Bytes& frame) const;
    Bytes MemoryReply(const Bytes& frame);
    Bytes StoredSection() const;

    Kind kind_;
    SimulatorFaults faults_;
    bool answered_ = false; // the first answer went out
    std::optional<size_t> dataLength_;
    int fd_ = -1; // pty master, UDP socket or TCP connection
    int listener_ = -1; // TCP
    int slave_ = -1; // keeps the pty alive between the link's operations
    int wake_[2] = { -1, -1 };
    std::string devicePath_;
    uint16_t port_ = 0;
    std::vector<uint8_t> peer_; // LAN: the sockaddr of the last sender
    std::atomic<bool> stop_ { false };
    bool closed_ = false;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    SimulatorRecord record_;
    Bytes pending_; // serial: bytes of an incomplete frame
    bool inTransfer_ = false;
    size_t packetIndex_ = 0;
    std::optional<size_t> transferLength_; // TCP: announced by the long header
    std::optional<Bytes> storedSection_;
    size_t memoryReads_ = 0;

    std::thread thread_;
};

} // namespace kavet::peers
