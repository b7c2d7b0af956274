/*
 * Turns the typed link options and a screen's settings into the settings of one serial, LAN, TCP
 * or USB-disk link. ChooseLink checks --timeout-scale first, then picks the link from --link or
 * the screen's communication mode, and refuses options the chosen link does not take. It then
 * calls one builder, which parses the remaining options and reads the packet size from the
 * configuration. Each builder fills ChosenLink only at its end, so callers test the returned
 * refusal text rather than `chosen`; ChooseTcpLink checks the scale and goes straight to the TCP
 * builder.
 */
#include "cli/LinkOptions.h"

#include "cli/CliNames.h"
#include "cli/CliTexts.h"
#include "link/TransferHeader.h"
#include "model/CScreenInfo.h"
#include "system/SystemSetup.h"

#include <QFileInfo>
#include <arpa/inet.h>
#include <cmath>

namespace kavet::cli {

namespace {

const QString kLink = QStringLiteral("--link");
const QString kDevice = QStringLiteral("--device");
const QString kBaud = QStringLiteral("--baud");
const QString kTo = QStringLiteral("--to");
const QString kLocalPort = QStringLiteral("--local-port");
const QString kTimeoutScale = QStringLiteral("--timeout-scale");
const QString kUsbDir = QStringLiteral("--usb-dir");
const QString kCalibrate = QStringLiteral("--calibrate");
const QString kBrightness = QStringLiteral("--brightness");
const QString kSwitch = QStringLiteral("--switch");
const QString kFrequency = QStringLiteral("--frequency");
const QString kSerial = QStringLiteral("serial");
const QString kLan = QStringLiteral("lan");
const QString kUsb = QStringLiteral("usb");

// The communication mode of a screen on a USB disk.
constexpr int kModeUsbDisk = 4;
const QString kTcp = QStringLiteral("tcp");
const QString kPassword = QStringLiteral("--password");
constexpr int kModeWiFi = 5;

// The highest rate a serial line is asked for; the link refuses rates its
// terminal driver cannot set.
constexpr qint64 kMaxBaudRate = 4000000;

// A whole decimal number within [low, high].
std::optional<qint64> ParseNumber(const QString& text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The extra checks refuse a leading plus and any surrounding spaces: with 1..65535, "+80" and
    // " 80" give nothing, "80" gives 80, and "-1" parses but fails the range.
    if (!ok || text.startsWith(u'+') || text.trimmed() != text || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

bool IsIpv4Address(const QString& text)
{
    in_addr address {};
    // The text is narrowed to Latin-1; inet_pton with AF_INET accepts only dotted-decimal
    // addresses, so host names fail.
    return inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1;
}

// A packet size setting the link refuses, in the configured language.
QString PacketSizeRefusal(const link::Result<int>& refused, const CliTexts& texts)
{
    // A refusal that carries a message key is translated; otherwise the link's error text is shown
    // as it is.
    return refused.message() ? texts.Text(*refused.message()) : QString::fromStdString(refused.error());
}

// The screen's mode for messages: "2 (network), para1 1".
QString ModeDescription(const CScreenInfo& screen, const CliNames& names)
{
    // Only the network mode adds para1, because ChooseLink's choice for that mode depends on it.
    QString text = QStringLiteral("%1 (%2)").arg(screen.Mode).arg(names.CommunicationMode(screen.Mode));
    if (screen.Mode == CScreenInfo::kModeNetwork) {
        text += QStringLiteral(", para1 %1").arg(screen.FirstParameter());
    }
    return text;
}

// The first of `options` that is given, as "--name"; nothing when none.
std::optional<QString> GivenOption(std::initializer_list<std::pair<const QString*, QString>> options)
{
    // Options are checked in list order, so when several are given, the first one listed is the
    // one named.
    for (const auto& [given, name] : options) {
        if (!given->isEmpty()) {
            return name;
        }
    }
    return std::nullopt;
}

// The USB disk's options, which the other links do not take.
std::optional<QString> UsbOptionGiven(const LinkOptions& options)
{
    return GivenOption({ { &options.usbDir, kUsbDir }, { &options.calibrate, kCalibrate },
        { &options.brightness, kBrightness }, { &options.timedSwitch, kSwitch },
        { &options.frequency, kFrequency } });
}

std::optional<QString> UsbLink(const LinkOptions& options, const CliTexts& texts, ChosenLink& chosen)
{
    if (const auto given = GivenOption({ { &options.device, kDevice }, { &options.baud, kBaud },
            { &options.to, kTo }, { &options.localPort, kLocalPort },
            { &options.timeoutScale, kTimeoutScale }, { &options.password, kPassword } })) {
        // Any serial, LAN or TCP option refuses the USB disk, and the message names the first one
        // given together with "usb".
        return texts.Text("OptionNotForLink").arg(*given, kUsb);
    }
    if (options.usbDir.isEmpty()) {
        return texts.Text("UsbDirMissing");
    }
    const QFileInfo folder(options.usbDir);
    if (!folder.isDir()) {
        return texts.Text("UsbDirNotAFolder").arg(options.usbDir);
    }
    // `chosen` is reset so that no settings of another link remain; the target shown is the
    // folder's absolute path.
    chosen = {};
    chosen.name = kUsb;
    chosen.usbFolder = folder.absoluteFilePath();
    chosen.target = chosen.usbFolder;
    return std::nullopt;
}

// --timeout-scale: a finite number above 0, 1 when absent.
std::optional<double> TimeoutScale(const LinkOptions& options)
{
    if (options.timeoutScale.isEmpty()) {
        return 1.0;
    }
    bool ok = false;
    const double scale = options.timeoutScale.toDouble(&ok);
    // Non-numeric, infinite, NaN, zero and negative values all give nothing; "0.5" halves every
    // wait and "2" doubles it.
    if (!ok || !std::isfinite(scale) || scale <= 0) {
        return std::nullopt;
    }
    return scale;
}

// "HOST" or "HOST:PORT" with an IPv4 host; `port` keeps its value without
// ":PORT".
bool ParseHostPort(const QString& text, std::string& host, uint16_t& port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    const QString address = colon < 0 ? text : text.left(colon);
    // Without a colon, the caller's port is fed back as the number, so the assignment below leaves
    // it unchanged.
    const auto number = colon < 0 ? std::optional<qint64>(port) : ParseNumber(text.mid(colon + 1), 1, 65535);
    if (!IsIpv4Address(address) || !number) {
        return false;
    }
    // The outputs are written only after both parts are valid, so a refused text leaves host and
    // port as they were.
    host = address.toStdString();
    port = uint16_t(*number);
    return true;
}

std::optional<QString> SerialLink(const CScreenInfo& screen, const LinkOptions& options,
    const LedConfig& config, const CliTexts& texts, double scale, ChosenLink& chosen)
{
    for (const auto& [given, name] : { std::pair { options.to, kTo }, { options.localPort, kLocalPort },
             { options.password, kPassword } }) {
        if (!given.isEmpty()) {
            return texts.Text("OptionNotForLink").arg(name, kSerial);
        }
    }
    // The baud rate defaults to the screen's para2; --baud overrides it within 1..4000000.
    int baud = int(screen.para2);
    if (!options.baud.isEmpty()) {
        const auto rate = ParseNumber(options.baud, 1, kMaxBaudRate);
        if (!rate) {
            return texts.Text("BadBaudRate").arg(options.baud).arg(kMaxBaudRate);
        }
        baud = int(*rate);
    }
    link::SerialLinkSettings settings;
    if (options.device.isEmpty()) {
        // Without --device, the endpoint's first field is empty and the port comes from para1;
        // with --device, ParseSerialEndpoint reads the text together with the chosen baud rate.
        settings.endpoint = { QString(), screen.para1, baud };
    } else {
        const auto endpoint = link::ParseSerialEndpoint(options.device, baud);
        if (!endpoint) {
            return texts.Text("BadDevice").arg(options.device);
        }
        settings.endpoint = *endpoint;
    }
    const auto packetSize = link::ReadPacketSize(config, link::LinkKind::Serial);
    if (!packetSize) {
        return PacketSizeRefusal(packetSize, texts);
    }
    settings.packetSize = *packetSize;
    // The serial and TCP links carry transfer flags from the screen; the LAN builder sets none.
    settings.flags = link::TransferFlags(screen);
    settings.timings = link::SerialTimings {}.Scaled(scale);
    chosen = { settings, kSerial, link::LinkTarget(settings) };
    return std::nullopt;
}

std::optional<QString> LanLink(const LinkOptions& options, const LedConfig& config, const CliTexts& texts,
    double scale, ChosenLink& chosen)
{
    for (const auto& [given, name] :
        { std::pair { options.device, kDevice }, { options.baud, kBaud }, { options.password, kPassword } }) {
        if (!given.isEmpty()) {
            return texts.Text("OptionNotForLink").arg(name, kLan);
        }
    }
    link::LanLinkSettings settings;
    // --to is optional; when it is absent, the endpoint keeps its default target and controller
    // port.
    if (!options.to.isEmpty()
        && !ParseHostPort(options.to, settings.endpoint.target, settings.endpoint.controllerPort)) {
        return texts.Text("BadTarget").arg(options.to);
    }
    if (!options.localPort.isEmpty()) {
        // The local port admits 0, unlike the target port's range of 1..65535.
        const auto port = ParseNumber(options.localPort, 0, 65535);
        if (!port) {
            return texts.Text("BadLocalPort").arg(options.localPort);
        }
        settings.endpoint.localPort = uint16_t(*port);
    }
    const auto packetSize = link::ReadPacketSize(config, link::LinkKind::Lan);
    if (!packetSize) {
        return PacketSizeRefusal(packetSize, texts);
    }
    settings.packetSize = *packetSize;
    settings.timings = link::LanTimings {}.Scaled(scale);
    chosen = { settings, kLan, link::LinkTarget(settings) };
    return std::nullopt;
}

std::optional<QString> TcpLink(const LinkOptions& options, uint8_t flags, const LedConfig& config,
    const CliTexts& texts, double scale, ChosenLink& chosen)
{
    for (const auto& [given, name] : { std::pair { options.device, kDevice }, { options.baud, kBaud },
             { options.localPort, kLocalPort } }) {
        if (!given.isEmpty()) {
            return texts.Text("OptionNotForLink").arg(name, kTcp);
        }
    }
    link::TcpLinkSettings settings;
    if (!options.to.isEmpty() && !ParseHostPort(options.to, settings.endpoint.host, settings.endpoint.port)) {
        return texts.Text("BadTarget").arg(options.to);
    }
    const auto packetSize = link::ReadPacketSize(config, link::LinkKind::Tcp);
    if (!packetSize) {
        // Here the refusal is the link's error text, used as it is.
        return QString::fromStdString(packetSize.error());
    }
    settings.packetSize = *packetSize;
    // The password is passed as typed and may be empty; the factory password setting is read from
    // the configuration.
    settings.password = options.password;
    settings.factoryPassword = link::ReadFactoryPassword(config);
    settings.flags = flags;
    settings.timings = link::TcpTimings {}.Scaled(scale);
    chosen = { settings, kTcp, link::LinkTarget(settings) };
    return std::nullopt;
}

} // namespace

std::optional<QString> ChooseTcpLink(const LinkOptions& options, uint8_t flags, const SystemFiles& files,
    const CliTexts& texts, ChosenLink& chosen)
{
    // The scale is checked before any TCP option, so a bad --timeout-scale is the first thing
    // reported.
    const auto scale = TimeoutScale(options);
    if (!scale) {
        return texts.Text("BadTimeoutScale").arg(options.timeoutScale);
    }
    return TcpLink(options, flags, files.config, texts, *scale, chosen);
}

bool TakeLinkOptions(QStringList& args, LinkOptions& options)
{
    // The && chain stops at the first option that lacks its value, leaving the later options in
    // args.
    return TakeOption(args, kLink, options.link) && TakeOption(args, kDevice, options.device)
        && TakeOption(args, kBaud, options.baud) && TakeOption(args, kTo, options.to)
        && TakeOption(args, kLocalPort, options.localPort)
        && TakeOption(args, kTimeoutScale, options.timeoutScale) && TakeOption(args, kUsbDir, options.usbDir)
        && TakeOption(args, kCalibrate, options.calibrate)
        && TakeOption(args, kBrightness, options.brightness) && TakeOption(args, kSwitch, options.timedSwitch)
        && TakeOption(args, kFrequency, options.frequency) && TakeOption(args, kPassword, options.password);
}

std::vector<OptionHelp> LinkOptionHelp(const CliTexts& texts)
{
    return { { QStringLiteral("--link serial|lan|tcp|usb"), texts.Text("OptionLink") },
        { QStringLiteral("--device PATH|COMn"), texts.Text("OptionDevice") },
        { QStringLiteral("--baud N"), texts.Text("OptionBaud") },
        { QStringLiteral("--to HOST:PORT"), texts.Text("OptionTo") },
        { QStringLiteral("--local-port N"), texts.Text("OptionLocalPort") },
        { QStringLiteral("--timeout-scale F"), texts.Text("OptionTimeoutScale") },
        { QStringLiteral("--password PW"), texts.Text("OptionPassword") },
        { QStringLiteral("--usb-dir DIR"), texts.Text("OptionUsbDir") },
        { QStringLiteral("--calibrate now|+H:M|-H:M|off"), texts.Text("OptionCalibrate") },
        { QStringLiteral("--brightness LEVEL|HH:MM=LEVEL,...|cancel|off"), texts.Text("OptionBrightness") },
        { QStringLiteral("--switch HH:MM-HH:MM[,HH:MM-HH:MM]|cancel"), texts.Text("OptionSwitch") },
        { QStringLiteral("--frequency MHZ"), texts.Text("OptionFrequency") } };
}

bool ChoosesUsbDisk(const CScreenInfo& screen, const LinkOptions& options)
{
    // An explicit --link other than usb wins over mode 4; without --link, only mode 4 chooses the
    // disk.
    return options.link == kUsb || (options.link.isEmpty() && screen.Mode == kModeUsbDisk);
}

std::optional<QString> ChooseLink(const CScreenInfo& screen, const LinkOptions& options,
    const SystemFiles& files, const CliTexts& texts, ChosenLink& chosen)
{
    // The scale is checked even for the USB disk: a bad value reports BadTimeoutScale, while a
    // valid one is then refused as an option the disk does not take.
    const auto scale = TimeoutScale(options);
    if (!scale) {
        return texts.Text("BadTimeoutScale").arg(options.timeoutScale);
    }
    if (ChoosesUsbDisk(screen, options)) {
        return UsbLink(options, texts, chosen);
    }
    QString kind = options.link;
    if (kind.isEmpty()) {
        // In network mode, para1 0 picks the LAN; any other para1 falls through to
        // UnsupportedMode, like any mode not listed here.
        if (screen.Mode == 0 || screen.Mode == 1) {
            kind = kSerial;
        } else if (screen.Mode == CScreenInfo::kModeNetwork && screen.FirstParameter() == 0) {
            kind = kLan;
        } else if (screen.Mode == kModeWiFi) {
            kind = kTcp;
        } else {
            const CliNames names(files, texts);
            return texts.Text("UnsupportedMode").arg(screen.Name, ModeDescription(screen, names));
        }
    }
    // The other links take none of the USB disk's options.
    if (const auto given = UsbOptionGiven(options)) {
        // This check runs for any kind, including an unknown --link name, so USB options are
        // reported before BadLinkName.
        return texts.Text("OptionNotForLink").arg(*given, kind);
    }
    if (kind == kSerial) {
        return SerialLink(screen, options, files.config, texts, *scale, chosen);
    }
    if (kind == kLan) {
        return LanLink(options, files.config, texts, *scale, chosen);
    }
    if (kind == kTcp) {
        return TcpLink(options, link::TransferFlags(screen), files.config, texts, *scale, chosen);
    }
    // This is reached only when --link names none of serial, lan or tcp, since usb has already
    // returned above.
    return texts.Text("BadLinkName").arg(options.link);
}

} // namespace kavet::cli
