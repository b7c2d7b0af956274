/*
 * Builds and checks the framed envelopes laid out in the header. Building first encodes the two
 * texts, then checks their lengths and the 32-bit total. It then writes the header, strings,
 * header sum, payload, payload sum and end byte in one pass. Opening checks the announced length,
 * the string bounds and both sums before it copies the command, strings and payload out. Both
 * directions use ByteSum, so the sums of a built envelope match what OpenEnvelope recomputes.
 */
#include "wan/Envelope.h"

#include "link/ControllerText.h"

#include <limits>
#include <numeric>
#include <string>

namespace kavet::wan {

namespace {

// Bytes before the user string: start, length, 01 00 01, command, U, T.
constexpr size_t kStringsOffset = 13;

} // namespace

// Wrapping of the unsigned accumulator leaves the low 8 bits unchanged: bytes FF and 02 sum to
// 0x101 and give 01.
uint8_t ByteSum(ByteView bytes)
{
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

Result<Bytes> BuildEnvelopeFromBytes(ByteView target, ByteView user, ByteView payload, uint8_t command)
{
    if (target.empty() && user.empty()) {
        return Result<Bytes>::Fail("an envelope needs a user or a target");
    }
    if (target.size() > link::kMaxTextBytes || user.size() > link::kMaxTextBytes) {
        return Result<Bytes>::Fail("envelope user and target are limited to 255 bytes each");
    }
    // The total is summed in 64 bits so the check cannot overflow. For a 5-byte user, no target
    // and a 10-byte payload, the total is 16+5+0+10 = 31.
    const uint64_t total = uint64_t { kEnvelopeOverhead } + user.size() + target.size() + payload.size();
    if (total > std::numeric_limits<uint32_t>::max()) {
        return Result<Bytes>::Fail(
            "envelope of " + std::to_string(total) + " bytes exceeds its length field");
    }
    Bytes out(kEnvelopeStart.begin(), kEnvelopeStart.end());
    out.reserve(static_cast<size_t>(total));
    // The length field follows the three start bytes, at kEnvelopeLengthOffset, and counts the
    // whole envelope including start and end bytes.
    link::AppendBE32(out, static_cast<uint32_t>(total));
    out.insert(out.end(), { 0x01, 0x00, 0x01, command });
    out.push_back(static_cast<uint8_t>(user.size()));
    out.push_back(static_cast<uint8_t>(target.size()));
    link::Append(out, user);
    link::Append(out, target);
    // The header sum covers everything appended so far, start bytes and length included, so it
    // must be pushed before the payload is appended.
    out.push_back(ByteSum(out));
    link::Append(out, payload);
    out.push_back(ByteSum(payload));
    out.push_back(kEnvelopeEnd);
    return Result<Bytes>::Ok(std::move(out));
}

Result<Bytes> BuildEnvelope(const QString& target, const QString& user, ByteView payload, uint8_t command)
{
    const auto targetBytes = link::EncodeControllerText(target, "envelope target");
    if (!targetBytes) {
        // An encoding failure is passed on unchanged, with its reason, and nothing is built.
        return targetBytes;
    }
    const auto userBytes = link::EncodeControllerText(user, "envelope user");
    if (!userBytes) {
        return userBytes;
    }
    return BuildEnvelopeFromBytes(*targetBytes, *userBytes, payload, command);
}

Result<Envelope> OpenEnvelope(ByteView bytes)
{
    const size_t size = bytes.size();
    if (size < kMinOpenableEnvelope) {
        return Result<Envelope>::Fail("envelope of " + std::to_string(size) + " bytes is too short");
    }
    const uint32_t announced = link::ReadBE32(bytes, kEnvelopeLengthOffset);
    if (announced != size) {
        return Result<Envelope>::Fail(
            "envelope announces " + std::to_string(announced) + " bytes but has " + std::to_string(size));
    }
    // Bytes 11 and 12 are the U and T counts. Each is at most 255, so the sum below cannot
    // overflow.
    const size_t userSize = bytes[11];
    const size_t targetSize = bytes[12];
    // This check keeps the header-sum index and the payload span inside the buffer before either
    // is read.
    if (userSize + targetSize + kEnvelopeOverhead > size) {
        return Result<Envelope>::Fail("envelope strings run past its end");
    }
    const size_t headerSumAt = kStringsOffset + userSize + targetSize;
    if (bytes[headerSumAt] != ByteSum(bytes.first(headerSumAt))) {
        return Result<Envelope>::Fail("envelope header sum is wrong");
    }
    // Payload length is the size minus the strings and the overhead. With size 31 and a 5-byte
    // user, the header sum is at 18 and the payload is 10 bytes from 19. That puts the payload sum
    // at 29 and the end byte at 30.
    const auto payload = bytes.subspan(headerSumAt + 1, size - userSize - targetSize - kEnvelopeOverhead);
    // The payload sum is the second-to-last byte. The last byte is not compared with kEnvelopeEnd.
    if (bytes[size - 2] != ByteSum(payload)) {
        return Result<Envelope>::Fail("envelope payload sum is wrong");
    }
    Envelope envelope;
    envelope.command = bytes[kEnvelopeCommandOffset];
    const auto user = bytes.subspan(kStringsOffset, userSize);
    const auto target = bytes.subspan(kStringsOffset + userSize, targetSize);
    envelope.user.assign(user.begin(), user.end());
    envelope.target.assign(target.begin(), target.end());
    envelope.payload.assign(payload.begin(), payload.end());
    return Result<Envelope>::Ok(std::move(envelope));
}

} // namespace kavet::wan
