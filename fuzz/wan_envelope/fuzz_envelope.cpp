// OpenEnvelope on arbitrary bytes: never reads out of bounds, and whatever
// opens with the usual framing is rebuilt byte for byte from what it
// carries.
#include "wan/Envelope.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavet::wan;
    const ByteView input(data, size);
    const auto opened = OpenEnvelope(input);
    if (!opened) {
        if (opened.error().empty()) {
            std::abort();
        }
        return 0;
    }
    const Envelope& e = *opened;
    if (e.user.size() + e.target.size() + e.payload.size() + kEnvelopeOverhead != size) {
        std::abort();
    }
    if (e.user.empty() && e.target.empty()) {
        return 0; // opens, but the builder refuses an envelope without strings
    }
    const auto rebuilt = BuildEnvelopeFromBytes(e.target, e.user, e.payload, e.command);
    if (!rebuilt) {
        std::abort();
    }
    // The start bytes and 01 00 01 count into the header sum, so the
    // rebuilt envelope can equal the input only where they are the usual
    // ones; the end byte is not summed and is compared normalised.
    const bool usualHeader = std::equal(kEnvelopeStart.begin(), kEnvelopeStart.end(), input.begin())
        && input[7] == 0x01 && input[8] == 0x00 && input[9] == 0x01;
    if (!usualHeader) {
        return 0;
    }
    Bytes expected(input.begin(), input.end());
    expected.back() = kEnvelopeEnd;
    if (*rebuilt != expected) {
        std::abort();
    }
    return 0;
}
