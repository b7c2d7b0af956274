#pragma once

#include "link/Result.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

namespace kavet {
class LedConfig;
}

namespace kavet::link {

using Millis = std::chrono::milliseconds;

// Multiplies a wait by `factor` (at least 1 ms for a positive wait), so
// tests and `--timeout-scale` run the same sequence with shorter waits.
Millis ScaleWait(Millis wait, double factor);

// Where a serial controller hangs: a device path ("/dev/ttyUSB0"), or a
// port number (the "COM n" of a screen, resolved through the machine's list
// of serial ports). A path wins over a number.
struct SerialEndpoint {
    QString device;
    int portNumber = 0;
    int baudRate = 9600;
};

// Parses "COM n" (any case, blank optional) or a device path into an
// endpoint with `baudRate`.
Result<SerialEndpoint> ParseSerialEndpoint(const QString& text, int baudRate);

// The port as messages name it: "COM3", or the device path.
QString SerialPortName(const SerialEndpoint& endpoint);

// The device path of `endpoint`: its path, or the device of port number n
// among the ports under `deviceDir`. Fails, as a port that cannot be
// opened, when the number names no port.
Result<QString> ResolveSerialDevice(
    const SerialEndpoint& endpoint, const QString& deviceDir = QStringLiteral("/dev"));

// Every wait of the serial link. Defaults are the controller's timings.
struct SerialTimings {
    struct CommandWaits {
        Millis write;
        Millis answer;
    };
    Millis probeWrite { 1000 }; // the read-version probe must go out within it
    Millis probeAnswer { 1300 }; // a pause of 300 ms, then up to 1 s for the 3 bytes
    Millis ready { 60000 }; // the 03 after the start header
    Millis headerWrite { 2000 }; // the start header must go out within it
    Millis packetWrite { 2000 }; // each packet must be written within it
    Millis packetDrain { 2000 }; // ... and then leave the transmit buffer within it
    Millis done { 3000 }; // the 88 after the last packet
    CommandWaits powerOn { Millis { 1000 }, Millis { 1500 } };
    CommandWaits powerOff { Millis { 1000 }, Millis { 1000 } };
    CommandWaits timeCalibration { Millis { 1500 }, Millis { 1500 } };
    CommandWaits settings { Millis { 1000 }, Millis { 1000 } }; // timed switch, dot frequency
    CommandWaits brightness { Millis { 1000 }, Millis { 0 } }; // no answer awaited

    SerialTimings Scaled(double factor) const;
};

// Every wait of the LAN broadcast link.
struct LanTimings {
    Millis send { 2000 }; // a datagram must be handed to the network within it
    Millis ready { 60000 }; // the 03 after the start header
    Millis packetAnswer { 20000 }; // the 80 after every packet but the last
    Millis done { 60000 }; // the 88 after the last packet
    Millis exchange { 3000 }; // the 88 answering a device command

    LanTimings Scaled(double factor) const;
};

// A serial screen's link: device, baud, the start-header flags of the
// screen (TransferFlags), the packet size ("SerialPort" / "ComBuffer").
struct SerialLinkSettings {
    SerialEndpoint endpoint;
    SerialTimings timings;
    uint8_t flags = 0;
    int packetSize = 512;
};

// UDP addresses and ports of the LAN broadcast link. Frames go to
// `target` when set, else to `broadcastAddress`, port `controllerPort`,
// from `localPort` (0 picks a free port). Addresses are dotted IPv4 text.
struct LanEndpoint {
    std::string broadcastAddress = "255.255.255.255";
    uint16_t controllerPort = 8004;
    uint16_t localPort = 10001;
    std::string target; // empty: broadcast
};

// A LAN screen's link: addresses and the packet size ("Wan" /
// "PacketSize").
struct LanLinkSettings {
    LanEndpoint endpoint;
    LanTimings timings;
    int packetSize = 1024;
};

// Where the controller's own access point puts it: a fixed IPv4 address and
// TCP port (tests use 127.0.0.1 and the simulator's port).
struct TcpEndpoint {
    std::string host = "192.168.47.1";
    uint16_t port = 25622;
};

// Every wait of the TCP link, its upload and its read-back.
struct TcpTimings {
    Millis probe { 1000 }; // one reachability probe
    int probeAttempts = 6; // probes before the controller counts as away
    Millis probeInterval { 1500 }; // pause between two probes
    Millis connect { 10000 }; // the connection must be established within it
    Millis login { 9000 }; // the 9-byte login reply
    Millis reconnectPause { 500 }; // after an accepted login, before reconnecting
    Millis headerWrite { 8000 }; // the start header and command frames go out within it
    Millis ready { 60000 }; // the 03 after the start header
    Millis packetWrite { 8000 }; // each packet is taken and the socket writable again within it
    Millis done { 42000 }; // the 88 after the last packet
    Millis commandAnswer { 3000 }; // the 88 answering a device command
    Millis readBackSettle { 1000 }; // read-back: after the controller was found
    Millis memoryReply { 9000 }; // read-back: each whole memory-read reply
    Millis powerOnPause { 500 }; // read-back: before the closing power-on frame

    TcpTimings Scaled(double factor) const;
};

// How the controller's reachability is probed: an ICMP echo over an
// unprivileged ICMP socket, or a TCP connection to the endpoint. Automatic
// takes the echo where the system allows such sockets, else the connection.
enum class ReachabilityProbe { Automatic, IcmpEcho, TcpConnect };

// The controller's factory login password: data is never sent to a
// controller that still has it.
inline constexpr const char* kDefaultFactoryPassword = "40517293";

// A TCP (WiFi) screen's link: the endpoint, the login password (empty: no
// login), the start-header flags, the packet size ("WiFi" / "TcpBuffer").
struct TcpLinkSettings {
    TcpEndpoint endpoint;
    TcpTimings timings;
    QString password;
    QString factoryPassword = QString::fromLatin1(kDefaultFactoryPassword);
    ReachabilityProbe probe = ReachabilityProbe::Automatic;
    uint8_t flags = 0;
    int packetSize = 1024;
};

// The link of one operation.
using LinkSettings = std::variant<SerialLinkSettings, LanLinkSettings, TcpLinkSettings>;

enum class LinkKind { Serial, Lan, Tcp };
LinkKind KindOf(const LinkSettings& settings);

// The link's name in the delivery log: "serial", "lan" or "tcp".
QString LinkName(LinkKind kind);
// Where the link goes, as the delivery log names it: the port and baud rate
// ("COM1 9600", "/dev/ttyUSB0 115200"), or the address and port the frames
// go to ("255.255.255.255:8004", "192.168.47.1:25622").
QString LinkTarget(const LinkSettings& settings);

// Largest payload of one UDP datagram over IPv4.
inline constexpr int kMaxDatagramPayload = 65507;

// The packet size setting of `kind` from the settings file ("SerialPort" /
// "ComBuffer" 512, "Wan" / "PacketSize" 1024, "WiFi" / "TcpBuffer" 1024).
// Fails, naming the setting and its value in the reason and the message,
// when the value is not a number, 0 or negative, or (LAN) larger than a
// datagram can carry.
Result<int> ReadPacketSize(const LedConfig& config, LinkKind kind);

// Checks a packet size already read (same rules, same messages).
Result<int> CheckPacketSize(int packetSize, LinkKind kind);

// The factory password setting ("WiFi" / "FactoryPassword", default
// kDefaultFactoryPassword).
QString ReadFactoryPassword(const LedConfig& config);

} // namespace kavet::link
