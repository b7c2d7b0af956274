/*
 * Checks the classifiers and parsers applied to controller replies: the one-byte ready,
 * acknowledge and done replies, the login reply, the framing around memory-read data, and the
 * version reply and its display text.
 */
#include "link/Replies.h"
#include "link/TestBytes.h"

#include <gtest/gtest.h>

namespace kavet::link {
namespace {

using test::Concat;
using test::Hex;

TEST(OneByteReplies, MatchOnlyTheExactSingleByte)
{
    // Ready is 03, acknowledge 80 and done 88. Each matches only a reply of exactly that one byte,
    // so 88 88 and an empty reply both fail.
    const Bytes ready { 0x03 };
    const Bytes ack { 0x80 };
    const Bytes done { 0x88 };
    const Bytes doubled { 0x88, 0x88 };
    EXPECT_TRUE(IsReadyReply(ready));
    EXPECT_TRUE(IsPacketAcknowledged(ack));
    EXPECT_TRUE(IsDoneReply(done));
    // A controller that answers the start header with 88 instead of 03 is not ready.
    EXPECT_FALSE(IsReadyReply(done));
    EXPECT_FALSE(IsDoneReply(ack));
    EXPECT_FALSE(IsDoneReply(doubled));
    EXPECT_FALSE(IsReadyReply({}));
}

TEST(LoginReply, Classification)
{
    // Byte 6 must be 51 and byte 7 holds the result: A0 is a command error, A1 and A2 accept, A3
    // means a wrong password, and other codes fail. A wrong byte 6, a 7-byte reply and an empty
    // reply also fail.
    const std::pair<const char*, LoginOutcome> cases[] = {
        { "00 00 00 00 00 00 51 A0 00", LoginOutcome::CommandError },
        { "00 00 00 00 00 00 51 A1 00", LoginOutcome::Accepted },
        { "00 00 00 00 00 00 51 A2 00", LoginOutcome::Accepted },
        { "00 00 00 00 00 00 51 A3 00", LoginOutcome::WrongPassword },
        { "00 00 00 00 00 00 51 A4 00", LoginOutcome::Failed },
        { "00 00 00 00 00 00 50 A1 00", LoginOutcome::Failed },
        { "00 00 00 00 00 00 51", LoginOutcome::Failed },
        { "", LoginOutcome::Failed },
    };
    for (const auto& [reply, outcome] : cases) {
        EXPECT_EQ(ClassifyLoginReply(Hex(reply)), outcome) << reply;
    }
}

Bytes MemoryReply(const Bytes& data)
{
    // The data sits between an 11-byte header and a 12-byte tail, 23 fixed bytes in all, so a
    // reply for 4 requested bytes is 27 bytes long.
    return Concat(
        { Hex("A5 00 5A 00 00 00 21 00 00 00 04"), data, Hex("11 22 33 44 A5 00 A5 00 AC 01 88 99") });
}

TEST(MemoryReadReply, ValidReplyGivesItsData)
{
    const Bytes data = Hex("00 01 02 03");
    const auto opened = OpenMemoryReadReply(MemoryReply(data), 4);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(*opened, data);

    // Zero requested bytes with no data between header and tail is accepted and gives empty data.
    const auto empty = OpenMemoryReadReply(MemoryReply({}), 0);
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_TRUE(empty->empty());
}

TEST(MemoryReadReply, InvalidReplies)
{
    const Bytes good = MemoryReply(Hex("DE AD BE EF"));
    // badStart alters the third byte, 5A, and badClose alters the second-to-last byte, 88.
    auto badStart = good;
    badStart[2] = 0x5B;
    auto badClose = good;
    badClose[good.size() - 2] = 0x03;
    const struct {
        const char* name;
        Bytes reply;
        uint32_t requested;
    } cases[] = {
        { "shorter than 23 bytes", Bytes(good.begin(), good.begin() + 22), 0 },
        { "one byte short", Bytes(good.begin(), good.end() - 1), 4 },
        { "longer than requested", good, 3 },
        { "wrong start", badStart, 4 },
        { "wrong closing sequence", badClose, 4 },
        { "empty", {}, 0 },
    };
    for (const auto& c : cases) {
        const auto opened = OpenMemoryReadReply(c.reply, c.requested);
        EXPECT_FALSE(opened) << c.name;
        EXPECT_FALSE(opened.error().empty()) << c.name;
    }
}

TEST(VersionReply, ParsedAndShown)
{
    // A version reply is three bytes: card type, then major and minor. Both are shown as hex, so
    // 01 05 becomes 1.05 and 1A BC becomes 1a.bc, and a 2-byte reply is refused.
    const auto version = ParseVersionReply(Hex("05 01 05"));
    ASSERT_TRUE(version) << version.error();
    EXPECT_EQ(version->cardType, 5);
    EXPECT_EQ(FormatVersionText(QStringLiteral("KV-C4"), *version), QStringLiteral("KV-C4  Version 1.05"));
    // A % in the model name is copied as is, not taken as a placeholder.
    EXPECT_EQ(FormatVersionText(QStringLiteral("100%2"), { 0, 0x1A, 0xBC }),
        QStringLiteral("100%2  Version 1a.bc"));
    EXPECT_FALSE(ParseVersionReply(Hex("05 01")));
}

} // namespace
} // namespace kavet::link
