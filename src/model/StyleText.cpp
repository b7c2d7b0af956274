/*
 * Packs a list of text fields into one printable string and back. Fields are joined with
 * kSeparator, turned into UTF-16 little-endian bytes, and every three bytes become four symbols of
 * a 64-symbol alphabet. '[' fills the place of each missing byte in a short last group. Decode
 * runs the same steps backwards: symbols to bytes, bytes to UTF-16 text, then the text is split at
 * the separator.
 */
#include "model/StyleText.h"

namespace kavet::StyleText {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-";
constexpr char16_t kFill = u'[';

int SymbolValue(char16_t c)
{
    if (c >= u'A' && c <= u'Z') {
        return c - u'A';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 26;
    }
    if (c >= u'0' && c <= u'9') {
        return c - u'0' + 52;
    }
    if (c == u'*') {
        return 62;
    }
    if (c == u'-') {
        return 63;
    }
    // Characters outside the alphabet count as 0, so decoding never rejects input.
    return 0;
}

QByteArray Utf16LeBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QString FromUtf16LeBytes(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // An odd last byte is dropped because it cannot make a whole UTF-16 unit.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        text.append(QChar(static_cast<char16_t>(p[i] | (p[i + 1] << 8))));
    }
    return text;
}

} // namespace

QString Join(const QStringList& fields)
{
    // A single field is returned without a separator. Two or more fields each get one after them,
    // so ["a","b"] becomes "a", separator, "b", separator.
    if (fields.size() == 1) {
        return fields.front();
    }
    QString joined;
    for (const QString& field : fields) {
        joined += field;
        joined += kSeparator;
    }
    return joined;
}

QStringList Split(const QString& joined)
{
    QStringList fields = joined.split(kSeparator);
    fields.removeLast(); // the remainder after the last separator (or all of a separator-free text)
    return fields;
}

QString EncodeBase64(const QByteArray& bytes)
{
    QString out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const qsizetype left = std::min<qsizetype>(3, n - i);
        // With one byte 0x41 left, group is 0x410000: two symbols from its top 12 bits follow,
        // then two fill characters.
        const uint32_t group = (p[i] << 16) | (left > 1 ? p[i + 1] << 8 : 0) | (left > 2 ? p[i + 2] : 0);
        out.append(QChar(kAlphabet[(group >> 18) & 63]));
        out.append(QChar(kAlphabet[(group >> 12) & 63]));
        out.append(left > 1 ? QChar(kAlphabet[(group >> 6) & 63]) : QChar(kFill));
        out.append(left > 2 ? QChar(kAlphabet[group & 63]) : QChar(kFill));
    }
    return out;
}

QByteArray DecodeBase64(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t group = 0;
    int symbols = 0;
    for (QChar c : text) {
        // Decoding stops at the first fill character, so anything after it is ignored.
        if (c.unicode() == kFill) {
            break;
        }
        group = (group << 6) | static_cast<uint32_t>(SymbolValue(c.unicode()));
        if (++symbols == 4) {
            out.append(static_cast<char>(group >> 16));
            out.append(static_cast<char>(group >> 8));
            out.append(static_cast<char>(group));
            group = 0;
            symbols = 0;
        }
    }
    // Leftover symbols hold the bits of a short last group. Two symbols carry 12 bits, of which
    // the top 8 make one byte. Three symbols carry 18 bits, of which the top 16 make two bytes.
    if (symbols == 2) {
        out.append(static_cast<char>(group >> 4));
    } else if (symbols == 3) {
        out.append(static_cast<char>(group >> 10));
        out.append(static_cast<char>(group >> 2));
    }
    return out;
}

QString Encode(const QStringList& fields)
{
    return EncodeBase64(Utf16LeBytes(Join(fields)));
}

QStringList Decode(QStringView text)
{
    return Split(FromUtf16LeBytes(DecodeBase64(text)));
}

} // namespace kavet::StyleText
