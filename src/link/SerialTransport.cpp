/*
 * Opens a serial device or pseudo-terminal for one operation and moves bytes over it through an
 * asio stream descriptor. Open turns the requested rate into a terminal speed constant, opens the
 * device non-blocking, locks it and sets raw 8N1 before handing the descriptor to the transport;
 * each failure after the open closes the descriptor again. Write and Read each run one asio
 * operation under RunBounded with the caller's wait and map its ending to a LinkOutcome in a fixed
 * order: cancellation, timeout, a vanished line, other errors. Drain polls the driver's output
 * queue, and Close gives up exclusive mode before the descriptor closes.
 */
#include "link/SerialTransport.h"

#include <asio/read.hpp>
#include <asio/write.hpp>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kavet::link {

namespace {

// Pairs a rate in bits per second with the termios constant that selects it, because cfsetispeed
// and cfsetospeed take the constant, not the number.
struct BaudEntry {
    int rate;
    speed_t constant;
};

// Only rates listed here can be opened; BaudConstant searches it for an exact match.
constexpr BaudEntry kBaudTable[] = {
    { 50, B50 },
    { 75, B75 },
    { 110, B110 },
    { 134, B134 },
    { 150, B150 },
    { 200, B200 },
    { 300, B300 },
    { 600, B600 },
    { 1200, B1200 },
    { 1800, B1800 },
    { 2400, B2400 },
    { 4800, B4800 },
    { 9600, B9600 },
    { 19200, B19200 },
    { 38400, B38400 },
    { 57600, B57600 },
    { 115200, B115200 },
    { 230400, B230400 },
    { 460800, B460800 },
    { 500000, B500000 },
    { 576000, B576000 },
    { 921600, B921600 },
    { 1000000, B1000000 },
    { 1152000, B1152000 },
    { 1500000, B1500000 },
    { 2000000, B2000000 },
};

// Converts a device path into the std::string form used in the technical failure reasons.
std::string Name(const QString& device)
{
    return device.toStdString();
}

// Text of an errno value for the technical reason; SystemText below gives the same text as a
// QString for the message arguments.
std::string SystemError(int error)
{
    return std::strerror(error);
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The other end of the line went away (a pseudo-terminal's controller
// closed, a USB adapter was pulled).
bool LineGone(const std::error_code& error)
{
    // Asio reports system errors in its own category, not the standard one.
    return error == asio::error::eof || error == std::error_code(EIO, asio::error::get_system_category());
}

// Raw 8N1 without flow control at `speed`; false with errno set on failure.
bool ConfigureLine(int fd, speed_t speed)
{
    // Starts from the line's current settings so that cfmakeraw and the flag edits below change
    // only what they name.
    termios line {};
    if (tcgetattr(fd, &line) != 0) {
        return false;
    }
    cfmakeraw(&line);
    // Clears the character size, parity, two-stop-bit and hardware flow control bits before CS8 is
    // set, so no earlier setting survives in these fields.
    line.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on; without CREAD no
    // byte would be read.
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    // Turns off software flow control, so XON and XOFF bytes in a frame reach the other end as
    // data.
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN 0 a read of an empty line returns 0, which reads as end of
    // file; with 1 the non-blocking descriptor reports "try again".
    line.c_cc[VMIN] = 1;
    // VTIME 0 adds no inter-byte timer; every wait is bounded by the caller's timeout instead.
    line.c_cc[VTIME] = 0;
    // Input and output use the same speed; a failure here leaves errno for the caller's message.
    if (cfsetispeed(&line, speed) != 0 || cfsetospeed(&line, speed) != 0) {
        return false;
    }
    // TCSANOW applies the settings at once, before any byte is written.
    if (tcsetattr(fd, TCSANOW, &line) != 0) {
        return false;
    }
    // tcsetattr succeeds when any one change was taken; check the speed.
    termios taken {};
    if (tcgetattr(fd, &taken) != 0) {
        return false;
    }
    // A driver that took the other settings but not the speed would run the port at a rate nobody
    // asked for, so this is reported as EINVAL.
    if (cfgetospeed(&taken) != speed) {
        errno = EINVAL;
        return false;
    }
    // Discards bytes left in either direction from before this open, so the first Read sees only
    // the controller's answers.
    tcflush(fd, TCIOFLUSH);
    return true;
}

} // namespace

// Linear search of kBaudTable: 9600 gives B9600, while 14400, which the table lacks, gives
// nothing.
std::optional<speed_t> BaudConstant(int baudRate)
{
    for (const auto& entry : kBaudTable) {
        if (entry.rate == baudRate) {
            return entry.constant;
        }
    }
    return std::nullopt;
}

LinkOutcome SerialTransport::Open(const QString& device, int baudRate, const Cancellation& cancel,
    std::unique_ptr<SerialTransport>& transport, const QString& portName)
{
    // An empty portName falls back to the device path, so messages always have a name to show.
    const QString name = portName.isEmpty() ? device : portName;
    // The rate is checked before the device is opened, so an unusable rate never touches the port.
    const auto speed = BaudConstant(baudRate);
    if (!speed) {
        return LinkFailure(LinkError::Setting,
            "baud rate " + std::to_string(baudRate) + " is not supported by the serial port driver",
            keys::kBaudRateNotSupported, { name, QString::number(baudRate) });
    }
    const QByteArray path = device.toLocal8Bit();
    // O_NOCTTY keeps the device from becoming this process's controlling terminal; O_NONBLOCK is
    // what lets asio drive the descriptor; O_CLOEXEC keeps it out of child processes.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return LinkFailure(LinkError::Open,
            "cannot open serial port " + Name(device) + ": " + SystemError(errno), keys::kSerialPortNotOpened,
            { name });
    }
    // Exclusive use: TIOCEXCL keeps other processes from opening the
    // terminal, the lock also keeps out a second operation of this process
    // (and of privileged processes, which TIOCEXCL lets through).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        // EWOULDBLOCK means another holder has the lock, which gets its own in-use message; any
        // other error is reported with the system text.
        if (error != EWOULDBLOCK) {
            return LinkFailure(LinkError::Open,
                "cannot lock serial port " + Name(device) + ": " + SystemError(error),
                keys::kSerialPortNotConfigured, { name, SystemText(error) });
        }
        return LinkFailure(LinkError::Open, "serial port " + Name(device) + " is in use by another operation",
            keys::kSerialPortInUse, { name });
    }
    // Either failure leaves errno set for the message: ioctl on its own, ConfigureLine as its
    // comment states.
    if (::ioctl(fd, TIOCEXCL) != 0 || !ConfigureLine(fd, *speed)) {
        const int error = errno;
        ::close(fd);
        return LinkFailure(LinkError::Open,
            "cannot configure serial port " + Name(device) + ": " + SystemError(error),
            keys::kSerialPortNotConfigured, { name, SystemText(error) });
    }
    // new is used because the constructor is private; from here the transport owns the descriptor.
    transport.reset(new SerialTransport(fd, device, name, cancel));
    return LinkOutcome::Success();
}

