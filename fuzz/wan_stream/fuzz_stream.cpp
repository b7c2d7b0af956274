// The envelope stream decoder must give the same envelopes however the
// stream is cut into receives. The first four input bytes seed the chunk
// sizes; the rest is the stream. It is decoded once in one piece and again
// in pseudo-random pieces, with a small limit and with the default one; any
// difference, an envelope that does not open, or a buffer above its bound
// aborts.
#include "wan/EnvelopeStreamDecoder.h"

#include <cstdlib>

namespace {

using namespace kavet::wan;

// xorshift32: deterministic chunk sizes from the seed.
uint32_t Next(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CompareChunkings(ByteView stream, uint32_t seed, size_t limit)
{
    EnvelopeStreamDecoder whole(limit);
    const std::vector<Bytes> expected = whole.Feed(stream);
    Check(whole.BufferedSize() <= 2 * whole.MaxEnvelopeSize());

    EnvelopeStreamDecoder pieces(limit);
    std::vector<Bytes> got;
    uint32_t state = seed | 1;
    while (!stream.empty()) {
        const uint32_t r = Next(state);
        // Mostly small pieces, sometimes a large one.
        const size_t want = (r & 0x80) ? (r >> 8) % 4096 + 1 : (r >> 8) % 24 + 1;
        const size_t n = std::min(want, stream.size());
        for (auto& envelope : pieces.Feed(stream.first(n))) {
            got.push_back(std::move(envelope));
        }
        Check(pieces.BufferedSize() <= 2 * pieces.MaxEnvelopeSize());
        stream = stream.subspan(n);
    }
    Check(got == expected);
    Check(pieces.BufferedSize() == whole.BufferedSize());
    Check(pieces.DiscardedBytes() == whole.DiscardedBytes());
    for (const Bytes& envelope : expected) {
        Check(envelope.size() <= whole.MaxEnvelopeSize());
        Check(static_cast<bool>(OpenEnvelope(envelope)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) {
        return 0;
    }
    const uint32_t seed = (uint32_t { data[0] } << 24) | (uint32_t { data[1] } << 16)
        | (uint32_t { data[2] } << 8) | uint32_t { data[3] };
    const ByteView stream(data + 4, size - 4);
    CompareChunkings(stream, seed, 64);
    CompareChunkings(stream, seed, EnvelopeStreamDecoder::kDefaultLimit);
    return 0;
}
