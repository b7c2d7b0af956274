// OpenEnvelope on arbitrary bytes: never reads out of bounds, and whatever
// opens is rebuilt byte for byte from what it carries (apart from the bytes
// opening does not examine).
#include "wan/Envelope.h"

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
    Bytes expected(input.begin(), input.end());
    std::copy(kEnvelopeStart.begin(), kEnvelopeStart.end(), expected.begin());
    expected[7] = 0x01;
    expected[8] = 0x00;
    expected[9] = 0x01;
    expected.back() = kEnvelopeEnd;
    if (*rebuilt != expected) {
        std::abort();
    }
    return 0;
}
