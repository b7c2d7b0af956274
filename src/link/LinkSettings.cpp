/*
 * Turns link configuration into checked values. It scales waits by a factor and parses serial port
 * names, resolving them to devices. It names and describes the three link kinds held in
 * LinkSettings, and reads packet sizes and the factory password from the INI configuration.
 * Packet-size failures carry an English reason naming the setting as "packet size [Section] Key"
 * and a message naming it as "[Section] Key". ReadPacketSize range-checks the stored text before
 * handing it to CheckPacketSize, which also checks sizes that come from elsewhere.
 */
#include "link/LinkSettings.h"

#include "config/LedConfig.h"
#include "config/SerialPorts.h"
#include "link/LinkOutcome.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace kavet::link {

Millis ScaleWait(Millis wait, double factor)
{
    // A zero or negative wait stays zero. A positive wait is scaled and rounded up, so 3 ms at 0.5
    // gives 2 ms.
    if (wait.count() <= 0) {
        return Millis { 0 };
    }
    const double scaled = std::ceil(static_cast<double>(wait.count()) * factor);
    // A zero, negative or NaN factor fails this test too, so a positive wait never shrinks below 1
    // ms.
    if (!(scaled >= 1.0)) {
        return Millis { 1 };
    }
    // Nothing waits longer than a day, whatever the factor.
    return Millis { static_cast<int64_t>(std::min(scaled, 86'400'000.0)) };
}

Result<SerialEndpoint> ParseSerialEndpoint(const QString& text, int baudRate)
{
    // Matches "COM3", "com 12" and surrounding spaces. Up to three digits are taken, so "COM999"
    // matches and is then refused by the range check.
    static const QRegularExpression comName(
        QStringLiteral("^\\s*COM\\s*(\\d{1,3})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    SerialEndpoint endpoint;
    endpoint.baudRate = baudRate;
    const auto match = comName.match(text);
    if (match.hasMatch()) {
        endpoint.portNumber = match.captured(1).toInt();
        if (endpoint.portNumber < 1 || endpoint.portNumber > 255) {
            return Result<SerialEndpoint>::Fail("serial port number must be 1..255: " + text.toStdString());
        }
        return Result<SerialEndpoint>::Ok(endpoint);
    }
    // Any other text must be an absolute device path. It is kept as given, and portNumber keeps
    // its default.
    if (!text.startsWith(QLatin1Char('/'))) {
        return Result<SerialEndpoint>::Fail(
            "serial port must be \"COM n\" or a device path: " + text.toStdString());
    }
    endpoint.device = text;
    return Result<SerialEndpoint>::Ok(endpoint);
}

QString SerialPortName(const SerialEndpoint& endpoint)
{
    // An endpoint without a device path is shown by its COM number, e.g. "COM3".
    return endpoint.device.isEmpty() ? QStringLiteral("COM%1").arg(endpoint.portNumber) : endpoint.device;
}

Result<QString> ResolveSerialDevice(const SerialEndpoint& endpoint, const QString& deviceDir)
{
    // A device path is used without looking at `deviceDir`. A COM number is looked up among the
    // listed ports, and the first port with that number wins.
    if (!endpoint.device.isEmpty()) {
        return Result<QString>::Ok(endpoint.device);
    }
    for (const auto& port : ListSerialPorts(deviceDir)) {
        if (port.number == endpoint.portNumber) {
            return Result<QString>::Ok(port.device);
        }
    }
    return Result<QString>::Fail(
        "no serial port COM" + std::to_string(endpoint.portNumber) + " on this machine",
        MessageOf(keys::kSerialPortNotOpened, { SerialPortName(endpoint) }));
}

SerialTimings SerialTimings::Scaled(double factor) const
{
    // Each CommandWaits pair scales its write and answer waits separately.
    const auto scale = [factor](CommandWaits waits) {
        return CommandWaits { ScaleWait(waits.write, factor), ScaleWait(waits.answer, factor) };
    };
    SerialTimings t = *this;
    // Starts from a copy of all timings, so only the waits named in these lists change.
    for (Millis* wait : { &t.probeWrite, &t.probeAnswer, &t.ready, &t.headerWrite, &t.packetWrite,
             &t.packetDrain, &t.done }) {
        *wait = ScaleWait(*wait, factor);
    }
    for (CommandWaits* waits : { &t.powerOn, &t.powerOff, &t.timeCalibration, &t.settings, &t.brightness }) {
        *waits = scale(*waits);
    }
    return t;
}

LanTimings LanTimings::Scaled(double factor) const
{
    LanTimings t = *this;
    for (Millis* wait : { &t.send, &t.ready, &t.packetAnswer, &t.done, &t.exchange }) {
        *wait = ScaleWait(*wait, factor);
    }
    return t;
}

TcpTimings TcpTimings::Scaled(double factor) const
{
    TcpTimings t = *this;
    for (Millis* wait :
        { &t.probe, &t.probeInterval, &t.connect, &t.login, &t.reconnectPause, &t.headerWrite, &t.ready,
            &t.packetWrite, &t.done, &t.commandAnswer, &t.readBackSettle, &t.memoryReply, &t.powerOnPause }) {
        *wait = ScaleWait(*wait, factor);
    }
    return t;
}

LinkKind KindOf(const LinkSettings& settings)
{
    // Index 0 is read as serial and 1 as LAN. Every other index gives TCP.
    switch (settings.index()) {
    case 0:
        return LinkKind::Serial;
    case 1:
        return LinkKind::Lan;
    default:
        return LinkKind::Tcp;
    }
}

QString LinkName(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Serial:
        return QStringLiteral("serial");
    case LinkKind::Lan:
        return QStringLiteral("lan");
    case LinkKind::Tcp:
        break;
    }
    // TCP and any value outside the enumerators give "tcp".
    return QStringLiteral("tcp");
}

QString LinkTarget(const LinkSettings& settings)
{
    if (const auto* serial = std::get_if<SerialLinkSettings>(&settings)) {
        return QStringLiteral("%1 %2").arg(SerialPortName(serial->endpoint)).arg(serial->endpoint.baudRate);
    }
    if (const auto* lan = std::get_if<LanLinkSettings>(&settings)) {
        // A LAN link without a target is shown by its broadcast address and the controller port.
        const std::string& address
            = lan->endpoint.target.empty() ? lan->endpoint.broadcastAddress : lan->endpoint.target;
        return QStringLiteral("%1:%2").arg(QString::fromStdString(address)).arg(lan->endpoint.controllerPort);
    }
    const auto& tcp = std::get<TcpLinkSettings>(settings);
    return QStringLiteral("%1:%2").arg(QString::fromStdString(tcp.endpoint.host)).arg(tcp.endpoint.port);
}

namespace {

struct PacketSizeKey {
    const char* section;
    const char* key;
    int defaultValue;
};

// Each kind reads its packet size from its own section and key, with its own default for a blank
// key.
PacketSizeKey PacketSizeKeyOf(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Serial:
        return { "SerialPort", "ComBuffer", 512 };
    case LinkKind::Lan:
        return { "Wan", "PacketSize", 1024 };
    case LinkKind::Tcp:
        break;
    }
    return { "WiFi", "TcpBuffer", 1024 };
}

std::string SettingName(LinkKind kind)
{
    const auto key = PacketSizeKeyOf(kind);
    return std::string("packet size [") + key.section + "] " + key.key;
}

// "[Wan] PacketSize": the setting as messages name it.
QString SettingLabel(LinkKind kind)
{
    const auto key = PacketSizeKeyOf(kind);
    return QStringLiteral("[%1] %2").arg(QLatin1String(key.section), QLatin1String(key.key));
}

Result<int> NotPositive(LinkKind kind, const QString& value, const std::string& reason)
{
    return Result<int>::Fail(
        SettingName(kind) + reason, MessageOf(keys::kPacketSizeNotPositive, { SettingLabel(kind), value }));
}

Result<int> TooLarge(LinkKind kind, const QString& value, long long largest, const std::string& reason)
{
    return Result<int>::Fail(SettingName(kind) + reason,
        MessageOf(keys::kPacketSizeTooLarge, { SettingLabel(kind), value, QString::number(largest) }));
}

// Larger packet sizes are refused as they stand in the file.
constexpr long long kLargestPacketSetting = kMaxDatagramPayload * 1024LL;

} // namespace

