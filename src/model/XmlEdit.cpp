// Adding elements: the text is spliced into the document and the index is
// updated in place. Only the elements after the insertion point in document
// order move, so appending element after element stays linear.
#include "model/XmlDocument.h"
#include "model/XmlSyntax.h"

namespace kavet {

namespace {

// Inserted elements always end with CRLF, so each added element sits on its own line.
const QString kLineBreak = QStringLiteral("\r\n");

// Empty text gives the self-closing form, e.g. "<a/>"; otherwise the text is escaped, e.g. "x<y"
// becomes "<a>x&lt;y</a>".
QString ElementText(QStringView name, QStringView text)
{
    const QString tag = name.toString();
    if (text.isEmpty()) {
        return QStringLiteral("<%1/>").arg(tag);
    }
    return QStringLiteral("<%1>%2</%1>").arg(tag, XmlDocument::EscapeText(text));
}

} // namespace

bool XmlDocument::AddElement(QStringView name, QStringView text)
{
    int32_t made = 0;
    // The new element goes after current among the parent's children, or after the last child when
    // there is no current element. It then becomes current.
    if (!InsertElement(cursor_.parent, cursor_.current, name, text, made)) {
        return false;
    }
    cursor_.current = made;
    cursor_.child = 0;
    return true;
}

bool XmlDocument::AddChildElement(QStringView name, QStringView text)
{
    // A child needs a current element to go into.
    if (cursor_.current == 0) {
        return false;
    }
    int32_t made = 0;
    if (!InsertElement(cursor_.current, cursor_.child, name, text, made)) {
        return false;
    }
    cursor_.child = made;
    return true;
}

bool XmlDocument::InsertElement(
    int32_t parent, int32_t after, QStringView name, QStringView text, int32_t& made)
{
    if (name.isEmpty()) {
        return false;
    }
    // A reference sibling of 0 means the element is appended at the end of the parent's children.
    if (after == 0) {
        // No reference sibling: after the last child, if there is one.
        for (int32_t e = records_[parent].firstChild; e != 0; e = records_[e].nextSibling) {
            after = e;
        }
    }
    const QString element = ElementText(name, text);
    QString insert = element + kLineBreak;
    int32_t offset = 0;
    int32_t removed = 0;
    int32_t elementOffset = 0; // where the element starts within `insert`
    const Record& p = records_[parent];
    if (after != 0) {
        offset = InsertionOffset(parent, after);
    } else if (parent != 0 && (p.flags & kEmptyElement)) {
        // <p/> becomes <p>, line break, the child line, </p>.
        offset = p.start + p.startTagLength - 2;
        // Replaces the "/>" of the start tag. Example: for "<p/>" at offset 0 with a start tag of
        // length 4, the offset is 2 and the two characters are replaced by ">\r\n<c/>\r\n</p>";
        // the element starts 3 characters into that text.
        removed = 2;
        insert = QStringLiteral(">\r\n%1\r\n</%2>").arg(element, NameOf(parent).toString());
        elementOffset = 1 + kLineBreak.size();
    } else if (parent != 0) {
        offset = InsertionOffset(parent, 0);
        // When the parent's content is empty (its end tag directly follows its start tag), a line
        // break is placed first so that the new element starts a line.
        if (offset == p.start + p.startTagLength) {
            insert.prepend(kLineBreak);
            elementOffset = kLineBreak.size();
        }
    } else {
        // A top-level element with no sibling to follow is appended at the end of the text.
        offset = static_cast<int32_t>(text_.size());
    }

    text_.replace(offset, removed, insert);
    made = NewRecord();
    Record& r = records_[made];
    r.start = offset + elementOffset;
    // A self-closing element is all start tag; otherwise the start tag is "<", the name and ">",
    // e.g. 4 for "<ab>".
    r.startTagLength = static_cast<int32_t>(text.isEmpty() ? element.size() : name.size() + 2);
    r.length = static_cast<int32_t>(element.size());
    r.flags = text.isEmpty() ? kEmptyElement : kDecodeText;
    if (removed) {
        Record& q = records_[parent];
        // The former "<p/>" is now "<p>", one character shorter. The parent's length grows later
        // through ShiftFollowing: 4 plus a delta of 13 − 2 gives the 15 characters of
        // "<p>\r\n<c/>\r\n</p>".
        q.flags &= ~kEmptyElement;
        q.startTagLength -= 1;
    }
    LinkAfter(parent, after, made);
    // The delta is the net growth of the text. The new record's start is already final, so only
    // the elements after it are moved.
    ShiftFollowing(made, static_cast<int32_t>(insert.size()) - removed);
    return true;
}

int32_t XmlDocument::InsertionOffset(int32_t parent, int32_t after) const
{
    const auto size = static_cast<int32_t>(text_.size());
    if (after != 0) {
        // Goes past the reference sibling and the whitespace after it. The new element therefore
        // lands where the next sibling or the parent's end tag begins, ahead of that content.
        int32_t offset = std::min(records_[after].start + records_[after].length, size);
        while (offset < size && xml::IsSpace(text_[offset].unicode())) {
            ++offset;
        }
        return offset;
    }
    // End of the parent's content: the start of its end tag.
    const Record& p = records_[parent];
    const int32_t end = std::min(p.start + p.length, size);
    if (p.flags & kUnended) {
        return end;
    }
    // The last '<' before the element's end is taken as its end tag. std::max keeps the offset
    // from falling inside the start tag.
    const qsizetype endTag = QStringView(text_).first(end).lastIndexOf(u'<');
    return std::max<int32_t>(static_cast<int32_t>(endTag), p.start + p.startTagLength);
}

void XmlDocument::LinkAfter(int32_t parent, int32_t after, int32_t element)
{
    Record& r = records_[element];
    r.parent = parent;
    if (after == 0) {
        // InsertElement passes 0 only when the parent has no children, so the new element becomes
        // the first and only child.
        r.nextSibling = records_[parent].firstChild;
        if (r.nextSibling) {
            records_[r.nextSibling].previousSibling = element;
        }
        records_[parent].firstChild = element;
        return;
    }
    r.previousSibling = after;
    r.nextSibling = records_[after].nextSibling;
    if (r.nextSibling) {
        records_[r.nextSibling].previousSibling = element;
    }
    records_[after].nextSibling = element;
}

void XmlDocument::ShiftFollowing(int32_t element, int32_t delta)
{
    // Elements before the insertion point keep their offsets. Only later siblings, the later
    // siblings of each ancestor, and their subtrees move.
    for (int32_t s = records_[element].nextSibling; s != 0; s = records_[s].nextSibling) {
        ShiftSubtree(s, delta);
    }
    for (int32_t q = records_[element].parent; q != 0; q = records_[q].parent) {
        // An ancestor's start stays where it is, but its length grows by the inserted amount.
        records_[q].length += delta;
        for (int32_t s = records_[q].nextSibling; s != 0; s = records_[s].nextSibling) {
            ShiftSubtree(s, delta);
        }
    }
}

void XmlDocument::ShiftSubtree(int32_t element, int32_t delta)
{
    // Iterative pre-order walk: deep documents must not exhaust the stack.
    std::vector<int32_t> pending { element };
    while (!pending.empty()) {
        const int32_t e = pending.back();
        pending.pop_back();
        records_[e].start += delta;
        // Visiting order does not matter, because every element in the subtree gets the same
        // shift.
        for (int32_t c = records_[e].firstChild; c != 0; c = records_[c].nextSibling) {
            pending.push_back(c);
        }
    }
}

} // namespace kavet