// The stream descriptor takes the descriptor already opened, locked and configured by Open.
SerialTransport::SerialTransport(int fd, QString device, QString portName, const Cancellation& cancel)
    : AsioTransport(cancel)
    , device_(std::move(device))
    , portName_(std::move(portName))
    , port_(io_, fd)
{
}

SerialTransport::~SerialTransport()
{
    // Closing here releases the exclusive mode and the descriptor when the transport is destroyed
    // without an explicit Close.
    Close();
}

void SerialTransport::Close()
{
    // The is_open guard makes a second Close do nothing.
    if (port_.is_open()) {
        // Errors while closing are ignored; nothing remains to be done with the port.
        std::error_code ignored;
        ::ioctl(port_.native_handle(), TIOCNXCL);
        port_.close(ignored);
    }
}

LinkOutcome SerialTransport::Write(ByteView bytes, Millis wait)
{
    // After Close every Write fails as Closed instead of touching the descriptor.
    if (!port_.is_open()) {
        return LinkFailure(LinkError::Closed, "serial port " + Name(device_) + " is closed",
            keys::kConnectionClosed, { portName_ });
    }
    // The completion handler fills these locals by reference; they are read only after RunBounded
    // returns.
    std::error_code result;
    size_t written = 0;
    // RunBounded gets the operation to start and, as the third argument, the step that cancels the
    // pending operation on the port.
    const auto end = RunBounded(
        wait,
        [&](std::function<void()> finish) {
            asio::async_write(port_, asio::buffer(bytes.data(), bytes.size()),
                [&, finish](const std::error_code& error, size_t count) {
                    result = error;
                    written = count;
                    finish();
                });
        },
        [this] { port_.cancel(); });
    // Cancellation is checked before the timeout and the error code, so a cancelled write reports
    // only that it was cancelled.
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        // The timeout reason states how far the write got, for example 12 of 64 bytes.
        return LinkFailure(LinkError::Timeout,
            "writing to " + Name(device_) + " did not complete in time (" + std::to_string(written) + " of "
                + std::to_string(bytes.size()) + " bytes)",
            keys::kNotWrittenInTime, { portName_ });
    }
    // End of file or EIO means the other end vanished; this becomes Closed instead of a plain I/O
    // error.
    if (LineGone(result)) {
        return LineClosed();
    }
    if (result) {
        return LinkFailure(LinkError::Io, "writing to " + Name(device_) + " failed: " + result.message(),
            keys::kWriteFailed, { portName_, QString::fromStdString(result.message()) });
    }
    // A completion without an error code that still moved fewer bytes than asked counts as a
    // failure.
    if (written != bytes.size()) {
        return LinkFailure(LinkError::Io,
            "writing to " + Name(device_) + " stopped after " + std::to_string(written) + " of "
                + std::to_string(bytes.size()) + " bytes",
            keys::kNotSentWhole, { QString::number(written), QString::number(bytes.size()), portName_ });
    }
    return LinkOutcome::Success();
}

