// The discovery reply parser on arbitrary datagrams. Whatever it accepts is
// written back as a network settings frame, whose record must parse to the
// same settings.
#include "link/NetworkSettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavet::link;
    const auto parsed = ParseDiscoveryReply(ByteView(data, size));
    if (!parsed) {
        if (parsed.error().empty()) {
            std::abort();
        }
        return 0;
    }
    const auto frame = BuildNetworkSettingsFrame(*parsed);
    if (!frame) {
        return 0; // a decoded name the code page cannot write back
    }
    const size_t recordStart = 8;
    const auto again = ParseDiscoveryReply(ByteView(*frame).subspan(recordStart));
    if (!again || again->mac != parsed->mac || again->ip != parsed->ip || again->mask != parsed->mask
        || again->gateway != parsed->gateway || again->server != parsed->server
        || again->serverPort != parsed->serverPort || again->name != parsed->name) {
        std::abort();
    }
    return 0;
}
