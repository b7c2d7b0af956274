#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kavet {

// Conversions between UTF-16 text and 8-bit encodings by IANA name, through
// iconv. The "ANSI" code page (texts sent to controllers, the relay and the
// archive section) is GBK unless changed with SetAnsiCodePage.
namespace TextCodec {

QByteArray AnsiCodePage();
void SetAnsiCodePage(const QByteArray& name);

// True when iconv knows `encoding` (case-insensitive).
bool IsKnownEncoding(const QByteArray& encoding);

// Decodes `bytes`; an unknown encoding decodes as the ANSI code page.
// Invalid sequences are skipped.
QString Decode(QByteArrayView bytes, const QByteArray& encoding);
// Offset of the first byte of `bytes` that `encoding` cannot decode (an
// invalid or cut-off sequence); -1 when all of it decodes. An unknown
// encoding is checked as the ANSI code page.
qsizetype FirstUndecodable(QByteArrayView bytes, const QByteArray& encoding);
// Encodes `text`; characters the encoding cannot hold are dropped. An
// unknown encoding encodes as the ANSI code page.
QByteArray Encode(const QString& text, const QByteArray& encoding);

inline QString FromAnsi(QByteArrayView bytes)
{
    return Decode(bytes, AnsiCodePage());
}
inline QByteArray ToAnsi(const QString& text)
{
    return Encode(text, AnsiCodePage());
}

} // namespace TextCodec

} // namespace kavet
