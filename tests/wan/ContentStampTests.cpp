/*
 * Checks that screen data and heartbeat payloads yield the same date and time stamp, formatted as
 * dot-separated numbers, and that payloads too short for one give an empty string.
 */
#include "wan/ContentStamp.h"

#include <gtest/gtest.h>

namespace kavet::wan {
namespace {

TEST(ContentStamp, ScreenDataAndHeartbeatNameTheSameSevenBytes)
{
    // Month 12, day 14, 02:15:09, 999 ms, then the five trailing bytes.
    const link::Bytes data { 0xAA, 0xBB, 12, 14, 2, 15, 9, 0x03, 0xE7, 1, 2, 3, 4, 5 };
    EXPECT_EQ(ScreenDataStamp(data), "12.14.2.15.9.999");
    const link::Bytes heartbeat { 12, 14, 2, 15, 9, 0x03, 0xE7, 0x55 };
    EXPECT_EQ(HeartbeatStamp(heartbeat), "12.14.2.15.9.999");
    // Six bytes cannot hold the seven stamp bytes, so the result is empty.
    EXPECT_EQ(HeartbeatStamp(link::Bytes { 12, 14, 2, 15, 9, 3 }), "");
    // Screen data needs at least 12 bytes; 11 gives an empty stamp.
    EXPECT_EQ(ScreenDataStamp(link::Bytes(11, 0)), "");
    // Every byte is read as unsigned, so 0xFF is 255 and 0xFFFF is 65535.
    EXPECT_EQ(ScreenDataStamp(link::Bytes(12, 0xFF)), "255.255.255.255.255.65535");
}

} // namespace
} // namespace kavet::wan
