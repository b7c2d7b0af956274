/*
 * Acts as a controller on the WAN link: it dials a TCP server on the loopback address, sends
 * registration and heartbeat envelopes when the test asks, and on its own thread cuts what the
 * server sends into envelopes, records them and answers as WanClientOptions say. Envelope builds
 * and Take parses the same layout. received_, transfers_ and the stamp are shared with the test
 * thread under lock_, and changed_ signals arrivals and the server's close. If the connection
 * fails, fd_ stays -1, no thread runs and every nonempty write returns false.
 */
#include "peers/WanControllerSimulator.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavet::peers {

namespace {

constexpr uint8_t kRegistration = 0x02;
constexpr uint8_t kHeartbeat = 0x18;
constexpr uint8_t kFirmwareStart = 0x26;
constexpr uint8_t kDataStart = 0x27;
constexpr uint8_t kFirmwareData = 0x82;
constexpr uint8_t kScreenData = 0x83;
// Envelopes larger than this are taken as garbage.
constexpr uint32_t kLargestEnvelope = 64u << 20;

// One-byte checksum: the sum of the bytes modulo 256.
uint8_t Sum(const uint8_t* bytes, size_t size)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    return sum;
}

} // namespace

WanControllerSimulator::WanControllerSimulator(uint16_t port, WanClientOptions options)
    : options_(std::move(options))
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure fd_ stays -1 and no thread starts, so later writes fail and waits time out.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::pipe(wake_) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    // TCP_NODELAY sends small envelopes and split halves at once instead of holding them back to
    // coalesce.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    thread_ = std::thread([this] { Run(); });
}

WanControllerSimulator::~WanControllerSimulator()
{
    // A thread exists only after a successful connect; the wake byte ends its untimed poll so the
    // join returns.
    if (thread_.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const auto ignored = ::write(wake_[1], &byte, 1);
        thread_.join();
    }
    for (int fd : { fd_, wake_[0], wake_[1] }) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

Bytes WanControllerSimulator::Envelope(uint8_t command, const Bytes& target, const Bytes& payload)
{
    // 16 covers the 13-byte header, the two checksums and the closing 04. Example: a 4-byte target
    // and a 1-byte payload give 21.
    const uint32_t length = static_cast<uint32_t>(target.size() + payload.size() + 16);
    // Byte 11 is the user count, always 0 here, and byte 12 the target length.
    Bytes out { 0x02, 0xAA, 0x20, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
        static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x01, 0x00, 0x01, command, 0,
        static_cast<uint8_t>(target.size()) };
    out.insert(out.end(), target.begin(), target.end());
    // The first checksum covers header and target, the second only the payload.
    out.push_back(Sum(out.data(), out.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    out.push_back(Sum(payload.data(), payload.size()));
    out.push_back(0x04);
    return out;
}

Bytes WanControllerSimulator::RegistrationEnvelope() const
{
    // The serial number goes as both target and payload.
    return Envelope(kRegistration, options_.serialNumber, options_.serialNumber);
}

Bytes WanControllerSimulator::HeartbeatEnvelope() const
{
    // Locked because SetStamp and the reader thread's stamp adoption change options_.stamp.
    std::lock_guard lock(lock_);
    Bytes payload = options_.stamp;
    payload.push_back(0x00); // a byte of state after the stamp
    return Envelope(kHeartbeat, options_.serialNumber, payload);
}

void WanControllerSimulator::Register()
{
    Write(RegistrationEnvelope());
}

void WanControllerSimulator::Heartbeat()
{
    Write(HeartbeatEnvelope());
}

bool WanControllerSimulator::Write(const Bytes& bytes)
{
    // writeLock_ keeps one envelope's bytes from interleaving with another thread's.
    std::lock_guard lock(writeLock_);
    size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // Retries after EINTR; any other failure or a zero-byte send gives false.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return done == bytes.size();
}

bool WanControllerSimulator::WriteSplit(const Bytes& bytes, size_t at)
{
    // at is clamped, so a split past the end sends everything and then nothing.
    at = std::min(at, bytes.size());
    return Write(Bytes(bytes.begin(), bytes.begin() + at)) && Write(Bytes(bytes.begin() + at, bytes.end()));
}

bool WanControllerSimulator::WaitFor(const std::function<bool(const std::vector<WanEnvelope>&)>& condition,
    std::chrono::milliseconds wait) const
{
    std::unique_lock lock(lock_);
    // condition runs with lock_ held, so it must not call locked members such as Received.
    return changed_.wait_for(lock, wait, [&] { return condition(received_); });
}

bool WanControllerSimulator::WaitForClose(std::chrono::milliseconds wait) const
{
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, wait, [&] { return closedByServer_; });
}

std::vector<WanEnvelope> WanControllerSimulator::Received() const
{
    std::lock_guard lock(lock_);
    return received_;
}

size_t WanControllerSimulator::CountOf(uint8_t command) const
{
    std::lock_guard lock(lock_);
    size_t count = 0;
    for (const auto& envelope : received_) {
        count += envelope.command == command ? 1 : 0;
    }
    return count;
}

std::vector<Bytes> WanControllerSimulator::Transfers() const
{
    std::lock_guard lock(lock_);
    return transfers_;
}

void WanControllerSimulator::SetStamp(Bytes stamp)
{
    std::lock_guard lock(lock_);
    options_.stamp = std::move(stamp);
}

void WanControllerSimulator::Run()
{
    uint8_t buffer[8192];
    for (;;) {
        pollfd fds[2] = { { fd_, POLLIN, 0 }, { wake_[0], POLLIN, 0 } };
        // No timeout: only data, the wake byte or an error end the wait.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents) {
            return;
        }
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // Zero or an error means the server closed or the link failed; WaitForClose sees it.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            std::lock_guard lock(lock_);
            closedByServer_ = true;
            changed_.notify_all();
            return;
        }
        Take(buffer, static_cast<size_t>(n));
    }
}

