// A connection's bytes, cut into receives, as the server reads them: every
// envelope the stream decoder finds is classified. A registration must carry
// 1 to 40 bytes, exactly the envelope's payload; only the first one of a
// connection counts, as the server takes it. Anything else aborts.
#include "../driver/Check.h"
#include "wan/EnvelopeStreamDecoder.h"
#include "wan/WanProtocol.h"

using namespace kavet::wan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte sets the size of the receives.
    const size_t chunk = size_t { data[0] } + 1;
    ByteView stream(data + 1, size - 1);
    EnvelopeStreamDecoder decoder(WanLimits {}.maxInboundEnvelope);
    std::optional<Bytes> registered;
    while (!stream.empty()) {
        const size_t n = std::min(chunk, stream.size());
        for (const Bytes& envelope : decoder.Feed(stream.first(n))) {
            Check(envelope.size() <= WanLimits {}.maxInboundEnvelope);
            const Inbound inbound = ClassifyEnvelope(envelope);
            const auto opened = OpenEnvelope(envelope);
            if (!opened.ok()) {
                Check(inbound.kind == Inbound::Kind::Ignored);
                continue;
            }
            Check(inbound.kind != Inbound::Kind::Ignored || opened->command == kRegistrationCommand);
            if (inbound.kind == Inbound::Kind::Registration) {
                Check(!inbound.serialNumber.empty() && inbound.serialNumber.size() <= kMaxSerialNumber);
                Check(inbound.serialNumber == opened->payload);
                if (!registered) {
                    registered = inbound.serialNumber;
                }
            } else if (opened->command == kRegistrationCommand) {
                Check(opened->payload.empty() || opened->payload.size() > kMaxSerialNumber);
            }
            // The acknowledgement to whoever registered opens again as a
            // heartbeat.
            if (registered) {
                const Inbound ack = ClassifyEnvelope(HeartbeatAcknowledgement(*registered));
                Check(ack.kind == Inbound::Kind::Heartbeat);
            }
        }
        Check(decoder.BufferedSize() <= 2 * decoder.MaxEnvelopeSize());
        stream = stream.subspan(n);
    }
    return 0;
}
