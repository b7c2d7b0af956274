#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kavet::payload {

using Bytes = std::vector<uint8_t>;

// Item payloads carry their numbers big-endian; a value wider than the slot
// keeps its low bits, as the controller reads them.
inline void PutU8(Bytes& out, int64_t value)
{
    out.push_back(static_cast<uint8_t>(value));
}

inline void PutBE16(Bytes& out, int64_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void PutBE32(Bytes& out, int64_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Overwrites four bytes at `at`; the caller has written them before.
inline void PatchBE32(Bytes& out, size_t at, int64_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

inline void Append(Bytes& out, std::span<const uint8_t> more)
{
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace kavet::payload
