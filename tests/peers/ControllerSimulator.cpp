/*
 * Plays a controller card for tests over a pseudo-terminal, a loopback UDP socket or a loopback
 * TCP listener, each served by a thread the factory starts. Run waits on the link and a wake pipe
 * and hands each chunk to OnBytes, which locks lock_ and calls Take. Take either adds bytes to the
 * open transfer through OnData or cuts frames with TakeFrame, and every answer leaves through
 * Reply, shaped by SimulatorFaults. The record, pending bytes and transfer state are shared with
 * the test thread under lock_, and changed_ wakes WaitForFrames after each chunk.
 */
#include "peers/ControllerSimulator.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace kavet::peers {

namespace {

// Every short frame starts with these six bytes; TakeFrame compares at most this many and reads
// the frame code right after them, at kCodeAt.
constexpr uint8_t kMarker[] = { 0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00 };
constexpr size_t kCodeAt = 6;
constexpr uint8_t kReady = 0x03;
constexpr uint8_t kPacketReceived = 0x80;
constexpr uint8_t kDone = 0x88;
// Cut to probeReplyLength bytes, at most all four, when answering the 83 probe; the default of 3
// sends 01 02 05.
constexpr uint8_t kVersionAnswer[] = { 0x01, 0x02, 0x05, 0x00 };
constexpr size_t kBufferSize = 65536;
// On a TCP stream a frame starting with this byte is a long transfer header; the low nibble of
// each of the 8 following bytes is one hex digit of the data length, most significant first.
constexpr uint8_t kLongHeaderStart = 0xF0;
constexpr size_t kLongHeaderSize = 17; // F0, 8 length bytes, the short header
constexpr uint8_t kLogin = 0x81;
constexpr uint8_t kMemoryRead = 0xAC;
// A memory read carries a big-endian address at offset 8 and a big-endian length at offset 12,
// which MemoryReply reads.
constexpr size_t kMemoryReadFrameSize = 17;
// Reads of the four bytes from here return kStoreAddress, big-endian.
constexpr uint32_t kStoredAddressAt = 0x21;
// A memory read asks for at most this much; a larger request is not answered.
constexpr uint32_t kMaxMemoryRead = 0x10000;
// Poll timeout, so Run rechecks stop_ at least once a second even without a wake byte.
constexpr int kPollMillis = 1000;

// The length of a frame by its code, as a stream receiver must know it.
size_t FrameLength(uint8_t code)
{
    // Only sizes not carried in the frame; TakeFrame sizes text frames and memory reads itself,
    // and a datagram is always its whole size.
    switch (code) {
    case 0x07:
        return 15;
    case 0x0A:
    case 0x86:
        return 9;
    case 0x0C:
        return 20;
    case 0x0D:
        return 17;
    default: // 08, 09, 83 and the transfer headers 78 / 70
        return 8;
    }
}

bool IsTransferHeader(uint8_t code)
{
    return code == 0x78 || code == 0x70;
}
bool IsBrightness(uint8_t code)
{
    // Brightness commands are recorded but get no answer.
    return code == 0x0A || code == 0x0C;
}
// Frames with a length byte at offset 7: login, set password, set name.
bool CarriesText(uint8_t code)
{
    // Such a frame is 9 bytes plus its length byte: with a length byte of 4, the six marker bytes,
    // the code, the length, four text bytes and one more, 13 in all.
    return code == kLogin || code == 0x77 || code == 0x80;
}

uint32_t BE32(const Bytes& bytes, size_t at)
{
    // Reads four bytes big-endian starting at `at`; each caller has checked that at + 3 is in
    // range.
    return (uint32_t { bytes[at] } << 24) | (uint32_t { bytes[at + 1] } << 16)
        | (uint32_t { bytes[at + 2] } << 8) | uint32_t { bytes[at + 3] };
}

// The archive section inside screen data: after the end of program data
// that the header gives at position 34, starting 00 01 with its length.
Bytes ArchiveSectionOf(const Bytes& data)
{
    // A section must start 00 01, then its big-endian length, and the data must hold those six
    // bytes; the length is clipped to what remains, so a stated length past the end yields the
    // rest of the data.
    const auto sectionAt = [&data](size_t at) -> std::optional<Bytes> {
        if (at + 6 > data.size() || data[at] != 0x00 || data[at + 1] != 0x01) {
            return std::nullopt;
        }
        const size_t length = std::min<size_t>(BE32(data, at + 2), data.size() - at);
        return Bytes(
            data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + length));
    };
    // Data that is itself a section is taken whole.
    if (const auto whole = sectionAt(0)) {
        return *whole;
    }
    // The big-endian value at 34 is the last byte of program data, so fewer than 38 bytes cannot
    // hold it; for 00 00 00 63 the section is looked for at 100.
    if (data.size() >= 38) {
        if (const auto section = sectionAt(size_t { BE32(data, 34) } + 1)) {
            return *section;
        }
    }
    // Empty means no section; OnData then keeps the stored section it had.
    return {};
}

