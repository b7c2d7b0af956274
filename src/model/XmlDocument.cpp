/*
 * Loads, indexes and reads an XML document. The bytes come from a memory map or a plain read and
 * are decoded into text_; Parse then builds records_, whose numbered parent, firstChild and
 * nextSibling links use 0 for "none". Every read slices text_ at a record's start, startTagLength
 * and length rather than keeping copies. The cursor holds a parent, a current and a child element:
 * FindElement steps current through the parent's children, FindChildElement steps child through
 * current's children, and EnterElement and LeaveElement move this triple one level down or up.
 * Named cursor snapshots are kept in seven lists chosen by a character sum.
 */
#include "model/XmlDocument.h"

#include "model/AtomicFile.h"
#include "model/MessageKeys.h"
#include "model/XmlEncoding.h"
#include "model/XmlSyntax.h"

#include <QFile>
#include <sys/mman.h>

namespace kavet {

namespace {

// Sums the UTF-16 units and takes the result mod 7 to pick one of the seven saved_ lists. Example:
// "ab" gives 97 + 98 = 195, and 195 % 7 = 6. Anagrams always share a list.
int BucketOf(QStringView name)
{
    unsigned sum = 0;
    for (QChar c : name) {
        sum += c.unicode();
    }
    return static_cast<int>(sum % 7);
}

// Where the end tag of an element that ends at `end` starts: the last '<'
// in it. The usual "</name>" is found by a short backward scan.
qsizetype EndTagStart(QStringView all, qsizetype begin, qsizetype end)
{
    // Looks back at most 64 characters. If no '<' is found there, the rest of the range is
    // searched with lastIndexOf; when stop equals begin, the whole range has already been scanned
    // and begin is returned.
    const qsizetype stop = std::max(begin, end - 64);
    for (qsizetype i = end - 1; i >= stop; --i) {
        if (all[i] == u'<') {
            return i;
        }
    }
    return stop > begin ? all.sliced(begin, stop - begin).lastIndexOf(u'<') + begin : begin;
}

// A whole file mapped for reading with all its pages loaded in one go
// rather than a fault at a time; `data` is null when it cannot be mapped.
struct MappedFile {
    MappedFile(int fd, qint64 size)
        : size(static_cast<size_t>(size))
    {
        // A bad handle or a size of zero leaves data null, so Load falls back to readAll.
        if (fd < 0 || size <= 0) {
            return;
        }
        void* at = mmap(nullptr, this->size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        data = at == MAP_FAILED ? nullptr : static_cast<const char*>(at);
    }
    ~MappedFile()
    {
        if (data) {
            munmap(const_cast<char*>(data), size);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    size_t size;
    const char* data = nullptr;
};

} // namespace

// Slot 0 is a placeholder so that 0 can mean "no element" in every link and cursor field.
// records_[0].firstChild chains the top-level elements.
XmlDocument::XmlDocument()
{
    records_.emplace_back();
}

bool XmlDocument::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Parsing empty text drops the old index so that no stale records remain. wellFormed_ is
        // set after Parse, so it is false whatever Parse reported.
        text_.clear();
        flags_ = 0;
        Parse();
        wellFormed_ = false;
        return false;
    }
    // Map the file rather than copy it; fall back to reading when the
    // file cannot be mapped (pipes, empty files).
    const qint64 size = file.size();
    // Declared in the if-initializer, so the mapping is released as soon as LoadBytes returns.
    if (const MappedFile mapped(file.handle(), size); mapped.data) {
        return LoadBytes(QByteArrayView(mapped.data, size));
    }
    const QByteArray bytes = file.readAll();
    // A read error resets the document in the same way as a failed open.
    if (file.error() != QFileDevice::NoError) {
        text_.clear();
        flags_ = 0;
        Parse();
        wellFormed_ = false;
        return false;
    }
    return LoadBytes(bytes);
}

bool XmlDocument::LoadBytes(QByteArrayView bytes)
{
    DecodedXml decoded = DecodeXmlBytes(bytes);
    text_ = std::move(decoded.text);
    flags_ = decoded.flags;
    // Parse runs even when decoding failed, so the decoded part is still indexed and searchable.
    const bool parsed = Parse();
    if (decoded.error) {
        // Text that was not read exactly must not be saved back as if it
        // were: the load fails, though what was read can still be searched.
        diagnostics_.append(BuiltInMessageText(*decoded.error));
        undecodable_ = std::move(decoded.error);
        wellFormed_ = false;
        return false;
    }
    return parsed;
}

QByteArray XmlDocument::EncodedBytes() const
{
    return EncodeXmlText(text_, flags_);
}

bool XmlDocument::Save(const QString& path, Message* failure) const
{
    return WriteFileAtomically(path, EncodedBytes(), failure);
}

std::optional<Message> XmlDocument::Finding() const
{
    // A decoding failure takes precedence over any parse condition. Only the first diagnostic is
    // mapped to a message.
    if (undecodable_) {
        return undecodable_;
    }
    if (diagnostics_.isEmpty()) {
        return std::nullopt;
    }
    using namespace keys;
    static const std::pair<const char*, const char*> conditions[] = {
        { "lone_end_tag", kXmlLoneEndTag },
        { "unended_start_tag", kXmlUnendedElement },
        { "no_root_element", kXmlNoRootElement },
        { "root_has_sibling", kXmlSecondRootElement },
    };
    const QString& first = diagnostics_.front();
    for (const auto& [name, key] : conditions) {
        if (first == QLatin1String(name)) {
            return MessageOf(key);
        }
    }
    // Every other condition is a tag, comment or section that is not
    // written as XML writes it.
    return MessageOf(kXmlMalformedTag);
}

bool XmlDocument::SetContent(const QString& text)
{
    text_ = text;
    return Parse();
}

void XmlDocument::Rewind()
{
    cursor_ = {};
}

int32_t XmlDocument::FirstChildOf(int32_t parent) const
{
    return records_[parent].firstChild;
}

QStringView XmlDocument::NameOf(int32_t element) const
{
    const Record& r = records_[element];
    // The name begins after '<'. The limit keeps the scan inside both the start tag and the text.
    const int32_t from = r.start + 1;
    const int32_t limit = std::min<int32_t>(r.start + r.startTagLength, static_cast<int32_t>(text_.size()));
    int32_t end = from;
    while (end < limit && xml::IsNameChar(text_[end].unicode())) {
        ++end;
    }
    return QStringView(text_).mid(from, end - from);
}

int32_t XmlDocument::NextNamed(int32_t from, QStringView name) const
{
    // An empty name matches any element. 0 is returned when the sibling chain ends.
    for (int32_t e = from; e != 0; e = records_[e].nextSibling) {
        if (name.isEmpty() || NameOf(e) == name) {
            return e;
        }
    }
    return 0;
}

bool XmlDocument::FindElement(QStringView name)
{
    if (ElementCount() == 0) {
        return false;
    }
    // With no current element, the search begins at the parent's first child; otherwise it
    // continues after current, so repeated calls step through matching siblings.
    const int32_t from
        = cursor_.current ? records_[cursor_.current].nextSibling : FirstChildOf(cursor_.parent);
    const int32_t found = NextNamed(from, name);
    if (found == 0) {
        return false;
    }
    cursor_.current = found;
    // The child belonged to the previous current element, so it is cleared.
    cursor_.child = 0;
    return true;
}

bool XmlDocument::FindChildElement(QStringView name)
{
    // With no current element, the first element at this level is selected first.
    if (cursor_.current == 0 && !FindElement()) {
        return false;
    }
    const int32_t from = cursor_.child ? records_[cursor_.child].nextSibling : FirstChildOf(cursor_.current);
    const int32_t found = NextNamed(from, name);
    if (found == 0) {
        return false;
    }
    cursor_.child = found;
    return true;
}

bool XmlDocument::EnterElement()
{
    if (cursor_.current == 0) {
        return false;
    }
    // Shifts the triple down one level. Example: {p, c, k} becomes {c, k, 0}, so the next
    // FindElement continues after the former child.
    cursor_ = { cursor_.current, cursor_.child, 0 };
    return true;
}

bool XmlDocument::LeaveElement()
{
    if (cursor_.parent == 0) {
        return false;
    }
    // The reverse shift: {c, k, 0} becomes {parent of c, c, k}, so the position inside the level
    // just left is kept as the child.
    cursor_ = { records_[cursor_.parent].parent, cursor_.parent, cursor_.current };
    return true;
}

QString XmlDocument::GetText() const
{
    return TextOf(cursor_.current);
}

QString XmlDocument::GetChildText() const
{
    return TextOf(cursor_.child);
}

QString XmlDocument::GetTagName() const
{
    return cursor_.current ? NameOf(cursor_.current).toString() : QString();
}

QString XmlDocument::GetChildTagName() const
{
    return cursor_.child ? NameOf(cursor_.child).toString() : QString();
}

QString XmlDocument::TextOf(int32_t element) const
{
    if (element == 0) {
        return {};
    }
    const Record& r = records_[element];
    // Empty elements and elements with child elements both yield empty text.
    if ((r.flags & kEmptyElement) || r.firstChild != 0) {
        return {};
    }
    const QStringView all(text_);
    const qsizetype begin = std::min<qsizetype>(r.start + r.startTagLength, all.size());
    qsizetype end = std::min<qsizetype>(r.start + r.length, all.size());
    if (!(r.flags & kUnended)) {
        // The end tag is removed from the content. std::max keeps the end at or after begin
        // whatever EndTagStart returns. An unended element keeps all of its content.
        end = std::max(begin, EndTagStart(all, begin, end));
    }
    const QStringView raw = all.mid(begin, end - begin);
    return (r.flags & (kDecodeText | kUnended)) ? DecodeText(raw) : raw.toString();
}

QString XmlDocument::GetAttribute(QStringView name) const
{
    if (cursor_.current == 0) {
        return {};
    }
    const Record& r = records_[cursor_.current];
    const QStringView tag = QStringView(text_).mid(r.start, r.startTagLength);
    // The scan starts after '<' and the element name.
    qsizetype i = 1 + NameOf(cursor_.current).size();
    while (i < tag.size()) {
        while (i < tag.size() && xml::IsSpace(tag[i].unicode())) {
            ++i;
        }
        const qsizetype nameStart = i;
        while (i < tag.size() && xml::IsNameChar(tag[i].unicode())) {
            ++i;
        }
        const QStringView attribute = tag.mid(nameStart, i - nameStart);
        while (i < tag.size() && xml::IsSpace(tag[i].unicode())) {
            ++i;
        }
        // Any attribute that cannot be read ends the search with an empty result, even when the
        // wanted name comes later in the tag.
        if (attribute.isEmpty() || i >= tag.size() || tag[i] != u'=') {
            return {};
        }
        ++i;
        while (i < tag.size() && xml::IsSpace(tag[i].unicode())) {
            ++i;
        }
        if (i >= tag.size() || (tag[i] != u'"' && tag[i] != u'\'')) {
            return {};
        }
        const QChar quote = tag[i++];
        // The value runs to the next matching quote mark.
        const qsizetype close = tag.indexOf(quote, i);
        if (close < 0) {
            return {};
        }
        if (attribute == name) {
            return DecodeText(tag.mid(i, close - i));
        }
        i = close + 1;
    }
    return {};
}

void XmlDocument::SavePosition(QStringView name)
{
    // A name already saved has its cursor overwritten, so each name is kept once per list.
    auto& bucket = saved_[BucketOf(name)];
    for (auto& entry : bucket) {
        if (entry.name == name) {
            entry.cursor = cursor_;
            return;
        }
    }
    bucket.push_back({ name.toString(), cursor_ });
}

bool XmlDocument::RestorePosition(QStringView name)
{
    for (const auto& entry : saved_[BucketOf(name)]) {
        if (entry.name == name) {
            cursor_ = entry.cursor;
            return true;
        }
    }
    return false;
}

} // namespace kavet
