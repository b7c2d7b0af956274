#pragma once

#include "link/Bytes.h"

#include <string>

namespace kavet::wan {

// The stamp that identifies a compiled screen's data: six numbers made of
// seven bytes, "b0.b1.b2.b3.b4.n" with n the big-endian 16-bit number of
// bytes 5 and 6. Screen data carries these bytes (month, day, hour, minute,
// second, milliseconds of compilation) 12 bytes before its end; a controller
// reports the same seven bytes at the start of each heartbeat.
std::string ContentStampOf(link::ByteView sevenBytes);

// The stamp of screen data; empty when the data is shorter than 12 bytes.
std::string ScreenDataStamp(link::ByteView screenData);

// The stamp a heartbeat reports; empty when its payload is shorter than seven
// bytes.
std::string HeartbeatStamp(link::ByteView heartbeatPayload);

} // namespace kavet::wan
