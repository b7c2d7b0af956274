/*
 * Converts texts into controller bytes in the configured 8-bit code page. It refuses texts that
 * the code page cannot hold and texts whose bytes exceed the one-byte length limit.
 */
#include "link/ControllerText.h"

#include "model/TextCodec.h"

#include <string>

namespace kavet::link {

Result<Bytes> CheckTextLength(Bytes bytes, std::string_view what)
{
    if (bytes.size() > kMaxTextBytes) {
        return Result<Bytes>::Fail(std::string(what) + " is " + std::to_string(bytes.size())
            + " bytes long; at most " + std::to_string(kMaxTextBytes) + " bytes can be sent");
    }
    return Result<Bytes>::Ok(std::move(bytes));
}

Result<Bytes> EncodeControllerText(const QString& text, std::string_view what)
{
    const QByteArray encoded = TextCodec::ToAnsi(text);
    // Round trip: decoding the encoded bytes must give back `text` exactly. Otherwise some
    // character was lost or replaced during encoding.
    if (TextCodec::FromAnsi(encoded) != text) {
        return Result<Bytes>::Fail(std::string(what) + " holds characters that the code page "
            + TextCodec::AnsiCodePage().toStdString() + " cannot represent");
    }
    return CheckTextLength(Bytes(encoded.begin(), encoded.end()), what);
}

} // namespace kavet::link
