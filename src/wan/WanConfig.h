#pragma once

#include "model/MessageSink.h"
#include "wan/WanProtocol.h"

namespace kavet {
class LedConfig;
}

namespace kavet::wan {

// Bounds of the WAN server from the settings file, section "Wan":
// "MaxUnregisteredConnections", "MaxEnvelopeSize" (bytes),
// "MaxPendingReplyBytes" and "RegistrationDeadline" (seconds). A setting
// that is missing or empty keeps the value `limits` and `timings` hold; one
// that is not a positive whole number is refused, naming the setting and its
// value, and nothing is changed.
bool ReadWanLimits(const LedConfig& config, WanLimits* limits, WanTimings* timings, Message* failure);

} // namespace kavet::wan
