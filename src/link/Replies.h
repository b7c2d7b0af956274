#pragma once

#include "link/Bytes.h"
#include "link/Result.h"

#include <QString>

namespace kavet::link {

// One-byte replies of a controller.
inline constexpr uint8_t kReplyReady = 0x03; // accepts the announced transfer
inline constexpr uint8_t kReplyPacketReceived = 0x80; // LAN link: packet arrived
inline constexpr uint8_t kReplyDone = 0x88; // command carried out / transfer complete

// True when `reply` is exactly the one byte named.
bool IsReadyReply(ByteView reply);
bool IsPacketAcknowledged(ByteView reply);
bool IsDoneReply(ByteView reply);

enum class LoginOutcome {
    Accepted, // A1 / A2: reconnect; the new connection is authorised
    CommandError, // A0: "登录命令错误"
    WrongPassword, // A3: ask the user for the password
    Failed, // anything else
};

// A login reply is read as exactly this many bytes.
inline constexpr size_t kLoginReplySize = 9;

// Classifies a login reply by byte 6 (must be 51) and byte 7. A reply too
// short to hold byte 7 is a failure.
LoginOutcome ClassifyLoginReply(ByteView reply);

// Memory-read reply: A5 00 5A, the echoed address and length, the data,
// 4 bytes not examined, A5 00 A5 00 AC 01 88, 1 byte not examined; exactly
// `requestedLength` + 23 bytes.
inline constexpr size_t kMemoryReadReplyOverhead = 23;
// The data bytes of a valid reply to a read of `requestedLength` bytes, or
// why the reply is invalid.
Result<Bytes> OpenMemoryReadReply(ByteView reply, uint32_t requestedLength);

struct VersionReply {
    uint8_t cardType = 0; // "Num" of the controller card section
    uint8_t major = 0;
    uint8_t minor = 0;
};

// The first 3 bytes of a read-version reply; fails when fewer arrived.
Result<VersionReply> ParseVersionReply(ByteView reply);

// "%s  Version %x.%02x" with the card's name.
QString FormatVersionText(const QString& cardName, const VersionReply& version);

} // namespace kavet::link