// Shared by Write and Read so that a vanished line gives one message.
LinkOutcome SerialTransport::LineClosed() const
{
    return LinkFailure(LinkError::Closed, "the serial line " + Name(device_) + " was closed",
        keys::kConnectionClosed, { portName_ });
}

LinkOutcome SerialTransport::Drain(Millis wait)
{
    // The driver signals no event when its transmit buffer runs empty, so
    // look at the queue in short steps, bounded by `wait`.
    constexpr Millis kStep { 2 };
    // One deadline for the whole loop, so repeated pauses cannot stretch past `wait`.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int queued = 0;
        // TIOCOUTQ gives the bytes still waiting to be sent; a closed port or a failed query ends
        // the loop with success, just like an empty queue.
        if (!port_.is_open() || ::ioctl(port_.native_handle(), TIOCOUTQ, &queued) != 0 || queued <= 0) {
            return LinkOutcome::Success();
        }
        // Time left until the deadline, recomputed after each pause.
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        if (left <= Millis { 0 }) {
            // The reason names the bytes still queued when the wait ran out.
            return LinkFailure(LinkError::Timeout,
                "the transmit buffer of " + Name(device_) + " did not empty in time ("
                    + std::to_string(queued) + " bytes left)",
                keys::kNotWrittenInTime, { portName_ });
        }
        // min keeps the last pause inside the deadline: with 3 ms left the pause is 2 ms, with 1
        // ms left it is 1 ms.
        if (Pause(std::min(left, kStep)) == WaitEnd::Cancelled) {
            return CancelledOutcome();
        }
    }
}

// On return `reply` holds exactly the bytes that arrived, which is fewer than `count` after a
// timeout or an error.
LinkOutcome SerialTransport::Read(size_t count, Millis wait, Bytes& reply)
{
    // Sizes the buffer to `count` first, because async_read writes into existing storage.
    reply.assign(count, 0);
    if (!port_.is_open()) {
        return LinkFailure(LinkError::Closed, "serial port " + Name(device_) + " is closed",
            keys::kConnectionClosed, { portName_ });
    }
    std::error_code result;
    size_t received = 0;
    const auto end = RunBounded(
        wait,
        [&](std::function<void()> finish) {
            // transfer_exactly completes only when all `count` bytes are in or an error or
            // cancellation ends the read.
            asio::async_read(port_, asio::buffer(reply), asio::transfer_exactly(count),
                [&, finish](const std::error_code& error, size_t n) {
                    result = error;
                    received = n;
                    finish();
                });
        },
        [this] { port_.cancel(); });
    // Shrinks the buffer to what arrived before any outcome is chosen, so partial data stays
    // visible on every path.
    reply.resize(received);
    if (end == WaitEnd::Cancelled) {
        return CancelledOutcome();
    }
    if (end == WaitEnd::TimedOut) {
        // The timeout message names the controller, not the port, and reports how many bytes came
        // in.
        return LinkFailure(LinkError::Timeout,
            "no reply from the controller in time (" + std::to_string(received) + " of "
                + std::to_string(count) + " bytes)",
            keys::kNoAnswer);
    }
    if (LineGone(result)) {
        return LineClosed();
    }
    if (result) {
        return LinkFailure(LinkError::Io, "reading from " + Name(device_) + " failed: " + result.message(),
            keys::kReadFailed, { portName_, QString::fromStdString(result.message()) });
    }
    return LinkOutcome::Success();
}

} // namespace kavet::link
