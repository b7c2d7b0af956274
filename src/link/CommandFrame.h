#pragma once

#include "link/Bytes.h"

#include <array>

namespace kavet::link {

// Every frame to a controller starts with this marker (0x55AA55AA stored
// little-endian), then two zero bytes and the command code.
inline constexpr std::array<uint8_t, 4> kFrameMarker { 0xAA, 0x55, 0xAA, 0x55 };
inline constexpr uint8_t kFrameEnd = 0x04;
// Length of marker, the two zero bytes and the command code.
inline constexpr size_t kFrameHeaderSize = 7;

enum class CommandCode : uint8_t {
    TimeCalibration = 0x07,
    PowerOn = 0x08,
    PowerOff = 0x09,
    ManualBrightness = 0x0A,
    TimedBrightness = 0x0C,
    TimedPowerSwitch = 0x0D,
    FirmwareTransfer = 0x70,
    SetPassword = 0x77,
    ProgramTransfer = 0x78,
    NetworkSettings = 0x7F,
    SetName = 0x80,
    Login = 0x81,
    ReadVersion = 0x83,
    DotFrequency = 0x86,
    MemoryRead = 0xAC,
};

// Marker, 00 00 and `code`: the start every frame shares.
Bytes FrameHeader(CommandCode code);

// The common form: header, payload, then `terminator` (04 for all commands
// but the dot frequency, which ends in 00).
Bytes BuildCommandFrame(CommandCode code, ByteView payload, uint8_t terminator = kFrameEnd);

} // namespace kavet::link