Result<int> CheckPacketSize(int packetSize, LinkKind kind)
{
    const QString value = QString::number(packetSize);
    // Zero and negative sizes are refused for every kind.
    if (packetSize <= 0) {
        return NotPositive(kind, value, " must be a positive number, not " + std::to_string(packetSize));
    }
    // Only LAN has an upper bound here, the largest datagram payload. Serial and TCP accept any
    // positive size.
    if (kind == LinkKind::Lan && packetSize > kMaxDatagramPayload) {
        return TooLarge(kind, value, kMaxDatagramPayload,
            " of " + std::to_string(packetSize) + " does not fit in one datagram (at most "
                + std::to_string(kMaxDatagramPayload) + ")");
    }
    return Result<int>::Ok(packetSize);
}

Result<int> ReadPacketSize(const LedConfig& config, LinkKind kind)
{
    const auto key = PacketSizeKeyOf(kind);
    const QString text
        = config.ReadIniString(QString::fromLatin1(key.section), QString::fromLatin1(key.key), QString())
              .trimmed();
    // A missing or blank key gives the kind's default, e.g. 512 for serial or 1024 for LAN and
    // TCP.
    if (text.isEmpty()) {
        return Result<int>::Ok(key.defaultValue);
    }
    bool isNumber = false;
    const qlonglong value = text.toLongLong(&isNumber);
    if (!isNumber) {
        return NotPositive(kind, text, " is not a number: \"" + text.toStdString() + "\"");
    }
    // Values above kLargestPacketSetting are refused before narrowing to int. For LAN the message
    // gives the datagram limit as the largest, because CheckPacketSize would refuse anything above
    // that anyway.
    if (value > kLargestPacketSetting) {
        return TooLarge(kind, text, kind == LinkKind::Lan ? kMaxDatagramPayload : kLargestPacketSetting,
            " is too large: " + text.toStdString());
    }
    // A very negative value is raised to the int minimum so the cast cannot wrap it into a
    // positive size. CheckPacketSize then reports it as not positive.
    return CheckPacketSize(
        static_cast<int>(std::max<qlonglong>(value, std::numeric_limits<int>::min())), kind);
}

QString ReadFactoryPassword(const LedConfig& config)
{
    // kDefaultFactoryPassword is the default passed for the read when the key is not set.
    return config.ReadIniString(QStringLiteral("WiFi"), QStringLiteral("FactoryPassword"),
        QString::fromLatin1(kDefaultFactoryPassword));
}

} // namespace kavet::link