// A socket of `type` bound to 127.0.0.1 on a free port, which `port` receives.
int BoundLoopbackSocket(int type, uint16_t& port)
{
    // Port 0 lets the kernel pick a free port, which getsockname reads back into address; on any
    // failure the socket is closed before the throw.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot bind the simulator's socket on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

std::unique_ptr<ControllerSimulator> ControllerSimulator::Serial(SimulatorFaults faults)
{
    // The constructor is private, so the factory calls new itself; a throw below destroys the
    // simulator through the unique_ptr before any thread starts.
    std::unique_ptr<ControllerSimulator> simulator(new ControllerSimulator(Kind::Serial, faults));
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Raw mode on the slave stops echo, character translation and line buffering, so the link's
    // bytes reach read unchanged.
    termios line {};
    tcgetattr(slave, &line);
    cfmakeraw(&line);
    tcsetattr(slave, TCSANOW, &line);
    simulator->fd_ = master;
    simulator->slave_ = slave;
    // ttyname gives the slave's path, which the link under test opens.
    simulator->devicePath_ = ttyname(slave);
    // The thread holds a raw pointer; the destructor joins it before the object goes, so the
    // pointer outlives every use.
    simulator->thread_ = std::thread([raw = simulator.get()] { raw->Run(); });
    return simulator;
}

std::unique_ptr<ControllerSimulator> ControllerSimulator::Lan(SimulatorFaults faults)
{
    std::unique_ptr<ControllerSimulator> simulator(new ControllerSimulator(Kind::Lan, faults));
    uint16_t port = 0;
    const int fd = BoundLoopbackSocket(SOCK_DGRAM, port);
    simulator->fd_ = fd;
    simulator->port_ = port;
    simulator->thread_ = std::thread([raw = simulator.get()] { raw->Run(); });
    return simulator;
}

std::unique_ptr<ControllerSimulator> ControllerSimulator::Tcp(SimulatorFaults faults)
{
    std::unique_ptr<ControllerSimulator> simulator(new ControllerSimulator(Kind::Tcp, faults));
    uint16_t port = 0;
    const int fd = BoundLoopbackSocket(SOCK_STREAM, port);
    // Backlog of 8, though Accept keeps only the newest connection.
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on the simulator's TCP socket");
    }
    simulator->listener_ = fd;
    simulator->port_ = port;
    simulator->thread_ = std::thread([raw = simulator.get()] { raw->Run(); });
    return simulator;
}

ControllerSimulator::ControllerSimulator(Kind kind, SimulatorFaults faults)
    : kind_(kind)
    , faults_(faults)
{
    // The wake pipe lets the destructor cut Run's poll short.
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
}

