/*
 * Classifies controller replies: the one-byte status answers, the login reply, the framed
 * memory-read reply and the version reply, plus the version text shown to the user. Checks compare
 * exact sizes and fixed byte sequences, and failures return a reason.
 */
#include "link/Replies.h"

#include <algorithm>
#include <array>
#include <string>

namespace kavet::link {

namespace {

bool IsSingleByte(ByteView reply, uint8_t value)
{
    // Size matters: 03 followed by any further byte is not a ready reply.
    return reply.size() == 1 && reply[0] == value;
}

constexpr std::array<uint8_t, 3> kMemoryReplyStart { 0xA5, 0x00, 0x5A };
constexpr std::array<uint8_t, 7> kMemoryReplyClose { 0xA5, 0x00, 0xA5, 0x00, 0xAC, 0x01, 0x88 };
// Start, echoed address and length.
constexpr size_t kMemoryReplyDataOffset = 11;
// Bytes between the data and the closing sequence.
constexpr size_t kMemoryReplyGap = 4;

} // namespace

bool IsReadyReply(ByteView reply)
{
    return IsSingleByte(reply, kReplyReady);
}

bool IsPacketAcknowledged(ByteView reply)
{
    return IsSingleByte(reply, kReplyPacketReceived);
}

bool IsDoneReply(ByteView reply)
{
    return IsSingleByte(reply, kReplyDone);
}

LoginOutcome ClassifyLoginReply(ByteView reply)
{
    // The size check guards the reads of bytes 6 and 7; bytes 0..5 and 8 are not examined.
    if (reply.size() < 8 || reply[6] != 0x51) {
        return LoginOutcome::Failed;
    }
    switch (reply[7]) {
    case 0xA0:
        return LoginOutcome::CommandError;
    case 0xA1:
    case 0xA2:
        return LoginOutcome::Accepted;
    case 0xA3:
        return LoginOutcome::WrongPassword;
    default:
        return LoginOutcome::Failed;
    }
}

Result<Bytes> OpenMemoryReadReply(ByteView reply, uint32_t requestedLength)
{
    // The overhead of 23 is 11 bytes before the data, 4 gap bytes, the 7-byte close and one
    // trailing byte; checking the size first keeps the later comparisons inside the reply.
    const size_t expected = size_t { requestedLength } + kMemoryReadReplyOverhead;
    if (reply.size() != expected) {
        return Result<Bytes>::Fail("memory-read reply has " + std::to_string(reply.size())
            + " bytes, expected " + std::to_string(expected));
    }
    if (!std::equal(kMemoryReplyStart.begin(), kMemoryReplyStart.end(), reply.begin())) {
        return Result<Bytes>::Fail("memory-read reply does not start with A5 00 5A");
    }
    // Example: a 4-byte read gives a 27-byte reply with data at 11..14, the close at 19..25 and
    // byte 26 unexamined.
    const size_t closeAt = kMemoryReplyDataOffset + requestedLength + kMemoryReplyGap;
    if (!std::equal(kMemoryReplyClose.begin(), kMemoryReplyClose.end(), reply.begin() + closeAt)) {
        return Result<Bytes>::Fail("memory-read reply lacks its closing sequence A5 00 A5 00 AC 01 88");
    }
    const auto data = reply.subspan(kMemoryReplyDataOffset, requestedLength);
    return Result<Bytes>::Ok(Bytes(data.begin(), data.end()));
}

Result<VersionReply> ParseVersionReply(ByteView reply)
{
    // Bytes after the third are ignored.
    if (reply.size() < 3) {
        return Result<VersionReply>::Fail("version reply has " + std::to_string(reply.size())
            + " bytes; card type, major and minor expected");
    }
    return Result<VersionReply>::Ok(VersionReply { reply[0], reply[1], reply[2] });
}

// Major prints in hex unpadded, minor in hex padded to two digits: 1 and 0x05 give "Version 1.05".
QString FormatVersionText(const QString& cardName, const VersionReply& version)
{
    // One pass over all three, so a card name holding "%2" stays as it is.
    return QStringLiteral("%1  Version %2.%3")
        .arg(cardName, QString::number(version.major, 16),
            QString::number(version.minor, 16).rightJustified(2, QLatin1Char('0')));
}

} // namespace kavet::link
