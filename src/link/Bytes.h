#pragma once

#include "model/BigEndian.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kavet::link {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The link's names for the shared big-endian helpers.
inline void AppendBE16(Bytes& out, uint16_t value)
{
    BigEndian::Append16(out, value);
}

inline void AppendBE32(Bytes& out, uint32_t value)
{
    BigEndian::Append32(out, value);
}

// The caller guarantees that `at + 4 <= bytes.size()`.
inline uint32_t ReadBE32(ByteView bytes, size_t at)
{
    return BigEndian::Read32(bytes, at);
}

// The caller guarantees that `at + 2 <= bytes.size()`.
inline uint16_t ReadBE16(ByteView bytes, size_t at)
{
    return BigEndian::Read16(bytes, at);
}

inline void Append(Bytes& out, ByteView more)
{
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace kavet::link
