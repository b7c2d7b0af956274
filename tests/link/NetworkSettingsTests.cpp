/*
 * Checks the network settings record in both directions: building the frame that writes settings
 * to a controller, and parsing a discovery reply that carries the same record. Record lays out the
 * bytes: MAC 6, IP, mask and gateway 4 each, 38 reserved, server 4, big-endian port 2, then a name
 * length byte and the name. Sample gives known values so that built and parsed records can be
 * compared byte by byte. MAC and IPv4 text conversion and the discovery request are checked too.
 */
#include "link/NetworkSettings.h"
#include "link/TestBytes.h"

#include <gtest/gtest.h>

namespace kavet::link {
namespace {

using test::Concat;
using test::Hex;
using test::Repeat;
using test::ToHex;

NetworkSettings Sample()
{
    NetworkSettings s;
    s.mac = { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
    s.ip = { 192, 168, 1, 50 };
    s.mask = { 255, 255, 255, 0 };
    s.gateway = { 192, 168, 1, 1 };
    s.server = { 10, 0, 0, 2 };
    s.serverPort = 10002;
    // This two-character name encodes to three bytes, C6 C1 41 below, so the length byte counts
    // encoded bytes, not characters.
    s.name = QStringLiteral("屏A");
    return s;
}

// The record as a controller reports it: fields, 38 reserved bytes, server,
// port, then the name part.
Bytes Record(const Bytes& nameLengthAndName)
{
    // The offsets follow from this layout: 18 bytes of fields and 38 reserved put the server at 56
    // to 59 and the port 27 12 (10002) at 60 to 61. The name length byte therefore sits at 62.
    return Concat({ Hex("00 1A 2B 3C 4D 5E C0 A8 01 32 FF FF FF 00 C0 A8 01 01"), Repeat(0, 38),
        Hex("0A 00 00 02 27 12"), nameLengthAndName });
}

TEST(NetworkSettings, FrameIs71PlusNameBytes)
{
    const auto frame = BuildNetworkSettingsFrame(Sample());
    ASSERT_TRUE(frame) << frame.error();
    // The frame is an 8-byte header followed by the record. That makes 8 + 62 + 1 = 71 bytes
    // before the name, here 74 in all.
    const Bytes expected = Concat({ Hex("AA 55 AA 55 00 00 7F 01"), Record(Hex("03 C6 C1 41")) });
    EXPECT_EQ(ToHex(*frame), ToHex(expected));
    EXPECT_EQ(frame->size(), 71u + 3u);
}

TEST(NetworkSettings, NameOver255BytesIsRefused)
{
    // A single length byte holds at most 255. A name of 256 bytes is refused with 255 in the
    // error, and 255 bytes are accepted.
    NetworkSettings s = Sample();
    s.name = QString(256, QLatin1Char('x'));
    const auto frame = BuildNetworkSettingsFrame(s);
    EXPECT_FALSE(frame);
    EXPECT_NE(frame.error().find("255"), std::string::npos);
    s.name = QString(255, QLatin1Char('x'));
    EXPECT_TRUE(BuildNetworkSettingsFrame(s));
}

TEST(DiscoveryReply, SizeRules)
{
    const Bytes full = Record(Hex("03 C6 C1 41"));
    const Bytes upToPort(full.begin(), full.begin() + 62);

    // 61 bytes stop inside the port and are refused, while 62 bytes, ending at the port, parse
    // with an empty name.
    EXPECT_FALSE(ParseDiscoveryReply(Bytes(full.begin(), full.begin() + 61)));
    EXPECT_FALSE(ParseDiscoveryReply({}));

    const auto noName = ParseDiscoveryReply(upToPort);
    ASSERT_TRUE(noName) << noName.error();
    EXPECT_TRUE(noName->name.isEmpty());
    EXPECT_EQ(noName->serverPort, 10002);

    const auto named = ParseDiscoveryReply(full);
    ASSERT_TRUE(named) << named.error();
    EXPECT_EQ(named->name, QStringLiteral("屏A"));
    EXPECT_EQ(named->mac, Sample().mac);
    EXPECT_EQ(named->ip, Sample().ip);
    EXPECT_EQ(named->mask, Sample().mask);
    EXPECT_EQ(named->gateway, Sample().gateway);
    EXPECT_EQ(named->server, Sample().server);
    EXPECT_TRUE(named->IsWanMode());

    // Extra bytes after the name are ignored; a length beyond the datagram is refused.
    EXPECT_TRUE(ParseDiscoveryReply(Concat({ full, Hex("00 00") })));
    // A length byte of 5 with only 2 name bytes following overruns the reply and is refused, while
    // a length of 0 gives an empty name.
    const auto overrun = ParseDiscoveryReply(Record(Hex("05 41 42")));
    EXPECT_FALSE(overrun);
    EXPECT_FALSE(overrun.error().empty());
    const auto zeroLength = ParseDiscoveryReply(Record(Hex("00")));
    ASSERT_TRUE(zeroLength);
    EXPECT_TRUE(zeroLength->name.isEmpty());
}

TEST(DiscoveryReply, LanModeWhenServerIsZero)
{
    Bytes lan = Record(Hex("00"));
    std::fill(lan.begin() + 56, lan.begin() + 60, 0);
    const auto settings = ParseDiscoveryReply(lan);
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->IsWanMode());
}

TEST(AddressTexts, FormatAndParse)
{
    EXPECT_EQ(FormatMac(Sample().mac), QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(FormatIpv4(Sample().ip), QStringLiteral("192.168.1.50"));

    // Hex digits are accepted in either case and written in upper case with dashes.
    const auto mac = ParseMac("00-1a-2B-3C-4D-5E");
    ASSERT_TRUE(mac) << mac.error();
    EXPECT_EQ(*mac, Sample().mac);
    const auto ip = ParseIpv4("192.168.1.50");
    ASSERT_TRUE(ip) << ip.error();
    EXPECT_EQ(*ip, Sample().ip);

    // These cover a missing or extra part, a part above 255, an empty part, non-digits, trailing
    // whitespace and a four-digit part.
    for (const char* bad :
        { "", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "a.b.c.d", "1.2.3.4 ", "0001.2.3.4" }) {
        EXPECT_FALSE(ParseIpv4(bad)) << bad;
    }
    for (const char* bad : { "", "00-1A-2B", "0G-1A-2B-3C-4D-5E" }) {
        EXPECT_FALSE(ParseMac(bad)) << bad;
    }
}

TEST(Discovery, RequestIsThreeAsciiBytes)
{
    EXPECT_EQ(BuildDiscoveryRequest(), Hex("6B 76 74"));
}

} // namespace
} // namespace kavet::link
