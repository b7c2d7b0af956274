/*
 * Turns the bytes of an XML or HTML file into text for editing and turns the text back into bytes
 * for saving. DecodeXmlBytes tries the checks in a fixed order: a UTF-16 byte order mark, unmarked
 * UTF-16 found by its zero bytes, a UTF-8 mark, the encoding declared in the first 1024 bytes, and
 * UTF-8 when the text starts with '<' or all of it is valid UTF-8. Failing all of those, it uses
 * the ANSI code page. The flags it stores in DecodedXml are what EncodeXmlText later reads to
 * choose the byte order mark and the UTF-16 byte order. For any other text, EncodeXmlText reads
 * the declaration again from the text itself, so editing the declaration changes the encoding used
 * on save.
 */
#include "model/XmlEncoding.h"

#include "model/MessageKeys.h"
#include "model/TextCodec.h"
#include "model/Utf8.h"
#include "model/XmlDocument.h"

#include <cstring>

namespace kavet {

namespace {

// Only this many characters (bytes, in DecodeXmlBytes) from the start are searched for a
// declaration.
constexpr qsizetype kDeclarationWindow = 1024;

// The value of `key` (followed by '=' and a quoted or bare value) after
// offset `from` in `text`, searching case-insensitively.
QString ValueAfter(QStringView text, QStringView key, qsizetype from, qsizetype limit)
{
    // The key may be found anywhere from `from` up to `limit`, including inside a longer word.
    const qsizetype at = text.first(limit).indexOf(key, from, Qt::CaseInsensitive);
    if (at < 0) {
        return {};
    }
    qsizetype i = at + key.size();
    while (i < limit && text[i].isSpace()) {
        ++i;
    }
    if (i >= limit || text[i] != u'=') {
        return {};
    }
    ++i;
    while (i < limit && text[i].isSpace()) {
        ++i;
    }
    QChar quote;
    // The quote is optional; a null `quote` marks a bare value.
    if (i < limit && (text[i] == u'"' || text[i] == u'\'')) {
        quote = text[i++];
    }
    const qsizetype start = i;
    // A bare value ends at white space or '>'; any value also ends at ';' or a quote, e.g.
    // `content="text/html; charset=utf-8"` searched for "charset" yields "utf-8", stopping at the
    // closing '"'.
    while (i < limit && text[i] != quote && !(quote.isNull() && (text[i].isSpace() || text[i] == u'>'))
        && text[i] != u';' && text[i] != u'"' && text[i] != u'\'') {
        ++i;
    }
    return text.mid(start, i - start).toString().trimmed();
}

QByteArray XmlDeclarationEncoding(QStringView head)
{
    // The declaration counts only at the very start, with nothing (not even white space) before
    // "<?xml".
    if (!head.startsWith(u"<?xml")) {
        return {};
    }
    const qsizetype end = head.indexOf(u"?>");
    if (end < 0) {
        return {};
    }
    // Offset 5 skips "<?xml"; `end` keeps the search inside the declaration.
    return ValueAfter(head, u"encoding", 5, end).toLatin1();
}

QByteArray MetaCharset(QStringView head)
{
    qsizetype at = 0;
    while ((at = head.indexOf(u"<meta", at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = head.indexOf(u'>', at);
        if (end < 0) {
            // A meta tag not closed inside the window ends the search.
            return {};
        }
        const QString equiv = ValueAfter(head, u"http-equiv", at, end);
        if (equiv.compare(u"Content-Type", Qt::CaseInsensitive) == 0) {
            // The charset is looked for only after "content" and before the tag's '>'.
            const qsizetype content = head.first(end).indexOf(u"content", at, Qt::CaseInsensitive);
            if (content >= 0) {
                const QString charset = ValueAfter(head, u"charset", content, end);
                if (!charset.isEmpty()) {
                    return charset.toLatin1();
                }
            }
        }
        // The next search starts at this tag's '>', so each meta tag is tried in turn.
        at = end;
    }
    return {};
}

QByteArray WithoutZeroBytes(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (c != 0) {
            out.append(c);
        }
    }
    return out;
}

QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    // An odd trailing byte is ignored.
    const qsizetype units = bytes.size() / 2;
    QString text;
    text.reserve(units);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < units; ++i) {
        // Bytes 0x3C 0x00 give the unit 0x003C ('<') little-endian; zero units are dropped, and
        // surrogates pass through one unit at a time.
        const char16_t u = bigEndian ? static_cast<char16_t>((p[2 * i] << 8) | p[2 * i + 1])
                                     : static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (u != 0) {
            text.append(QChar(u));
        }
    }
    return text;
}

bool IsUtf8Name(const QByteArray& name)
{
    return name.compare("UTF-8", Qt::CaseInsensitive) == 0 || name.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// UTF-16 without a byte order mark: the document starts with "<" as one
// 16-bit unit, a zero byte beside it, and so does the next character.
// The flag of its byte order; 0 when not.
uint8_t Utf16WithoutMark(QByteArrayView bytes)
{
    if (bytes.size() < 4) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // For example, "<a" little-endian is 3C 00 61 00.
    if (p[0] == '<' && p[1] == 0 && p[2] != 0 && p[3] == 0) {
        return XmlDocument::kFlagUtf16LE;
    }
    if (p[0] == 0 && p[1] == '<' && p[2] == 0 && p[3] != 0) {
        return XmlDocument::kFlagUtf16BE;
    }
    return 0;
}

// The error for `data` whose byte at `bad` is not `encoding`, with the
// line of that byte; none when `bad` is negative (everything decoded).
std::optional<Message> UnreadableBytes(QByteArrayView data, qsizetype bad, const QByteArray& encoding)
{
    if (bad < 0) {
        return std::nullopt;
    }
    return MessageOf(keys::kXmlBytesNotOfEncoding,
        { QString::number(data.first(bad).count('\n') + 1), QString::fromLatin1(encoding) });
}

// Why `data` does not decode exactly as `encoding` (not UTF-8, which is
// checked while it is decoded); none when it does.
std::optional<Message> DecodingError(QByteArrayView data, const QByteArray& encoding)
{
    if (!encoding.isEmpty() && !TextCodec::IsKnownEncoding(encoding)) {
        return MessageOf(keys::kXmlUnknownEncoding, { QString::fromLatin1(encoding) });
    }
    // An empty name means no encoding was found, so the ANSI code page is checked.
    const QByteArray name = encoding.isEmpty() ? TextCodec::AnsiCodePage() : encoding;
    const qsizetype bad = IsUtf8Name(name) ? FirstInvalidUtf8(data) : TextCodec::FirstUndecodable(data, name);
    return UnreadableBytes(data, bad, name);
}

} // namespace

QByteArray DeclaredEncoding(QStringView head)
{
    // The XML declaration wins over a meta charset; the meta tag is read only when the declaration
    // gives nothing.
    head = head.first(std::min(head.size(), kDeclarationWindow));
    QByteArray name = XmlDeclarationEncoding(head);
    if (name.isEmpty()) {
        name = MetaCharset(head);
    }
    return name;
}

DecodedXml DecodeXmlBytes(QByteArrayView bytes)
{
    DecodedXml result;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The UTF-16 paths return with no error set; every 16-bit unit is accepted.
    if (bytes.size() >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        result.flags = XmlDocument::kFlagUtf16LE;
        result.text = DecodeUtf16(bytes.sliced(2), false);
        return result;
    }
    if (bytes.size() >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        result.flags = XmlDocument::kFlagUtf16BE;
        result.text = DecodeUtf16(bytes.sliced(2), true);
        return result;
    }
    if (const uint8_t utf16 = Utf16WithoutMark(bytes)) {
        // Saved back with its byte order mark.
        result.flags = utf16;
        result.text = DecodeUtf16(bytes, utf16 == XmlDocument::kFlagUtf16BE);
        return result;
    }
    QByteArray encoding;
    // The UTF-8 mark is cut off and overrides any declared encoding.
    if (bytes.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        result.flags = XmlDocument::kFlagUtf8Mark;
        bytes = bytes.sliced(3);
        encoding = "UTF-8";
    } else {
        // The head is read as UTF-8 only to find the declaration, whose name is ASCII.
        const QString head = QString::fromUtf8(bytes.first(std::min(bytes.size(), kDeclarationWindow)));
        encoding = DeclaredEncoding(head);
        // With no declaration, a text starting with '<' is taken as UTF-8 even when some of its
        // bytes are invalid.
        if (encoding.isEmpty() && !bytes.isEmpty() && bytes[0] == '<') {
            encoding = "UTF-8";
        }
    }
    // Zero bytes are dropped; they are valid UTF-8 and on no line of their
    // own, so the checks below give the same answers with them or without.
    if (encoding.isEmpty() && FirstInvalidUtf8(bytes) < 0) {
        // Otherwise the name stays empty, and DecodingError then uses the ANSI code page.
        encoding = "UTF-8";
    }
    if (IsUtf8Name(encoding)) {
        qsizetype bad = -1;
        // DecodeUtf8 stores the offset of the first invalid byte in `bad`, or leaves it at -1.
        result.text = DecodeUtf8(bytes, &bad, ZeroBytes::Drop);
        result.error = UnreadableBytes(bytes, bad, encoding);
        return result;
    }
    QByteArray withoutZeros;
    QByteArrayView data = bytes;
    // The bytes are copied only when a zero byte is present.
    if (!bytes.isEmpty() && std::memchr(bytes.data(), 0, static_cast<size_t>(bytes.size())) != nullptr) {
        withoutZeros = WithoutZeroBytes(bytes);
        data = withoutZeros;
    }
    result.error = DecodingError(data, encoding);
    // The text is decoded even when `error` is set.
    result.text = TextCodec::Decode(data, encoding);
    return result;
}

QByteArray EncodeXmlText(const QString& text, uint8_t flags)
{
    // The UTF-16 flags win over the UTF-8 mark and over any declared encoding.
    if (flags & (XmlDocument::kFlagUtf16LE | XmlDocument::kFlagUtf16BE)) {
        const bool big = flags & XmlDocument::kFlagUtf16BE;
        QByteArray out;
        out.reserve(2 + text.size() * 2);
        // A UTF-16 text is always saved with its mark, including one that was read without a mark.
        out.append(big ? "\xFE\xFF" : "\xFF\xFE", 2);
        for (QChar c : text) {
            const char16_t u = c.unicode();
            // Each 16-bit unit is split into two bytes as it stands, so surrogate pairs are kept.
            const char hi = static_cast<char>(u >> 8);
            const char lo = static_cast<char>(u & 0xFF);
            out.append(big ? hi : lo);
            out.append(big ? lo : hi);
        }
        return out;
    }
    QByteArray out;
    if (flags & XmlDocument::kFlagUtf8Mark) {
        out.append("\xEF\xBB\xBF");
    }
    QByteArray encoding = DeclaredEncoding(text);
    // An undeclared encoding is saved as UTF-8.
    if (encoding.isEmpty() || IsUtf8Name(encoding)) {
        out.append(text.toUtf8());
    } else {
        out.append(TextCodec::Encode(text, encoding));
    }
    return out;
}

} // namespace kavet