// Cuts the stream into envelopes: 02 AA 20, the length, the rest.
void WanControllerSimulator::Take(const uint8_t* bytes, size_t size)
{
    pending_.insert(pending_.end(), bytes, bytes + size);
    size_t at = 0;
    // 13 bytes hold the fixed header up to the target length.
    while (pending_.size() - at >= 13) {
        const uint8_t* p = pending_.data() + at;
        const uint32_t length
            = (uint32_t { p[3] } << 24) | (uint32_t { p[4] } << 16) | (uint32_t { p[5] } << 8) | p[6];
        // A bad prefix or impossible length drops one byte and rescans.
        if (p[0] != 0x02 || p[1] != 0xAA || p[2] != 0x20 || length < 16 || length > kLargestEnvelope) {
            ++at;
            continue;
        }
        // Waits for the rest of the envelope.
        if (pending_.size() - at < length) {
            break;
        }
        const size_t users = p[11], targets = p[12];
        WanEnvelope envelope;
        envelope.command = p[10];
        // Example with length 21, no users and 4 target bytes: target at 13 to 16, its checksum at
        // 17, payload from 18 up to length − 2 = 19, leaving out the payload checksum and 04. A
        // length too short for them leaves both empty.
        if (13 + users + targets + 3 <= length) {
            envelope.target.assign(p + 13 + users, p + 13 + users + targets);
            envelope.payload.assign(p + 14 + users + targets, p + length - 2);
        }
        at += length;
        {
            std::lock_guard lock(lock_);
            received_.push_back(envelope);
            if (envelope.command == kScreenData || envelope.command == kFirmwareData) {
                transfers_.push_back(envelope.payload);
                const Bytes& data = envelope.payload;
                // With adoptReceivedStamp, the 7 bytes starting 12 before the end of screen data
                // become the heartbeat stamp.
                if (envelope.command == kScreenData && options_.adoptReceivedStamp && data.size() >= 12) {
                    options_.stamp.assign(data.end() - 12, data.end() - 5);
                }
            }
            changed_.notify_all();
        }
        // Answered after the lock is released, since HeartbeatEnvelope takes lock_ itself.
        Answer(envelope);
    }
    // Only consumed bytes go; a partial envelope stays for the next chunk.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

void WanControllerSimulator::Answer(const WanEnvelope& envelope)
{
    // answerCommands decides for every command not named below.
    bool answer = options_.answerCommands;
    switch (envelope.command) {
    case kHeartbeat:
        return; // an acknowledgement
    case kFirmwareStart:
    case kDataStart:
        inTransfer_ = true;
        answer = options_.answerStart;
        break;
    case kFirmwareData:
    case kScreenData:
        // Data is answered only after a start envelope, and ends the transfer, so a second data
        // envelope goes unanswered.
        answer = inTransfer_ && options_.answerData;
        inTransfer_ = false;
        break;
    default:
        break;
    }
    if (!answer) {
        return;
    }
    Bytes reply;
    // A heartbeat can precede the answer in the same write.
    if (options_.heartbeatBeforeAnswer) {
        reply = HeartbeatEnvelope();
    }
    // The answer echoes the command with payload 01.
    const Bytes one = Envelope(envelope.command, options_.serialNumber, { 0x01 });
    reply.insert(reply.end(), one.begin(), one.end());
    Write(reply);
}

} // namespace kavet::peers
