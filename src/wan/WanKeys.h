#pragma once

// Language keys (section "Prompt") of the messages the WAN server gives.
namespace kavet::wan::keys {

inline constexpr const char* kNotInDeviceTable = "TheDeviceTableHasNoRowForTheController"; // %1 serial number

} // namespace kavet::wan::keys
