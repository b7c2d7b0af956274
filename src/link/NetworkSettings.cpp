/*
 * Encodes and decodes the controller's network record: the discovery request and its reply, the
 * frame that sets the settings, and text forms of IPv4 and MAC addresses. The frame builder and
 * the reply parser share one byte layout, and every parse failure comes back as a Result with a
 * reason.
 */
#include "link/NetworkSettings.h"

#include "link/CommandFrame.h"
#include "link/ControllerText.h"
#include "model/HexDigit.h"
#include "model/TextCodec.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <string>

namespace kavet::link {

namespace {

// Layout of the record: MAC 0..5, IP 6..9, mask 10..13, gateway 14..17, reserved 18..55, server
// 56..59, port 60..61, so the 38 reserved bytes put the server at 56.
constexpr size_t kReservedSize = 38;
constexpr size_t kServerOffset = 56;
constexpr size_t kPortOffset = 60;

template<size_t N> void AppendArray(Bytes& out, const std::array<uint8_t, N>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Copies N bytes from `at` without a bounds check; callers must first make sure the view holds at
// least at + N bytes.
template<size_t N> std::array<uint8_t, N> ReadArray(ByteView bytes, size_t at)
{
    std::array<uint8_t, N> out {};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
    return out;
}

// "\"<text>\" is not <what>". Appended piece by piece: the same text made
// with operator+ on a temporary trips GCC's -Wrestrict at -O3.
template<class T> Result<T> NotA(std::string_view text, std::string_view what)
{
    std::string reason;
    // The ten extra bytes hold the opening quote and the nine characters of "\" is not ".
    reason.reserve(text.size() + what.size() + 10);
    reason.append(1, '"').append(text).append("\" is not ").append(what);
    return Result<T>::Fail(std::move(reason));
}

} // namespace

Bytes BuildDiscoveryRequest()
{
    return { 'k', 'v', 't' };
}

Result<Bytes> BuildNetworkSettingsFrame(const NetworkSettings& settings)
{
    auto name = EncodeControllerText(settings.name, "controller name");
    if (!name) {
        return name;
    }
    Bytes frame = FrameHeader(CommandCode::NetworkSettings);
    // The 01 byte sits between the command header and the record; the record after it is 63 + L
    // bytes for a name of L bytes.
    frame.push_back(0x01);
    AppendArray(frame, settings.mac);
    AppendArray(frame, settings.ip);
    AppendArray(frame, settings.mask);
    AppendArray(frame, settings.gateway);
    frame.insert(frame.end(), kReservedSize, 0x00);
    AppendArray(frame, settings.server);
    AppendBE16(frame, settings.serverPort);
    frame.push_back(static_cast<uint8_t>(name->size()));
    Append(frame, *name);
    return Result<Bytes>::Ok(std::move(frame));
}

Result<NetworkSettings> ParseDiscoveryReply(ByteView datagram)
{
    // A reply must have at least 62 bytes, enough for every fixed field up to the port at 60..61,
    // before any ReadArray touches it.
    if (datagram.size() <= kDiscoveryReplyMinimum) {
        return Result<NetworkSettings>::Fail("discovery reply of " + std::to_string(datagram.size())
            + " bytes is too short; more than 61 expected");
    }
    NetworkSettings settings;
    settings.mac = ReadArray<6>(datagram, 0);
    settings.ip = ReadArray<4>(datagram, 6);
    settings.mask = ReadArray<4>(datagram, 10);
    settings.gateway = ReadArray<4>(datagram, 14);
    settings.server = ReadArray<4>(datagram, kServerOffset);
    settings.serverPort = ReadBE16(datagram, kPortOffset);
    // The name length byte at 62 exists only from 63 bytes on. Example: a 70-byte reply has 7 name
    // bytes available, so a length byte of 8 fails and 7 reads bytes 63..69.
    if (datagram.size() > kRecordNameLengthOffset) {
        const size_t length = datagram[kRecordNameLengthOffset];
        const size_t available = datagram.size() - kRecordFixedSize;
        if (length > available) {
            return Result<NetworkSettings>::Fail("discovery reply names " + std::to_string(length)
                + " name bytes but carries only " + std::to_string(available));
        }
        const auto name = datagram.subspan(kRecordFixedSize, length);
        // Bytes after the named length are ignored.
        settings.name = TextCodec::FromAnsi(
            QByteArrayView(reinterpret_cast<const char*>(name.data()), static_cast<qsizetype>(name.size())));
    }
    return Result<NetworkSettings>::Ok(std::move(settings));
}

QString FormatIpv4(const Ipv4Address& address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(address[0]), QString::number(address[1]), QString::number(address[2]),
            QString::number(address[3]));
}

QString FormatMac(const MacAddress& mac)
{
    QStringList groups;
    for (uint8_t byte : mac) {
        // Each byte becomes two upper-case hex digits with a leading zero where needed: 0A 1B 2C
        // 3D 4E 5F gives "0A-1B-2C-3D-4E-5F".
        groups << QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return groups.join(QLatin1Char('-'));
}

Result<Ipv4Address> ParseIpv4(std::string_view text)
{
    Ipv4Address address {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < address.size(); ++i) {
        if (i > 0) {
            if (at == end || *at != '.') {
                return NotA<Ipv4Address>(text, "an IPv4 address");
            }
            ++at;
        }
        unsigned value = 0;
        // from_chars accepts no sign or blank and fails on an empty octet; the three-digit cap
        // refuses "0001" while "010" reads as 10.
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc {} || next - at > 3 || value > 255) {
            return NotA<Ipv4Address>(text, "an IPv4 address");
        }
        address[i] = static_cast<uint8_t>(value);
        at = next;
    }
    // Anything after the fourth octet, such as "1.2.3.4.5" or a trailing blank, fails.
    if (at != end) {
        return NotA<Ipv4Address>(text, "an IPv4 address");
    }
    return Result<Ipv4Address>::Ok(address);
}

Result<MacAddress> ParseMac(std::string_view text)
{
    MacAddress mac {};
    // The last group's second digit is at index 16, so 17 characters are the fewest that can be
    // read; only the digit positions are examined.
    if (text.size() < 17) {
        return NotA<MacAddress>(text, "a MAC address");
    }
    for (size_t i = 0; i < mac.size(); ++i) {
        const int high = HexDigitValue(static_cast<unsigned char>(text[3 * i]));
        const int low = HexDigitValue(static_cast<unsigned char>(text[3 * i + 1]));
        if (high < 0 || low < 0) {
            return NotA<MacAddress>(text, "a MAC address");
        }
        mac[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return Result<MacAddress>::Ok(mac);
}

} // namespace kavet::link
