/*
 * Holds an initialisation file as lines that each keep their own ending, and writes them back in
 * the encoding detected on reading. Value reads through a case-folded index from section and key
 * to line number, built lazily on the first read. SetValue finds its place by scanning the lines
 * and edits, inserts or erases lines in place. It then marks the index stale so the next read
 * rebuilds it.
 */
#include "config/IniText.h"

#include "model/MessageKeys.h"
#include "model/TextCodec.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kavet {

namespace {

bool StartsWith(QByteArrayView bytes, std::initializer_list<uint8_t> mark)
{
    if (bytes.size() < static_cast<qsizetype>(mark.size())) {
        return false;
    }
    qsizetype i = 0;
    for (uint8_t b : mark) {
        if (static_cast<uint8_t>(bytes[i++]) != b) {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// The name of a section header line, or nothing for other lines.
std::optional<QStringView> SectionName(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) {
        return std::nullopt;
    }
    const qsizetype close = trimmed.indexOf(u']');
    // A header without a closing bracket, such as "[Scan1", still names section "Scan1".
    const QStringView inner = close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1);
    return inner.trimmed();
}

// The key of an entry line, or nothing for comments and lines without '='.
std::optional<QStringView> KeyName(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.startsWith(u';')) {
        return std::nullopt;
    }
    // The key is the text before the first '=', so a value may itself contain '='.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        return std::nullopt;
    }
    return line.left(equals).trimmed();
}

QString ValueOf(QStringView line)
{
    QStringView value = line.mid(line.indexOf(u'=') + 1).trimmed();
    // A value "abc" becomes abc, while "abc' keeps both marks because they differ.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value.toString();
}

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

IniText IniText::FromBytes(QByteArrayView bytes)
{
    IniText ini;
    QString text;
    // The byte-order marks are tested before UTF-8 validity; the mark is cut off here and written
    // back by ToBytes.
    if (StartsWith(bytes, { 0xFF, 0xFE })) {
        ini.encoding_ = Encoding::Utf16LE;
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.sliced(2));
    } else if (StartsWith(bytes, { 0xFE, 0xFF })) {
        ini.encoding_ = Encoding::Utf16BE;
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.sliced(2));
    } else if (StartsWith(bytes, { 0xEF, 0xBB, 0xBF })) {
        ini.encoding_ = Encoding::Utf8Mark;
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (IsValidUtf8(bytes)) {
        ini.encoding_ = Encoding::Utf8;
        text = QString::fromUtf8(bytes);
    } else {
        // Bytes that are not valid UTF-8 are read with the PC's code page, and ToBytes writes them
        // back with it.
        ini.encoding_ = Encoding::Ansi;
        text = TextCodec::FromAnsi(bytes);
    }
    // Each \n, \r or \r\n ends a line and is stored with it, so "a\r\nb" gives ("a", "\r\n") and
    // ("b", ""), and ToBytes rebuilds the text exactly.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') {
            ++end;
        }
        Line line { text.mid(start, end - start), {} };
        if (end < text.size()) {
            const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
            line.ending = text.mid(end, crlf ? 2 : 1);
        }
        start = end + line.ending.size();
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

std::optional<QByteArray> IniText::ToBytes(Message* failure) const
{
    QString text;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.ending;
    }
    switch (encoding_) {
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case Encoding::Utf8Mark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Ansi:
        break;
    }
    // Encoding and then decoding must give the text back; a character the code page cannot hold
    // breaks this round trip, and the write is refused.
    QByteArray bytes = TextCodec::ToAnsi(text);
    if (TextCodec::FromAnsi(bytes) != text) {
        if (failure) {
            *failure
                = MessageOf(keys::kIniCodePageTooSmall, { QString::fromLatin1(TextCodec::AnsiCodePage()) });
        }
        return std::nullopt;
    }
    return bytes;
}

IniText::Location IniText::Find(QStringView section, QStringView key) const
{
    Location found;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const QString& line = lines_[i].text;
        if (const auto name = SectionName(line)) {
            if (inSection) {
                // Any header after the matched section ends the scan, so a later section of the
                // same name is never searched, just as BuildIndex skips it.
                break; // only the first section of the name counts
            }
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                found.sectionLine = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        // Blank lines do not move sectionEnd, so a new key goes right after the section's last
        // entry or comment rather than after trailing blank lines.
        if (!line.trimmed().isEmpty()) {
            found.sectionEnd = i + 1;
        }
        const auto name = KeyName(line);
        if (found.keyLine < 0 && name && name->compare(key, Qt::CaseInsensitive) == 0) {
            found.keyLine = i;
        }
    }
    return found;
}

