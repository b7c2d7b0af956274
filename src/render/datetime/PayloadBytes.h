#pragma once

#include "model/BigEndian.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kavet::payload {

// Item payloads carry their numbers big-endian (model/BigEndian.h); a value
// wider than its slot keeps its low bits, as the controller reads them.
using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& out, std::span<const uint8_t> more)
{
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace kavet::payload