ControllerSimulator::~ControllerSimulator()
{
    // stop_ is set before the wake byte so the woken loop exits, and the join comes before any
    // close so Run never polls a closed descriptor.
    stop_ = true;
    const uint8_t wake = 1;
    [[maybe_unused]] auto written = ::write(wake_[1], &wake, 1);
    if (thread_.joinable()) {
        thread_.join();
    }
    // Descriptors never opened stay -1 and are skipped.
    for (int fd : { fd_, slave_, listener_, wake_[0], wake_[1] }) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void ControllerSimulator::SetDataLength(std::optional<size_t> length)
{
    // Used only when no TCP long header announced a length, since ExpectedLength checks
    // transferLength_ first.
    std::lock_guard guard(lock_);
    dataLength_ = length;
}

SimulatorRecord ControllerSimulator::Record() const
{
    std::lock_guard guard(lock_);
    return record_;
}

bool ControllerSimulator::WaitForFrames(size_t count, std::chrono::milliseconds wait) const
{
    std::unique_lock guard(lock_);
    // changed_ is notified after every received chunk, so the predicate is rechecked as frames
    // arrive; false on timeout.
    return changed_.wait_for(guard, wait, [&] { return record_.frames.size() >= count; });
}

void ControllerSimulator::ClearRecord()
{
    std::lock_guard guard(lock_);
    // Also zeroes connections, so later frameConnections count on from 0; the stored section,
    // answered_ and an open connection stay.
    record_ = {};
    memoryReads_ = 0;
    inTransfer_ = false;
    pending_.clear();
}

Bytes ControllerSimulator::LastTransfer() const
{
    std::lock_guard guard(lock_);
    return record_.transfers.empty() ? Bytes {} : record_.transfers.back();
}

void ControllerSimulator::StoreSection(Bytes section)
{
    std::lock_guard guard(lock_);
    storedSection_ = std::move(section);
}

void ControllerSimulator::Accept()
{
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        return;
    }
    // Replaces the previous connection, dropping its leftover frame bytes and any open transfer
    // with it.
    CloseConnection();
    std::lock_guard guard(lock_);
    fd_ = connection;
    // The first connection is number 1, which TakeFrame copies into frameConnections for each
    // frame.
    ++record_.connections;
}