QString IniText::IndexKey(QStringView section, QStringView key)
{
    return section.toString().toCaseFolded() + u'\n' + key.toString().toCaseFolded();
}

void IniText::BuildIndex() const
{
    index_.clear();
    QSet<QString> seenSections;
    std::optional<QString> current;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const QString& line = lines_[i].text;
        if (const auto name = SectionName(line)) {
            const QString folded = name->toString().toCaseFolded();
            // Only the first section of a name counts.
            current = seenSections.contains(folded) ? std::nullopt : std::optional<QString>(folded);
            seenSections.insert(folded);
        } else if (const auto key = KeyName(line); key && current) {
            const QString entry = *current + u'\n' + key->toString().toCaseFolded();
            if (!index_.contains(entry)) {
                index_.insert(entry, i); // the first key of a name counts
            }
        }
    }
    indexed_ = true;
}

std::optional<QString> IniText::Value(QStringView section, QStringView key) const
{
    if (!indexed_) {
        BuildIndex();
    }
    const auto it = index_.constFind(IndexKey(section, key));
    if (it == index_.cend()) {
        return std::nullopt;
    }
    return ValueOf(lines_[it.value()].text);
}

QString IniText::NewLineEnding() const
{
    for (const Line& line : lines_) {
        if (!line.ending.isEmpty()) {
            return line.ending;
        }
    }
    // A file with no line ending at all, such as an empty or one-line file, gets new lines ending
    // in \r\n.
    return QStringLiteral("\r\n");
}

bool IniText::SetValue(
    const QString& section, const QString& key, const std::optional<QString>& value, Message* failure)
{
    const auto fail = [failure](Message reason) {
        if (failure) {
            *failure = std::move(reason);
        }
        return false;
    };
    // A ']' would end the header early and a line break would split the line, so such section
    // names are refused.
    if (section.trimmed().isEmpty() || HasLineBreak(section) || section.contains(u']')) {
        return fail(MessageOf(keys::kIniNameUnusable, { section }));
    }
    // A key starting with '[' or ';' would be read back as a header or a comment, and an '=' would
    // split it.
    if (key.trimmed().isEmpty() || HasLineBreak(key) || key.contains(u'=') || key.trimmed().startsWith(u'[')
        || key.trimmed().startsWith(u';')) {
        return fail(MessageOf(keys::kIniNameUnusable, { key }));
    }
    if (value && HasLineBreak(*value)) {
        return fail(MessageOf(keys::kIniValueWithLineBreak, { key }));
    }
    const Location at = Find(section, key);
    // The index is marked stale before any edit, because erasing or inserting lines shifts the
    // line numbers it stores.
    indexed_ = false;
    if (!value) {
        if (at.keyLine >= 0) {
            lines_.erase(lines_.begin() + at.keyLine);
        }
        return true;
    }
    if (at.keyLine >= 0) {
        // Keep the key as it is spelled in the file.
        QString& line = lines_[at.keyLine].text;
        // A line " Name = old" set to new becomes "Name=new": the key keeps its spelling, and the
        // old value and its quotes are dropped.
        line = line.left(line.indexOf(u'=')).trimmed() + u'=' + *value;
        return true;
    }
    const QString ending = NewLineEnding();
    if (!lines_.empty() && lines_.back().ending.isEmpty()) {
        lines_.back().ending = ending;
    }
    if (at.sectionLine >= 0) {
        // Inserting at sectionEnd puts the key after the section's last non-blank line, ahead of
        // any blank lines before the next section.
        lines_.insert(lines_.begin() + at.sectionEnd, Line { key + u'=' + *value, ending });
        return true;
    }
    // With no section of that name, a header and the key are appended at the end of the file.
    lines_.push_back(Line { u'[' + section + u']', ending });
    lines_.push_back(Line { key + u'=' + *value, ending });
    return true;
}

} // namespace kavet
