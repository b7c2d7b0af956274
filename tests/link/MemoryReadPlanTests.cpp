/*
 * Checks the plan for reading stored data back from controller memory. The first request reads 4
 * bytes at 0x21, and those bytes give, big-endian, the address of a 6-byte header. Bytes 2 to 5 of
 * that header give the stored length, which must be at least 6 and at most 8 MiB. The data is then
 * fetched in requests of at most 8169 bytes.
 */
#include "link/MemoryReadPlan.h"
#include "link/TestBytes.h"

#include <gtest/gtest.h>

namespace kavet::link {
namespace {

using test::Hex;

TEST(MemoryReadPlan, FirstTwoSteps)
{
    // 00 12 34 56 read big-endian gives 0x123456, and fewer than 4 bytes are refused.
    EXPECT_EQ(StoredAddressRequest(), (MemoryReadRequest { 0x21, 4 }));
    const auto header = StoredHeaderRequest(Hex("00 12 34 56"));
    ASSERT_TRUE(header) << header.error();
    EXPECT_EQ(*header, (MemoryReadRequest { 0x123456, 6 }));
    EXPECT_FALSE(StoredHeaderRequest(Hex("00 12 34")));
}

TEST(MemoryReadPlan, StoredLengthLimitIsEightMebibytes)
{
    // The length sits in bytes 2 to 5: 00 80 00 00 is 0x800000, exactly the limit, and one more is
    // refused. A 5-byte header is too short to hold it.
    const auto atLimit = StoredLength(Hex("00 01 00 80 00 00"));
    ASSERT_TRUE(atLimit) << atLimit.error();
    EXPECT_EQ(*atLimit, 0x800000u);
    const auto over = StoredLength(Hex("00 01 00 80 00 01"));
    EXPECT_FALSE(over);
    EXPECT_FALSE(over.error().empty());
    EXPECT_FALSE(StoredLength(Hex("00 01 00 00 00")));
    // Screen data holds at least its own header.
    EXPECT_FALSE(StoredLength(Hex("00 01 00 00 00 05")));
    EXPECT_TRUE(StoredLength(Hex("00 01 00 00 00 06")));
}

TEST(MemoryReadPlan, ChunksOf8169)
{
    const struct {
        uint32_t length;
        std::vector<MemoryReadRequest> reads;
    } cases[] = {
        { 0, {} },
        { 1, { { 0x1000, 1 } } },
        { 8169, { { 0x1000, 8169 } } },
        { 8170, { { 0x1000, 8169 }, { 0x1000 + 8169, 1 } } },
        { 20000, { { 0x1000, 8169 }, { 0x1000 + 8169, 8169 }, { 0x1000 + 16338, 3662 } } },
    };
    // Each request starts where the previous one ended: 20000 = 8169 + 8169 + 3662. A length of 0
    // plans no reads.
    for (const auto& c : cases) {
        const auto plan = PlanMemoryReads(0x1000, c.length);
        ASSERT_TRUE(plan) << plan.error();
        EXPECT_EQ(*plan, c.reads) << c.length;
    }
    const auto full = PlanMemoryReads(0x40, kMaxStoredLength);
    ASSERT_TRUE(full);
    // The request count is the ceiling of length divided by chunk size, and the last request ends
    // exactly at start plus length.
    EXPECT_EQ(full->size(), (kMaxStoredLength + kMemoryReadChunk - 1) / kMemoryReadChunk);
    EXPECT_EQ(full->back().address + full->back().length, 0x40 + kMaxStoredLength);
}

TEST(MemoryReadPlan, RangePastTheAddressSpaceIsRefused)
{
    // 0xFFFFFFFF plus 1 ends exactly at 2^32 and is allowed. Two bytes would pass the 32-bit
    // address space.
    EXPECT_TRUE(PlanMemoryReads(0xFFFFFFFF, 1));
    EXPECT_FALSE(PlanMemoryReads(0xFFFFFFFF, 2));
}

} // namespace
} // namespace kavet::link
