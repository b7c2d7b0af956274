#pragma once

#include "link/Bytes.h"
#include "link/Result.h"

#include <QString>
#include <array>

namespace kavet::wan {

using link::Bytes;
using link::ByteView;
template<typename T> using Result = link::Result<T>;

// An envelope carries a command value and an opaque payload (often a
// controller command frame) between the PC and a WAN controller or the
// relay service:
//   02 AA 20, total length (BE32), 01 00 01, command, U, T, user, target,
//   header sum, payload, payload sum, 04
// The sums are the low 8 bits of the byte sums of everything before the
// header sum and of the payload.
inline constexpr std::array<uint8_t, 3> kEnvelopeStart { 0x02, 0xAA, 0x20 };
inline constexpr uint8_t kEnvelopeEnd = 0x04;
// Bytes besides the two strings and the payload.
inline constexpr size_t kEnvelopeOverhead = 16;
// Offsets of the length field and the command value.
inline constexpr size_t kEnvelopeLengthOffset = 3;
inline constexpr size_t kEnvelopeCommandOffset = 10;
// Opening takes only envelopes longer than 17 bytes, so one with a single
// one-byte string and no payload can be built but not opened.
inline constexpr size_t kMinOpenableEnvelope = 18;

// What an envelope that opened carries.
struct Envelope {
    uint8_t command = 0;
    Bytes user;
    Bytes target;
    Bytes payload;
};

// Builds an envelope; the texts are converted to the configured 8-bit code
// page. Fails, building nothing, when both texts are empty, when a text
// cannot be encoded or exceeds 255 bytes, or when the whole would not fit
// its 32-bit length field.
Result<Bytes> BuildEnvelope(const QString& target, const QString& user, ByteView payload, uint8_t command);
// The same with texts already in 8-bit form.
Result<Bytes> BuildEnvelopeFromBytes(ByteView target, ByteView user, ByteView payload, uint8_t command);

// Validates one received envelope: more than 17 bytes, its length field
// equal to that size, strings inside it, both sums right. The start bytes,
// bytes 7..9 and the end byte are not examined.
Result<Envelope> OpenEnvelope(ByteView bytes);

// Low 8 bits of the byte sum.
uint8_t ByteSum(ByteView bytes);

} // namespace kavet::wan
