#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kavet::link {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline void AppendBE16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void AppendBE32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The caller guarantees that `at + 4 <= bytes.size()`.
inline uint32_t ReadBE32(ByteView bytes, size_t at)
{
    return (uint32_t { bytes[at] } << 24) | (uint32_t { bytes[at + 1] } << 16)
        | (uint32_t { bytes[at + 2] } << 8) | uint32_t { bytes[at + 3] };
}

inline uint16_t ReadBE16(ByteView bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

inline void Append(Bytes& out, ByteView more)
{
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace kavet::link
