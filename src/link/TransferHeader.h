#pragma once

#include "link/Bytes.h"

#include <array>

namespace kavet {
class CScreenInfo;
}

namespace kavet::link {

enum class TransferKind : uint8_t {
    Program = 0x78, // screen data (st.bin)
    Firmware = 0x70, // firmware upgrade
};

enum class TransferHeaderForm {
    // Marker, 00 00, code, FLAGS: serial port, direct TCP without password.
    Short,
    // F0, the 8 nibble-coded length bytes, then the short form: direct TCP
    // with a password set.
    Long,
    // Marker, 00 00, code, 04: LAN broadcast link and WAN server.
    Plain,
};

// FLAGS = ((DataPolarity x 2) OR OE) x 16 OR ScanMode, kept to one byte.
uint8_t TransferFlags(uint8_t dataPolarity, uint8_t oe, uint8_t scanMode);
uint8_t TransferFlags(const CScreenInfo& screen);

// The 32-bit length as eight nibbles, most significant first; nibble n is
// sent as ((NOT n) AND 0F) x 16 + n, so each byte's high half is the
// complement of its low half (0x123 -> F0 F0 F0 F0 F0 E1 D2 C3).
std::array<uint8_t, 8> EncodeLengthNibbles(uint32_t length);

// The data-transfer start header in `form`; `flags` is unused by the plain
// form and `dataLength` (the bytes that follow) only by the long form.
Bytes BuildTransferStartHeader(
    TransferKind kind, TransferHeaderForm form, uint8_t flags, uint32_t dataLength = 0);

} // namespace kavet::link
