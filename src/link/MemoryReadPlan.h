#pragma once

#include "link/Bytes.h"
#include "link/Result.h"

#include <vector>

namespace kavet::link {

// Reading the stored screen data back from a controller takes three steps:
// the 4 bytes at 0x21 give the address A of the stored data; the first 6
// bytes at A carry its length N (bytes 2..5, big-endian); then N bytes from
// A in chunks of at most 8169 bytes.
inline constexpr uint32_t kStoredAddressLocation = 0x21;
inline constexpr uint32_t kStoredAddressSize = 4;
inline constexpr uint32_t kStoredHeaderSize = 6;
inline constexpr uint32_t kMemoryReadChunk = 8169; // 0x1FE9
inline constexpr uint32_t kMaxStoredLength = 0x800000; // 8 MiB

struct MemoryReadRequest {
    uint32_t address = 0;
    uint32_t length = 0;
    bool operator==(const MemoryReadRequest&) const = default;
};

// Step 1: where the stored data lies.
MemoryReadRequest StoredAddressRequest();

// Step 2, from the 4 data bytes of the step-1 reply (big-endian address).
Result<MemoryReadRequest> StoredHeaderRequest(ByteView addressData);

// The stored length N from the 6 data bytes of the step-2 reply. Fails when
// N exceeds kMaxStoredLength (exactly 8 MiB is accepted).
Result<uint32_t> StoredLength(ByteView headerData);

// Step 3: `length` bytes from `address` in chunks of at most
// kMemoryReadChunk, each starting where the previous one ended. No chunk for
// a length of 0. Fails when the range would run past the 32-bit address
// space.
Result<std::vector<MemoryReadRequest>> PlanMemoryReads(uint32_t address, uint32_t length);

} // namespace kavet::link
