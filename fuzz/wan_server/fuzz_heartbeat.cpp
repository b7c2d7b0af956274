// A registered controller's heartbeats: the first bytes set the device's
// state (status, resends, its content stamp), the rest is the stream. Every
// heartbeat found is decided on as the server does, resends counted; a
// queued device is always sent its data, an equal stamp never leads to a
// resend, and no more than three resends happen. Anything else aborts.
#include "../driver/Check.h"
#include "wan/ContentStamp.h"
#include "wan/EnvelopeStreamDecoder.h"
#include "wan/WanProtocol.h"

using namespace kavet::wan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9) {
        return 0;
    }
    const SendStatus status = static_cast<SendStatus>(int { data[0] } % 14 - 1);
    uint8_t resends = data[1] % 5;
    const std::string content = ContentStampOf(ByteView(data + 2, 7));
    ByteView stream(data + 9, size - 9);
    EnvelopeStreamDecoder decoder(WanLimits {}.maxInboundEnvelope);
    for (const Bytes& envelope : decoder.Feed(stream)) {
        const Inbound inbound = ClassifyEnvelope(envelope);
        if (inbound.kind != Inbound::Kind::Heartbeat) {
            continue;
        }
        const uint8_t before = resends;
        const HeartbeatAction action = DecideOnHeartbeat(status, inbound.stamp, content, resends);
        Check((action == HeartbeatAction::SendQueued) == (status == SendStatus::Queued));
        if (action == HeartbeatAction::Resend) {
            Check(inbound.stamp != content);
            Check(before < kMaxResends);
            ++resends;
        }
        if (status != SendStatus::Queued && inbound.stamp == content) {
            Check(action == HeartbeatAction::Nothing);
        }
        Check(resends <= std::max<uint8_t>(before, kMaxResends));
    }
    return 0;
}
