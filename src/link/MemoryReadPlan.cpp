/*
 * Turns the controller's replies into the next memory reads: a fixed request for the stored
 * address, a 6-byte header read at that address, then the checked length split into chunked
 * requests. Each function takes only the data bytes of the previous reply, so callers run them in
 * that order and stop at the first failure.
 */
#include "link/MemoryReadPlan.h"

#include <algorithm>
#include <string>

namespace kavet::link {

MemoryReadRequest StoredAddressRequest()
{
    return { kStoredAddressLocation, kStoredAddressSize };
}

Result<MemoryReadRequest> StoredHeaderRequest(ByteView addressData)
{
    if (addressData.size() != kStoredAddressSize) {
        return Result<MemoryReadRequest>::Fail(
            "stored data address needs 4 bytes, got " + std::to_string(addressData.size()));
    }
    // Bytes 0..3 of the step-1 reply form the big-endian address; the read there always asks for
    // the 6 header bytes.
    return Result<MemoryReadRequest>::Ok({ ReadBE32(addressData, 0), kStoredHeaderSize });
}

Result<uint32_t> StoredLength(ByteView headerData)
{
    if (headerData.size() != kStoredHeaderSize) {
        return Result<uint32_t>::Fail(
            "stored data header needs 6 bytes, got " + std::to_string(headerData.size()));
    }
    const uint32_t length = ReadBE32(headerData, 2);
    if (length < kStoredHeaderSize) {
        return Result<uint32_t>::Fail("stored data length " + std::to_string(length) + " is shorter than its "
            + std::to_string(kStoredHeaderSize) + "-byte header");
    }
    if (length > kMaxStoredLength) {
        return Result<uint32_t>::Fail(
            "stored data length " + std::to_string(length) + " exceeds the 8 MiB a controller holds");
    }
    return Result<uint32_t>::Ok(length);
}

Result<std::vector<MemoryReadRequest>> PlanMemoryReads(uint32_t address, uint32_t length)
{
    constexpr uint64_t kAddressSpace = uint64_t { 1 } << 32;
    // The sum is taken in 64 bits so the check cannot wrap: address 0xFFFFFFFF with length 2 gives
    // 2^32 + 1 and fails, while a range ending exactly at 2^32 passes.
    if (uint64_t { address } + length > kAddressSpace) {
        return Result<std::vector<MemoryReadRequest>>::Fail("memory range " + std::to_string(address) + " + "
            + std::to_string(length) + " runs past the end of the address space");
    }
    std::vector<MemoryReadRequest> reads;
    reads.reserve(length / kMemoryReadChunk + 1);
    uint32_t remaining = length;
    uint32_t at = address;
    while (remaining > 0) {
        // Example: length 20000 gives reads of 8169, 8169 and 3662 bytes, which fills exactly the
        // 20000 / 8169 + 1 = 3 slots reserved.
        const uint32_t chunk = std::min(remaining, kMemoryReadChunk);
        reads.push_back({ at, chunk });
        at += chunk;
        remaining -= chunk;
    }
    return Result<std::vector<MemoryReadRequest>>::Ok(std::move(reads));
}

} // namespace kavet::link
