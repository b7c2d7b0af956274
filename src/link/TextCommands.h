#pragma once

#include "link/Bytes.h"
#include "link/Result.h"

#include <QString>

namespace kavet::link {

// Frames that carry one text: the code, a length byte L, the L bytes of the
// text in the configured 8-bit code page (no terminating zero), 04; 9 + L
// bytes. Each fails when the text cannot be encoded or is longer than 255
// bytes; nothing is cut.

// Set login password (77); an empty password gives the 9-byte frame.
Result<Bytes> BuildSetPasswordFrame(const QString& password);
// Set controller name (80); an empty name gives the 9-byte frame.
Result<Bytes> BuildSetNameFrame(const QString& name);
// Login (81). Fails on an empty password: a controller without password
// takes no login, the channel skips it.
Result<Bytes> BuildLoginFrame(const QString& password);

} // namespace kavet::link
