#pragma once

// Language keys (section "Prompt") of the messages the WAN server gives.
namespace kavet::wan::keys {

inline constexpr const char* kNotInDeviceTable = "TheDeviceTableHasNoRowForTheController"; // %1 serial number
inline constexpr const char* kNoScreenNamed = "NoScreenIsNamed"; // %1 screen name
inline constexpr const char* kScreenCannotBeSent = "TheScreenCannotBeSentAsItIs"; // %1 screen name

} // namespace kavet::wan::keys
