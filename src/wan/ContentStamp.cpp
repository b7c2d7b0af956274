/*
 * Formats a seven-byte content stamp as dotted decimal text, and picks those bytes out of screen
 * data or out of a heartbeat payload; input that is too short gives an empty string.
 */
#include "wan/ContentStamp.h"

#include <algorithm>
#include <cstdio>

namespace kavet::wan {

namespace {
constexpr size_t kStampBytes = 7;
constexpr size_t kStampOffsetFromEnd = 12;
} // namespace

std::string ContentStampOf(link::ByteView sevenBytes)
{
    if (sevenBytes.size() < kStampBytes) {
        return {};
    }
    // Five values of up to 3 digits, one of up to 5, and five dots make at most 25 characters,
    // which fits in 32.
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u.%u.%u", unsigned { sevenBytes[0] },
        unsigned { sevenBytes[1] }, unsigned { sevenBytes[2] }, unsigned { sevenBytes[3] },
        unsigned { sevenBytes[4] }, unsigned { link::ReadBE16(sevenBytes, 5) });
    return text;
}

std::string ScreenDataStamp(link::ByteView screenData)
{
    if (screenData.size() < kStampOffsetFromEnd) {
        return {};
    }
    // For 100-byte data, bytes 88 to 94 are used.
    return ContentStampOf(screenData.subspan(screenData.size() - kStampOffsetFromEnd, kStampBytes));
}

std::string HeartbeatStamp(link::ByteView heartbeatPayload)
{
    // The slice is clamped, so a short payload reaches the size check and returns empty.
    return ContentStampOf(heartbeatPayload.first(std::min(heartbeatPayload.size(), kStampBytes)));
}

} // namespace kavet::wan
