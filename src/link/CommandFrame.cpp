/*
 * Builds command frames: the seven-byte header shared by all frames, then the payload and a
 * terminator.
 */
#include "link/CommandFrame.h"

namespace kavet::link {

Bytes FrameHeader(CommandCode code)
{
    Bytes frame(kFrameMarker.begin(), kFrameMarker.end());
    frame.push_back(0x00);
    frame.push_back(0x00);
    frame.push_back(static_cast<uint8_t>(code));
    return frame;
}

Bytes BuildCommandFrame(CommandCode code, ByteView payload, uint8_t terminator)
{
    Bytes frame = FrameHeader(code);
    // Reserves header, payload and terminator at once; for example, a 3-byte payload gives an
    // 11-byte frame.
    frame.reserve(kFrameHeaderSize + payload.size() + 1);
    Append(frame, payload);
    frame.push_back(terminator);
    return frame;
}

} // namespace kavet::link
