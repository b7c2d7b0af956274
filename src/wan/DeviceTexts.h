#pragma once

#include "link/Bytes.h"
#include "wan/DeviceStore.h"

#include <QString>

namespace kavet {
class LanguageDocument;
}

namespace kavet::wan {

// How the sending window and the command line show a controller's row.

// The key of a status in section "NetworkDlg" of the language file; null
// for SendStatus::None.
const char* SendStatusKey(SendStatus status);

// The status in the configured language: the language's text of its key,
// else the built-in Chinese text; empty for SendStatus::None.
QString SendStatusText(const LanguageDocument& texts, SendStatus status);

// A fixed English name of the status for scripts ("sending", "queued",
// "sent"...); empty for SendStatus::None.
const char* SendStatusName(SendStatus status);

// "Online" or "Offline" and "DeviceQuantity" of the language (section
// "GPRSDlg"), else their built-in texts.
QString OnlineText(const LanguageDocument& texts, bool online);
QString DeviceQuantityText(const LanguageDocument& texts);

// The label under the device list: "<quantity>:<rows>/<online>/<the rest>".
QString DeviceCountLabel(const LanguageDocument& texts, int rows, int online);

// A serial number as text: its characters when every byte is printable
// ASCII, else "0x" and the upper-case hex of its bytes.
QString SerialNumberText(const link::Bytes& sn);

} // namespace kavet::wan
