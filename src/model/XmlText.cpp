// Character data of elements: references decoded, CDATA taken verbatim,
// comments and processing instructions skipped; and the escaping used when
// elements are added.
#include "model/XmlDocument.h"
#include "model/XmlEntities.h"

#include <algorithm>

namespace kavet {

namespace {

// Longest reference name that is decoded ("thetasym" is the longest named
// entity; numeric references are as long as their digits).
constexpr qsizetype kMaxReferenceName = 9;

void AppendCodePoint(QString& out, char32_t value)
{
    if (value > 0xFFFF) {
        const char32_t v = value - 0x10000;
        out.append(QChar(static_cast<char16_t>(0xD800 + (v >> 10))));
        out.append(QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF))));
    } else {
        out.append(QChar(static_cast<char16_t>(value)));
    }
}

char32_t NumericReference(QStringView digits)
{
    bool ok = false;
    uint value = 0;
    if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
        value = digits.mid(1).toUInt(&ok, 16);
    } else {
        value = digits.toUInt(&ok, 10);
    }
    if (!ok || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return value;
}

char32_t ReferenceValue(QStringView name)
{
    if (name.startsWith(u'#')) {
        return NumericReference(name.mid(1));
    }
    if (name == u"apos") {
        return u'\'';
    }
    return LookUpNamedEntity(
        std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), name.size()));
}

// Appends the reference at raw[i] ('&') when it decodes; returns the
// number of characters consumed (0 when it stays as written).
qsizetype DecodeReference(QStringView raw, qsizetype i, QString& out)
{
    const qsizetype limit = std::min(raw.size(), i + 2 + kMaxReferenceName);
    const qsizetype semicolon = raw.first(limit).indexOf(u';', i + 1);
    if (semicolon < 0) {
        return 0;
    }
    const char32_t value = ReferenceValue(raw.mid(i + 1, semicolon - i - 1));
    if (value == 0) {
        return 0;
    }
    AppendCodePoint(out, value);
    return semicolon - i + 1;
}

// Skips or copies the markup at raw[i] ('<'); returns the characters consumed.
qsizetype HandleMarkup(QStringView raw, qsizetype i, QString& out)
{
    const QStringView rest = raw.mid(i);
    if (rest.startsWith(u"<![CDATA[")) {
        const qsizetype end = raw.indexOf(u"]]>", i + 9);
        const qsizetype stop = end < 0 ? raw.size() : end;
        out.append(raw.mid(i + 9, stop - i - 9));
        return (end < 0 ? raw.size() : end + 3) - i;
    }
    if (rest.startsWith(u"<!--")) {
        const qsizetype end = raw.indexOf(u"-->", i + 4);
        return (end < 0 ? raw.size() : end + 3) - i;
    }
    if (rest.startsWith(u"<?")) {
        const qsizetype end = raw.indexOf(u"?>", i + 2);
        return (end < 0 ? raw.size() : end + 2) - i;
    }
    out.append(u'<');
    return 1;
}

} // namespace

QString XmlDocument::DecodeText(QStringView raw)
{
    const auto plain = std::find_if(raw.begin(), raw.end(), [](QChar c) { return c == u'&' || c == u'<'; });
    if (plain == raw.end()) {
        return raw.toString();
    }
    QString out;
    out.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const QChar c = raw[i];
        qsizetype used = 0;
        if (c == u'&') {
            used = DecodeReference(raw, i, out);
        } else if (c == u'<') {
            used = HandleMarkup(raw, i, out);
        }
        if (used == 0) {
            out.append(c);
            used = 1;
        }
        i += used;
    }
    return out;
}

QString XmlDocument::EscapeText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out.append(u"&amp;");
            break;
        case u'<':
            out.append(u"&lt;");
            break;
        case u'>':
            out.append(u"&gt;");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

} // namespace kavet
