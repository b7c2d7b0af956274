/*
 * Reads the four optional "Wan" settings through one helper that accepts only positive whole
 * numbers. All four are read before any is stored, so a bad value leaves `limits` and `timings` as
 * they were.
 */
#include "wan/WanConfig.h"

#include "config/LedConfig.h"
#include "wan/WanKeys.h"

#include <optional>

namespace kavet::wan {

namespace {

constexpr const char* kSection = "Wan";

// Reads the setting `key` into `value` when it is set; false (nothing
// changed) when it is set to anything but a positive whole number.
bool ReadPositive(const LedConfig& config, const char* key, std::optional<int>* value, Message* failure)
{
    const QString text
        = config.ReadIniString(QLatin1String(kSection), QLatin1String(key), QString()).trimmed();
    // A missing or blank setting is not an error; `value` stays empty, and the caller then keeps
    // its current value.
    if (text.isEmpty()) {
        return true;
    }
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // For example, "0", "-5" or "12x" are refused, and the failure names the setting as "[Wan]
    // key" along with the text found.
    if (!isNumber || number <= 0) {
        if (failure) {
            *failure = MessageOf(keys::kSettingNotPositive,
                { QStringLiteral("[%1] %2").arg(QLatin1String(kSection), QLatin1String(key)), text });
        }
        return false;
    }
    *value = number;
    return true;
}

} // namespace

bool ReadWanLimits(const LedConfig& config, WanLimits* limits, WanTimings* timings, Message* failure)
{
    std::optional<int> unregistered, envelope, replies, deadline;
    // The `||` chain stops at the first refused setting, and its message stays in `failure`.
    if (!ReadPositive(config, "MaxUnregisteredConnections", &unregistered, failure)
        || !ReadPositive(config, "MaxEnvelopeSize", &envelope, failure)
        || !ReadPositive(config, "MaxPendingReplyBytes", &replies, failure)
        || !ReadPositive(config, "RegistrationDeadline", &deadline, failure)) {
        return false;
    }
    // An empty optional falls back to the current value, so a setting that is not given changes
    // nothing.
    limits->maxUnregistered = static_cast<size_t>(unregistered.value_or(int(limits->maxUnregistered)));
    limits->maxInboundEnvelope = static_cast<size_t>(envelope.value_or(int(limits->maxInboundEnvelope)));
    limits->maxPendingReplies = static_cast<size_t>(replies.value_or(int(limits->maxPendingReplies)));
    if (deadline) {
        // The setting is given in whole seconds and is converted into the wait type here.
        timings->registrationDeadline = std::chrono::seconds(*deadline);
    }
    return true;
}

} // namespace kavet::wan
