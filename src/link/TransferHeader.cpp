/*
 * Computes the flags byte and the nibble-coded length, then assembles the data-transfer start
 * header in one of three forms. The form decides whether F0 and the length come first, and whether
 * the last byte is the flags or the frame end.
 */
#include "link/TransferHeader.h"

#include "link/CommandFrame.h"
#include "model/CScreenInfo.h"

namespace kavet::link {

uint8_t TransferFlags(uint8_t dataPolarity, uint8_t oe, uint8_t scanMode)
{
    // Polarity 1, OE 1, scan mode 5: (2 | 1) × 16 = 48, and 48 | 5 = 53 (0x35).
    return static_cast<uint8_t>((((dataPolarity * 2) | oe) * 16) | scanMode);
}

uint8_t TransferFlags(const CScreenInfo& screen)
{
    return TransferFlags(screen.DataPolarity, screen.OE, screen.ScanMode);
}

std::array<uint8_t, 8> EncodeLengthNibbles(uint32_t length)
{
    std::array<uint8_t, 8> out {};
    for (size_t i = 0; i < out.size(); ++i) {
        // The shift is 28 for i = 0, which takes the top nibble, and falls to 0 for the lowest.
        const auto nibble = static_cast<uint8_t>((length >> (28 - 4 * i)) & 0x0F);
        out[i] = static_cast<uint8_t>(((~nibble & 0x0F) << 4) | nibble);
    }
    return out;
}

Bytes BuildTransferStartHeader(TransferKind kind, TransferHeaderForm form, uint8_t flags, uint32_t dataLength)
{
    const auto code = static_cast<CommandCode>(kind);
    Bytes header;
    if (form == TransferHeaderForm::Long) {
        header.push_back(0xF0);
        const auto nibbles = EncodeLengthNibbles(dataLength);
        header.insert(header.end(), nibbles.begin(), nibbles.end());
    }
    Append(header, FrameHeader(code));
    header.push_back(form == TransferHeaderForm::Plain ? kFrameEnd : flags);
    return header;
}

} // namespace kavet::link
