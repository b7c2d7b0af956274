#pragma once

#include "wan/Envelope.h"

#include <cstdint>
#include <vector>

namespace kavet::wan {

// Finds the envelopes in a byte stream however its receives cut it: an
// envelope split over several receives is reassembled, several envelopes
// in one receive all come out, and bytes that belong to no envelope are
// skipped. Use one decoder per connection.
//
// Resynchronisation: at each start 02 AA 20 the decoder reads the announced
// length. A length below the smallest openable envelope or above the limit
// given at construction, or a complete envelope that does not open, is
// taken as a false start: its first byte is discarded and the search goes on
// from the next byte, so a real envelope after (or inside) the rejected
// bytes is still found. The envelopes that come out do not depend on how
// the stream was chunked.
//
// The decoder never holds more than twice the limit, whatever is fed.
class EnvelopeStreamDecoder {
public:
    // Controllers send registrations, heartbeats and short replies.
    static constexpr size_t kDefaultLimit = 64 * 1024;

    // `maxEnvelopeSize` is raised to kMinOpenableEnvelope if smaller.
    explicit EnvelopeStreamDecoder(size_t maxEnvelopeSize = kDefaultLimit);

    // Takes the next received bytes; returns the envelopes completed by
    // them, in stream order, each of which opens with OpenEnvelope.
    std::vector<Bytes> Feed(ByteView received);

    // Forgets buffered bytes (for a new connection).
    void Reset();

    size_t MaxEnvelopeSize() const { return limit_; }
    // Bytes kept for an envelope not yet complete.
    size_t BufferedSize() const { return buffer_.size(); }
    // Bytes skipped so far because they belonged to no valid envelope.
    uint64_t DiscardedBytes() const { return discarded_; }

private:
    void Drain(std::vector<Bytes>& out);

    size_t limit_;
    Bytes buffer_;
    uint64_t discarded_ = 0;
};

// The relay client's and WAN server's splitter: feeds one receive to the
// connection's decoder (its reassembly state) and returns the complete
// envelopes.
std::vector<Bytes> SplitEnvelopes(ByteView received, EnvelopeStreamDecoder& state);

} // namespace kavet::wan
