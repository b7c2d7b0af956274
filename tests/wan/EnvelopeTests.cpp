/*
 * Tests BuildEnvelope and OpenEnvelope. An envelope is 02 AA 20, a four-byte length of the whole
 * envelope, 01 00 01, the command, the user and target lengths, both strings and a header sum. The
 * payload then follows with its own sum and a final 04. Building refuses an empty target and
 * strings over 255 bytes, and opening rejects any envelope whose bytes, length or sums do not
 * agree.
 */
#include "link/TestBytes.h"
#include "wan/Envelope.h"

#include <gtest/gtest.h>

namespace kavet::wan {
namespace {

using test::Hex;
using test::ToHex;

Bytes Built(const QString& target, const QString& user, const Bytes& payload, uint8_t command)
{
    const auto built = BuildEnvelope(target, user, payload, command);
    if (!built) {
        ADD_FAILURE() << built.error();
        return {};
    }
    return built.value();
}

TEST(Envelope, HeartbeatAcknowledgementBytes)
{
    // The 18 bytes give length 0x12; the header sum is the low byte of the sum of the 15 bytes
    // before it, 0x17D, giving 7D.
    EXPECT_EQ(ToHex(Built(QStringLiteral("AB"), QString(), {}, 0x18)),
        "02 AA 20 00 00 00 12 01 00 01 18 00 02 41 42 7D 00 04");
}

TEST(Envelope, UserTargetAndPayloadLayout)
{
    // User "u", target "SN1", a 00 payload: header sum over 16 bytes, payload sum 00.
    const Bytes envelope = Built(QStringLiteral("SN1"), QStringLiteral("u"), { 0x00 }, 0x18);
    // The length 0x15 is 21, the byte count here; after the user 75 and target 53 4E 31 come the
    // header sum 46, the payload 00 and its sum 00.
    EXPECT_EQ(ToHex(envelope), "02 AA 20 00 00 00 15 01 00 01 18 01 03 75 53 4E 31 46 00 00 04");

    const auto opened = OpenEnvelope(envelope);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->command, 0x18);
    EXPECT_EQ(opened->user, Hex("75"));
    EXPECT_EQ(opened->target, Hex("53 4E 31"));
    EXPECT_EQ(opened->payload, Hex("00"));
}

TEST(Envelope, CommandFramePayloadRoundTrips)
{
    const Bytes frame = Hex("AA 55 AA 55 00 00 07 1E 2D 0D 0D 0C 07 1A 04");
    const auto opened = OpenEnvelope(Built(QStringLiteral("KV2026000117"), QString(), frame, 0x10));
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->payload, frame);
    EXPECT_EQ(opened->command, 0x10);
}

TEST(Envelope, SeventeenBytesBuildButDoNotOpen)
{
    const Bytes envelope = Built(QStringLiteral("A"), QString(), {}, 0x02);
    // Target A with no payload gives 16 fixed bytes plus one, 17 in all, which builds but does not
    // open.
    ASSERT_EQ(envelope.size(), 17u);
    EXPECT_FALSE(OpenEnvelope(envelope));
}

TEST(Envelope, InvalidWhenAlteredOrCut)
{
    const Bytes good = Built(QStringLiteral("SN1"), QString(), Hex("AA 55 AA 55 00 00 08 04"), 0x10);
    ASSERT_TRUE(OpenEnvelope(good));

    auto payloadChanged = good;
    // In this layout bytes 0 to 12 are fixed, 13 to 15 are the target and 16 is the header sum, so
    // byte 20 is the fourth payload byte.
    payloadChanged[20] ^= 0x01;
    auto headerChanged = good;
    headerChanged[14] = 'X';
    auto lengthOneMore = good;
    // Byte 6 is the low byte of the length field.
    lengthOneMore[6] += 1;
    auto stringsTooLong = good;
    // Byte 12 is the target length; 0xF0 points the strings far past the end of the envelope.
    stringsTooLong[12] = 0xF0;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "changed payload byte", payloadChanged },
        { "changed target byte", headerChanged },
        { "length field one more than received", lengthOneMore },
        { "last byte missing", Bytes(good.begin(), good.end() - 1) },
        { "strings run past the end", stringsTooLong },
        { "empty", {} },
    };
    for (const auto& c : cases) {
        const auto opened = OpenEnvelope(c.bytes);
        EXPECT_FALSE(opened) << c.name;
        // Every rejection also gives a non-empty reason.
        EXPECT_FALSE(opened.error().empty()) << c.name;
    }
}

TEST(Envelope, BuildRefusals)
{
    EXPECT_FALSE(BuildEnvelope(QString(), QString(), Hex("00"), 0x18));
    const auto longTarget = BuildEnvelope(QString(256, QLatin1Char('t')), QString(), {}, 0x18);
    ASSERT_FALSE(longTarget);
    // The refusal message names the 255-byte limit.
    EXPECT_NE(longTarget.error().find("255"), std::string::npos) << longTarget.error();
    EXPECT_FALSE(BuildEnvelope(QStringLiteral("SN"), QString(256, QLatin1Char('u')), {}, 0x18));

    const auto longest
        = BuildEnvelope(QString(255, QLatin1Char('t')), QString(255, QLatin1Char('u')), {}, 0x10);
    ASSERT_TRUE(longest) << longest.error();
    // Both strings at 255 bytes plus the 16 fixed bytes make 526 bytes, and the result still
    // opens.
    EXPECT_EQ(longest->size(), 255u + 255u + 16u);
    EXPECT_TRUE(OpenEnvelope(*longest));
}

} // namespace
} // namespace kavet::wan
