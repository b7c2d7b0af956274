#pragma once

#include "link/Bytes.h"
#include "link/Result.h"

#include <QString>
#include <string_view>

namespace kavet::link {

// Texts travel with a one-byte length, so at most 255 bytes fit.
inline constexpr size_t kMaxTextBytes = 255;

// Converts `text` to the configured 8-bit code page for a controller, the
// relay or a WAN peer. Fails, naming `what` ("name", "password", ...), when a
// character has no form in that code page (it would otherwise be dropped and
// a different text sent) or when the bytes exceed kMaxTextBytes (the length
// byte could not describe them; the text is never cut).
Result<Bytes> EncodeControllerText(const QString& text, std::string_view what);

// Fails when `bytes` is too long for a one-byte length field.
Result<Bytes> CheckTextLength(Bytes bytes, std::string_view what);

} // namespace kavet::link