void ControllerSimulator::CloseConnection()
{
    std::lock_guard guard(lock_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // A half frame or unfinished transfer from a closed connection must not merge with the next
    // connection's bytes.
    pending_.clear();
    inTransfer_ = false;
    transferLength_.reset();
}

void ControllerSimulator::Run()
{
    std::vector<uint8_t> buffer(kBufferSize);
    // TCP uses only this loop; once stop_ ends it, the loop below is skipped because its condition
    // checks stop_ too.
    while (kind_ == Kind::Tcp && !stop_) {
        pollfd watched[3] = { { listener_, POLLIN, 0 }, { wake_[0], POLLIN, 0 }, { fd_, POLLIN, 0 } };
        // The connection is polled only while one is open; a timeout or the wake byte just
        // rechecks stop_.
        if (::poll(watched, fd_ >= 0 ? 3 : 2, kPollMillis) <= 0) {
            continue;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            // A new connection goes first; the current one is read on a later pass.
            Accept();
            continue;
        }
        if (fd_ >= 0 && (watched[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
            // Zero bytes or an error means the peer closed, so the connection and its partial
            // state go and the listener waits for another.
            if (n <= 0) {
                CloseConnection();
            } else {
                OnBytes(buffer.data(), static_cast<size_t>(n), false);
            }
        }
    }
    // Serial and LAN: ends on stop, or when the closeAfterDataBytes fault has set closed_.
    while (!stop_ && !closed_) {
        pollfd watched[2] = { { fd_, POLLIN, 0 }, { wake_[0], POLLIN, 0 } };
        if (::poll(watched, 2, kPollMillis) <= 0 || (watched[0].revents & POLLIN) == 0) {
            continue;
        }
        ssize_t n = 0;
        if (kind_ == Kind::Serial) {
            n = ::read(fd_, buffer.data(), buffer.size());
        } else {
            sockaddr_in sender {};
            socklen_t length = sizeof sender;
            n = ::recvfrom(
                fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
            const auto* raw = reinterpret_cast<const uint8_t*>(&sender);
            // The sender's address is kept so Reply's sendto answers whoever sent last.
            peer_.assign(raw, raw + length);
        }
        if (n > 0) {
            // Only LAN treats each read as one whole frame or packet; the serial line is a byte
            // stream.
            OnBytes(buffer.data(), static_cast<size_t>(n), kind_ == Kind::Lan);
        }
    }
}

void ControllerSimulator::OnBytes(const uint8_t* bytes, size_t size, bool datagram)
{
    {
        std::lock_guard guard(lock_);
        Take(bytes, size, datagram);
    }
    // Notified after the lock is released, waking WaitForFrames.
    changed_.notify_all();
}

void ControllerSimulator::Take(const uint8_t* bytes, size_t size, bool datagram)
{
    // During a transfer the chunk goes to OnData first; on a stream it may end the transfer and
    // leave the surplus in pending_, which the loop below cuts into frames.
    if (inTransfer_) {
        // Bytes after the end of the data are left in pending_.
        OnData(bytes, size, datagram);
        if (datagram || inTransfer_) {
            return;
        }
    } else if (datagram) {
        // Outside a transfer each datagram is one whole frame.
        Bytes frame(bytes, bytes + size);
        TakeFrame(frame, true);
        return;
    } else {
        pending_.insert(pending_.end(), bytes, bytes + size);
    }
    // Each pass consumes at least one byte, so this ends.
    while (!pending_.empty() && !closed_ && TakeFrame(pending_, false)) { }
}

// Takes one frame from the front of `input` and answers it. On a stream,
// false when more bytes are needed; bytes after a transfer header are data.
bool ControllerSimulator::TakeFrame(Bytes& input, bool datagram)
{
    if (!datagram && kind_ == Kind::Tcp && input.front() == kLongHeaderStart) {
        if (input.size() < kLongHeaderSize) {
            return false;
        }
        size_t length = 0;
        for (size_t i = 1; i <= 8; ++i) {
            // Example: digit bytes 30 30 30 30 30 30 31 30 give 0x10, a length of 16.
            length = length << 4 | (input[i] & 0x0F);
        }
        transferLength_ = length;
        Bytes header(input.begin(), input.begin() + static_cast<ptrdiff_t>(kLongHeaderSize));
        // Erasing only the first 9 bytes leaves the 8-byte short header at the front, which
        // TakeHeader skips.
        input.erase(input.begin(), input.begin() + static_cast<ptrdiff_t>(kLongHeaderSize - 8));
        record_.frames.push_back(std::move(header));
        record_.frameConnections.push_back(record_.connections);
        return TakeHeader(input);
    }
    const size_t marker = std::min(input.size(), sizeof kMarker);
    // A shorter input is compared only on the bytes it has, so a partial marker waits for more.
    if (!std::equal(input.begin(), input.begin() + static_cast<ptrdiff_t>(marker), kMarker)) {
        if (datagram) {
            record_.frames.push_back(input);
            return false;
        }
        input.erase(input.begin()); // not in step with the frames: resynchronise
        // True makes Take's loop retry from the next byte.
        return true;
    }
    // The marker is complete but the code byte has not arrived.
    if (input.size() <= kCodeAt) {
        return false;
    }
    const uint8_t code = input[kCodeAt];
    // Stream transfer headers are handled here; a datagram one falls through and is answered
    // further down.
    if (!datagram && IsTransferHeader(code)) {
        if (input.size() < 8) {
            return false;
        }
        record_.frames.emplace_back(input.begin(), input.begin() + 8);
        record_.frameConnections.push_back(record_.connections);
        // A short header announces no length, so dataLength_ or the data's own first bytes decide
        // when it ends.
        transferLength_.reset();
        return TakeHeader(input);
    }
    size_t length = datagram ? input.size() : FrameLength(code);
    if (!datagram && CarriesText(code)) {
        if (input.size() <= 7) {
            return false;
        }
        // Needs the length byte at 7 before the size is known.
        length = 9 + size_t { input[7] };
    } else if (!datagram && code == kMemoryRead) {
        length = kMemoryReadFrameSize;
    }
    if (input.size() < length) {
        return false;
    }
    const Bytes frame(input.begin(), input.begin() + static_cast<ptrdiff_t>(length));
    Bytes rest(input.begin() + static_cast<ptrdiff_t>(length), input.end());
    input.clear();
    record_.frames.push_back(frame);
    record_.frameConnections.push_back(record_.connections);
    // Logins and memory reads are answered only on TCP; elsewhere a login falls to the text case
    // and gets no answer.
    if (code == kLogin && kind_ == Kind::Tcp) {
        if (!faults_.silentLogin) {
            Reply(LoginReply(frame));
        }
    } else if (code == kMemoryRead && kind_ == Kind::Tcp) {
        // With memoryReadsAnswered = 2, reads 0 and 1 are answered and later ones are counted but
        // ignored.
        if (!faults_.memoryReadsAnswered || memoryReads_ < *faults_.memoryReadsAnswered) {
            Reply(MemoryReply(frame));
        }
        ++memoryReads_;
    } else if (CarriesText(code)) {
        // Name and password are taken without an answer.
    } else if (code == 0x83) {
        const size_t count = std::min(faults_.probeReplyLength, sizeof kVersionAnswer);
        Reply(Bytes(kVersionAnswer, kVersionAnswer + count));
    } else if (IsTransferHeader(code)) {
        inTransfer_ = true;
        packetIndex_ = 0;
        record_.transfers.emplace_back();
        Reply({ faults_.readyReply.value_or(kReady) });
        if (!rest.empty()) {
            OnData(rest.data(), rest.size(), false);
        }
        return !inTransfer_ && !input.empty();
    } else if (!IsBrightness(code)) {
        // Every other command gets commandReplyCount copies of one byte in one reply: a count of 2
        // with no commandReply sends 88 88.
        Reply(Bytes(faults_.commandReplyCount, faults_.commandReply.value_or(kDone)));
    }
    // Remaining stream bytes are kept for the next pass; true asks Take to go on.
    input = std::move(rest);
    return !input.empty();
}

// `input` starts with a short transfer header that was recorded; the bytes
// after it are the data.
bool ControllerSimulator::TakeHeader(Bytes& input)
{
    // On a stream input is pending_; it is cleared before OnData so bytes OnData leaves in
    // pending_ past the data survive, and the return tells Take whether to cut them.
    Bytes rest(input.begin() + 8, input.end());
    input.clear();
    inTransfer_ = true;
    packetIndex_ = 0;
    record_.transfers.emplace_back();
    Reply({ faults_.readyReply.value_or(kReady) });
    if (!rest.empty()) {
        OnData(rest.data(), rest.size(), false);
    }
    return !inTransfer_ && !input.empty();
}

Bytes ControllerSimulator::LoginReply(const Bytes& frame) const
{
    // The password is the bytes between the length byte at 7 and the frame's last byte.
    const std::string given(frame.begin() + 8, frame.end() - 1);
    // With no password set, any login is accepted.
    const uint8_t accepted = !faults_.password || *faults_.password == given ? 0xA1 : 0xA3;
    Bytes reply { 0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00, faults_.loginMarker,
        faults_.loginResult.value_or(accepted), 0x04 };
    // Shortens or zero-pads the 9 bytes to loginReplyLength.
    reply.resize(faults_.loginReplyLength, 0x00);
    return reply;
}

// A5 00 5A, the echoed address and length, the data, 4 bytes, the closing
// sequence and one more byte. The memory holds at 0x21 the address of the
// stored section, the section at kStoreAddress, zeros elsewhere.
Bytes ControllerSimulator::MemoryReply(const Bytes& frame)
{
    const uint32_t address = BE32(frame, 8);
    const uint32_t length = BE32(frame, 12);
    // An empty reply makes Reply send nothing, so an oversized read goes unanswered.
    if (length > kMaxMemoryRead) {
        return {};
    }
    // With no stored section, only the pointer at 0x21 is nonzero.
    const Bytes section = storedSection_.value_or(Bytes {});
    const uint8_t pointer[4] = { uint8_t(kStoreAddress >> 24), uint8_t(kStoreAddress >> 16),
        uint8_t(kStoreAddress >> 8), uint8_t(kStoreAddress) };
    Bytes reply { 0xA5, 0x00, 0x5A };
    // Echoes the 8 bytes of address and length.
    reply.insert(reply.end(), frame.begin() + 8, frame.begin() + 16);
    // Counting in 64 bits keeps address + length from wrapping. Example: 6 bytes from 0x20 give
    // 00, 00 01 00 00, 00.
    for (uint64_t at = address; at < uint64_t { address } + length; ++at) {
        if (at >= kStoredAddressAt && at < kStoredAddressAt + 4) {
            reply.push_back(pointer[at - kStoredAddressAt]);
        } else if (at >= kStoreAddress && at - kStoreAddress < section.size()) {
            reply.push_back(section[at - kStoreAddress]);
        } else {
            reply.push_back(0x00);
        }
    }
    const uint8_t tail[] = { 0x00, 0x00, 0x00, 0x00, 0xA5, 0x00, 0xA5, 0x00, 0xAC, 0x01, 0x88, 0x00 };
    reply.insert(reply.end(), std::begin(tail), std::end(tail));
    return reply;
}

std::optional<size_t> ControllerSimulator::ExpectedLength(const Bytes& data) const
{
    // A length from a TCP long header wins, then one set by the test, then the data's own.
    if (transferLength_) {
        return transferLength_;
    }
    if (dataLength_) {
        return dataLength_;
    }
    // Under three bytes the length is unknown and OnData takes every byte.
    if (data.size() < 3) {
        return std::nullopt;
    }
    // The first three bytes big-endian plus 15: 00 01 00 gives 256 + 15 = 271.
    return ((size_t { data[0] } << 16) | (size_t { data[1] } << 8) | data[2]) + 15;
}

void ControllerSimulator::OnData(const uint8_t* bytes, size_t size, bool datagram)
{
    // The transfer opened by the last header.
    Bytes& data = record_.transfers.back();
    size_t take = size;
    if (datagram) {
        record_.packets.push_back(size);
    } else {
        // A stream carries the data and then, perhaps, the next frame.
        Bytes head(data.begin(), data.begin() + static_cast<ptrdiff_t>(std::min<size_t>(data.size(), 3)));
        for (size_t i = 0; head.size() < 3 && i < size; ++i) {
            head.push_back(bytes[i]);
        }
        // Takes only up to the expected end: with 271 expected, 260 held and a 20-byte chunk, 11
        // bytes are taken and 9 left for the frames after. Once data exceeds the expected length,
        // whole chunks are taken.
        if (const auto expected = ExpectedLength(head); expected && *expected >= data.size()) {
            take = std::min(size, *expected - data.size());
        }
    }
    data.insert(data.end(), bytes, bytes + take);
    // On TCP the fault drops only the connection and the listener keeps accepting; lock_ is held
    // here, as everywhere under Take.
    if (faults_.closeAfterDataBytes && data.size() >= *faults_.closeAfterDataBytes && kind_ == Kind::Tcp) {
        ::close(fd_);
        fd_ = -1;
        inTransfer_ = false;
        pending_.clear();
        return;
    }
    // On serial and LAN closed_ ends Run's loop and silences Reply for good.
    if (faults_.closeAfterDataBytes && data.size() >= *faults_.closeAfterDataBytes) {
        closed_ = true;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    const auto expected = ExpectedLength(data);
    if (expected && data.size() >= *expected) {
        inTransfer_ = false;
        // A complete transfer's archive section becomes what memory reads return, until another
        // transfer or StoreSection replaces it.
        if (auto section = ArchiveSectionOf(data); !section.empty()) {
            storedSection_ = std::move(section);
        }
        Reply({ faults_.doneReply.value_or(kDone) });
        // Bytes past the end of the data go back to pending_ for Take to cut into frames.
        if (take < size) {
            pending_.assign(bytes + take, bytes + size);
        }
        return;
    }
    // Only a LAN packet that does not finish the data gets 80; the last gets the done byte
    // instead.
    if (datagram) {
        // dropAckOfPacket = 0 skips the first packet's 80 but still counts its index.
        if (!faults_.dropAckOfPacket || *faults_.dropAckOfPacket != packetIndex_) {
            Reply({ kPacketReceived });
            ++record_.acknowledgements;
        }
        ++packetIndex_;
    }
}

void ControllerSimulator::Reply(const Bytes& reply)
{
    if (faults_.silent || closed_ || reply.empty()) {
        return;
    }
    // beforeFirstReply runs once, on the controller thread with lock_ held, so Record,
    // WaitForFrames and other locked calls from a test wait until it returns.
    if (!answered_) {
        answered_ = true;
        if (faults_.beforeFirstReply) {
            faults_.beforeFirstReply();
        }
    }
    const auto send = [this](const uint8_t* bytes, size_t size) {
        if (kind_ == Kind::Tcp) {
            // Nothing goes out once the connection is closed; MSG_NOSIGNAL keeps a closed peer
            // from raising SIGPIPE.
            if (fd_ >= 0) {
                ::send(fd_, bytes, size, MSG_NOSIGNAL);
            }
        } else if (kind_ == Kind::Serial) {
            [[maybe_unused]] auto written = ::write(fd_, bytes, size);
        } else {
            ::sendto(fd_, bytes, size, 0, reinterpret_cast<const sockaddr*>(peer_.data()),
                static_cast<socklen_t>(peer_.size()));
        }
    };
    if (faults_.splitReplies && reply.size() >= 2) {
        // A 9-byte reply goes as 4 then 5 bytes, 20 ms apart, so the reader likely sees two reads.
        const size_t half = reply.size() / 2;
        send(reply.data(), half);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        send(reply.data() + half, reply.size() - half);
        return;
    }
    send(reply.data(), reply.size());
}

} // namespace kavet::peers
