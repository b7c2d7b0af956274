// The memory-read-reply validator on arbitrary bytes. The first input byte
// chooses the requested length: odd takes the length the reply size
// implies (so the framing checks are reached), even takes the next two
// bytes as the length. Valid replies must hand back exactly the data bytes.
#include "link/Replies.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavet::link;
    if (size < 3) {
        return 0;
    }
    const ByteView reply(data + 3, size - 3);
    uint32_t requested = static_cast<uint32_t>((data[1] << 8) | data[2]);
    if ((data[0] & 1) != 0 && reply.size() >= kMemoryReadReplyOverhead) {
        requested = static_cast<uint32_t>(reply.size() - kMemoryReadReplyOverhead);
    }
    const auto opened = OpenMemoryReadReply(reply, requested);
    if (!opened) {
        if (opened.error().empty()) {
            std::abort();
        }
        return 0;
    }
    if (opened->size() != requested || !std::equal(opened->begin(), opened->end(), reply.begin() + 11)) {
        std::abort();
    }
    return 0;
}
