#pragma once

#include "link/AsioTransport.h"

#include <QString>
#include <asio/posix/stream_descriptor.hpp>
#include <memory>
#include <optional>
#include <termios.h>

namespace kavet::link {

// The terminal speed constant of `baudRate`; nothing for a rate the
// terminal driver cannot express.
std::optional<speed_t> BaudConstant(int baudRate);

// A serial port (or pseudo-terminal) held exclusively for one operation:
// 8 data bits, no parity, one stop bit, raw, no flow control.
class SerialTransport : public AsioTransport {
public:
    // Opens `device` at `baudRate`. A device another operation holds fails
    // here; so does a rate the driver cannot express (the port is never run
    // at another speed). Messages name the port `portName` ("COM3"), or
    // the device when it is empty.
    static LinkOutcome Open(const QString& device, int baudRate, const Cancellation& cancel,
        std::unique_ptr<SerialTransport>& transport, const QString& portName = {});
    ~SerialTransport() override;

    LinkOutcome Write(ByteView bytes, Millis wait) override;
    LinkOutcome Drain(Millis wait) override;
    LinkOutcome Read(size_t count, Millis wait, Bytes& reply) override;
    void Close() override;

private:
    SerialTransport(int fd, QString device, QString portName, const Cancellation& cancel);
    LinkOutcome LineClosed() const;

    QString device_;
    QString portName_; // the port as messages name it
    asio::posix::stream_descriptor port_;
};

} // namespace kavet::link
