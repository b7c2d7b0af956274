// The upload engine reading whatever a controller answers. Byte 0 picks
// the link's shape (bit 0: datagrams as on the LAN, else a byte stream as
// on the serial line) and the packet count (bits 1..3, 1..8 packets of 16
// bytes). The rest is what the controller sends: on a stream the bytes in
// order; as datagrams a length byte before each datagram. The upload
// must succeed exactly when the answers are ready 03, one 80 per packet but
// the last (datagrams only) and done 88, and progress must only rise.
#include "link/ControllerLink.h"
#include "link/Replies.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace kavet::link;

class ScriptedTransport : public Transport {
public:
    ScriptedTransport(ByteView script, bool datagrams)
        : script_(script)
        , datagrams_(datagrams)
    {
    }
    LinkOutcome Write(ByteView, Millis) override { return LinkOutcome::Success(); }
    LinkOutcome Drain(Millis) override { return LinkOutcome::Success(); }
    LinkOutcome Read(size_t count, Millis, Bytes& reply) override
    {
        size_t take = count;
        if (datagrams_) {
            if (at_ >= script_.size()) {
                return LinkOutcome::Failure(LinkError::Timeout, "silent");
            }
            take = script_[at_++];
        }
        if (script_.size() - at_ < take) {
            at_ = script_.size();
            return LinkOutcome::Failure(LinkError::Timeout, "silent");
        }
        reply.assign(script_.begin() + static_cast<ptrdiff_t>(at_),
            script_.begin() + static_cast<ptrdiff_t>(at_ + take));
        at_ += take;
        if (take != count) {
            return LinkOutcome::Failure(LinkError::WrongReply, "length");
        }
        return LinkOutcome::Success();
    }
    void Close() override { }

private:
    ByteView script_;
    bool datagrams_;
    size_t at_ = 0;
};

class ScriptedLink : public ControllerLink {
public:
    ScriptedLink(ByteView script, bool datagrams)
        : transport_(script, datagrams)
        , datagrams_(datagrams)
    {
    }
    LinkOutcome Prepare(ProgressSink&, const Cancellation&) override { return LinkOutcome::Success(); }
    UploadPolicy Policy() const override
    {
        UploadPolicy policy;
        policy.packetSize = 16;
        return policy;
    }
    LinkOutcome Pace(bool last) override
    {
        if (!datagrams_ || last) {
            return LinkOutcome::Success();
        }
        return AwaitReply(transport_, kReplyPacketReceived, Millis { 1 }, "packet received");
    }
    LinkOutcome Command(const DeviceCommand&) override { return LinkOutcome::Success(); }
    Transport& transport() override { return transport_; }
    void Close() override { }

private:
    ScriptedTransport transport_;
    bool datagrams_;
};

class CheckedProgress : public ProgressSink {
public:
    void SetPosition(int position) override
    {
        if (position < last || position > kMaximum) {
            std::abort();
        }
        last = position;
    }
    int last = 0;
};

// The answers that make an upload of `packets` packets succeed.
std::vector<uint8_t> Expected(size_t packets, bool datagrams)
{
    std::vector<uint8_t> answers;
    const auto add = [&](uint8_t byte) {
        if (datagrams) {
            answers.push_back(1);
        }
        answers.push_back(byte);
    };
    add(kReplyReady);
    for (size_t i = 0; datagrams && i + 1 < packets; ++i) {
        add(kReplyPacketReceived);
    }
    add(kReplyDone);
    return answers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const bool datagrams = (data[0] & 1) != 0;
    const size_t packets = ((data[0] >> 1) & 7) + 1;
    const ByteView script(data + 1, size - 1);
    ScriptedLink link(script, datagrams);
    CheckedProgress progress;
    UploadRequest request;
    request.data.assign(packets * 16 - 5, 0x5A);
    const auto outcome = RunTransfer(link, request, progress);

    const auto expected = Expected(packets, datagrams);
    const bool answeredRight
        = script.size() >= expected.size() && std::equal(expected.begin(), expected.end(), script.begin());
    if (outcome.ok != answeredRight || (!outcome.ok && outcome.reason.empty())) {
        std::abort();
    }
    if (outcome.ok && progress.last != 3 + static_cast<int>(46 / packets * packets)) {
        std::abort();
    }
    return 0;
}
