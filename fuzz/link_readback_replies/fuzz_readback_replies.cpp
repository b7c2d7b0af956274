// The read-back memory reads on whatever a controller answers: the input is
// the byte stream the controller sends, taken by the byte counts the reader
// asks for; where it runs out the controller is silent. The reads must
// succeed exactly with the stored length the header gives (never above
// 8 MiB), and a failure must leave the result empty and carry a message.
#include "link/MemoryReadPlan.h"
#include "link/ReadBack.h"

#include <cstdlib>

namespace {

using namespace kavet::link;

class ScriptedStream : public Transport {
public:
    explicit ScriptedStream(ByteView script)
        : script_(script)
    {
    }
    LinkOutcome Write(ByteView, Millis) override { return LinkOutcome::Success(); }
    LinkOutcome Drain(Millis) override { return LinkOutcome::Success(); }
    LinkOutcome Read(size_t count, Millis, Bytes& reply) override
    {
        const size_t take = std::min(count, script_.size() - at_);
        reply.assign(script_.begin() + static_cast<ptrdiff_t>(at_),
            script_.begin() + static_cast<ptrdiff_t>(at_ + take));
        at_ += take;
        if (take != count) {
            return LinkFailure(LinkError::Timeout, "silent", keys::kNoAnswer);
        }
        return LinkOutcome::Success();
    }
    void Close() override { }

private:
    ByteView script_;
    size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptedStream stream(ByteView(data, size));
    Bytes stored;
    const LinkOutcome outcome = ReadStoredScreenData(stream, TcpTimings {}, stored);
    if (!outcome) {
        if (!stored.empty() || !outcome.message || outcome.reason.empty()) {
            std::abort();
        }
        return 0;
    }
    if (stored.size() < kStoredHeaderSize || stored.size() > kMaxStoredLength
        || ReadBE32(stored, 2) != stored.size()) {
        std::abort();
    }
    return 0;
}
