#pragma once

#include "link/Bytes.h"
#include "link/Result.h"

#include <QString>
#include <array>
#include <string_view>

namespace kavet::link {

using MacAddress = std::array<uint8_t, 6>;
using Ipv4Address = std::array<uint8_t, 4>; // first octet first

// A controller's network settings, as a discovery reply reports them and
// the 7F frame sets them. A server address of 0.0.0.0 means LAN mode.
struct NetworkSettings {
    MacAddress mac {};
    Ipv4Address ip {};
    Ipv4Address mask {};
    Ipv4Address gateway {};
    Ipv4Address server {};
    uint16_t serverPort = 0;
    QString name;

    bool IsWanMode() const { return server != Ipv4Address {}; }
};

// Record layout: MAC, IP, mask, gateway, 38 reserved bytes, server address,
// server port (big-endian), name length L, L name bytes.
inline constexpr size_t kRecordNameLengthOffset = 62;
inline constexpr size_t kRecordFixedSize = 63;
// Discovery replies of this size or less are ignored; the name is read only
// from longer ones.
inline constexpr size_t kDiscoveryReplyMinimum = 61;

// The discovery request: "kvt", no marker.
Bytes BuildDiscoveryRequest();

// Set network settings: marker, 00 00, 7F, 01, the record; 71 + L bytes,
// no terminator. Fails when the name cannot be encoded or exceeds 255 bytes.
Result<Bytes> BuildNetworkSettingsFrame(const NetworkSettings& settings);

// Reads a discovery reply datagram. Fails on 61 bytes or fewer; exactly 62
// bytes give settings without a name; a name length that runs past the
// datagram is refused rather than read beyond it.
Result<NetworkSettings> ParseDiscoveryReply(ByteView datagram);

// "%d.%d.%d.%d"
QString FormatIpv4(const Ipv4Address& address);
// Six "%.2X" groups joined with "-".
QString FormatMac(const MacAddress& mac);
// Four decimal numbers 0..255 separated by ".".
Result<Ipv4Address> ParseIpv4(std::string_view text);
// Two hexadecimal digits at text positions 0, 3, 6, 9, 12, 15.
Result<MacAddress> ParseMac(std::string_view text);

} // namespace kavet::link
