#include "wan/EnvelopeStreamDecoder.h"

#include <algorithm>

namespace kavet::wan {

namespace {

// Start bytes plus the length field: what is needed to judge a start.
constexpr size_t kLengthKnownSize = kEnvelopeLengthOffset + 4;

// How many bytes at the end of `tail` could be the beginning of the start
// bytes (02, or 02 AA) and must be kept for the next receive.
size_t PartialStartSuffix(ByteView tail)
{
    const size_t n = tail.size();
    if (n >= 2 && tail[n - 2] == kEnvelopeStart[0] && tail[n - 1] == kEnvelopeStart[1]) {
        return 2;
    }
    if (n >= 1 && tail[n - 1] == kEnvelopeStart[0]) {
        return 1;
    }
    return 0;
}

} // namespace

EnvelopeStreamDecoder::EnvelopeStreamDecoder(size_t maxEnvelopeSize)
    : limit_(std::max(maxEnvelopeSize, kMinOpenableEnvelope))
{
}

std::vector<Bytes> EnvelopeStreamDecoder::Feed(ByteView received)
{
    std::vector<Bytes> out;
    // After Drain the buffer holds less than the limit, so taking at most
    // `limit_` bytes at a time bounds it by twice the limit.
    while (!received.empty()) {
        const size_t take = std::min(received.size(), limit_);
        link::Append(buffer_, received.first(take));
        received = received.subspan(take);
        Drain(out);
    }
    return out;
}

void EnvelopeStreamDecoder::Reset()
{
    buffer_.clear();
}

void EnvelopeStreamDecoder::Drain(std::vector<Bytes>& out)
{
    const ByteView all(buffer_);
    size_t pos = 0;
    while (pos < all.size()) {
        const auto rest = all.subspan(pos);
        const auto found
            = std::search(rest.begin(), rest.end(), kEnvelopeStart.begin(), kEnvelopeStart.end());
        if (found == rest.end()) {
            const size_t keep = PartialStartSuffix(rest);
            discarded_ += rest.size() - keep;
            pos = all.size() - keep;
            break;
        }
        const auto skipped = static_cast<size_t>(found - rest.begin());
        discarded_ += skipped;
        pos += skipped;
        const auto candidate = all.subspan(pos);
        if (candidate.size() < kLengthKnownSize) {
            break;
        }
        const uint32_t length = link::ReadBE32(candidate, kEnvelopeLengthOffset);
        if (length < kMinOpenableEnvelope || length > limit_) {
            ++discarded_;
            ++pos;
            continue;
        }
        if (candidate.size() < length) {
            break;
        }
        const auto envelope = candidate.first(length);
        if (OpenEnvelope(envelope)) {
            out.emplace_back(envelope.begin(), envelope.end());
            pos += length;
        } else {
            ++discarded_;
            ++pos;
        }
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
}

std::vector<Bytes> SplitEnvelopes(ByteView received, EnvelopeStreamDecoder& state)
{
    return state.Feed(received);
}

} // namespace kavet::wan
