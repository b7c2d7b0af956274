// Builds the element index of an XmlDocument in one pass over its text.
// Ill-formed text is indexed as far as possible: a lone end tag is ignored,
// an end tag that matches an outer element closes the elements left open
// inside it, and elements still open at the end run to the end of the text.
//
// The pass also marks each element whose content holds a reference or any
// markup other than child elements (or that the pass could not read in full),
// so that reading the text of all the others is a plain copy.
#include "model/XmlDocument.h"
#include "model/XmlSyntax.h"

#include <algorithm>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kavet {

class XmlParser {
    // An element whose end tag has not been met yet.
    struct OpenElement {
        int32_t number;
        int32_t nameLength;
        int32_t lastChild; // its last child so far, 0 when none
    };

public:
    XmlParser(XmlDocument& doc)
        : doc_(doc)
        , text_(doc.text_)
        , s_(reinterpret_cast<const char16_t*>(doc.text_.utf16()))
        , n_(static_cast<int32_t>(doc.text_.size()))
    {
    }

    void Run()
    {
        int32_t i = 0;
        while (i < n_) {
            i = FindMarkupOrReference(i);
            if (i >= n_) {
                break;
            }
            if (s_[i] == u'&') {
                MarkContentToDecode();
                ++i;
                continue;
            }
            if (!Markup(i)) {
                break;
            }
        }
        CloseRemaining();
        CheckRoot();
    }

private:
    // Handles the markup that starts at `i` and moves `i` past it; false
    // ends the pass (the rest of the text cannot be tokenised).
    bool Markup(int32_t& i)
    {
        const char16_t next = i + 1 < n_ ? s_[i + 1] : 0;
        if (next == u'?' || next == u'!') {
            MarkContentToDecode();
        }
        if (next == u'?') {
            return SkipTo(i, u"?>", "unterminated_tag_syntax");
        }
        if (next == u'!') {
            return Exclamation(i);
        }
        if (next == u'/') {
            return EndTag(i);
        }
        if (!xml::IsNameStart(next)) {
            Note(i == FirstTagOffset() ? "first_tag_syntax" : "unterminated_tag_syntax");
            ++i;
            return true;
        }
        return StartTag(i);
    }

    bool Exclamation(int32_t& i)
    {
        if (StartsWith(i, u"<!--")) {
            return SkipTo(i, u"-->", "comment_tag_syntax");
        }
        if (StartsWith(i, u"<![CDATA[")) {
            return SkipTo(i, u"]]>", "cdata_section_syntax");
        }
        if (StartsWith(i, u"<!DOCTYPE")) {
            return SkipDoctype(i);
        }
        Note("exclamation_tag_syntax");
        return SkipTo(i, u">", "exclamation_tag_syntax");
    }

    bool SkipDoctype(int32_t& i)
    {
        int32_t depth = 0;
        for (int32_t j = i + 9; j < n_; ++j) {
            const char16_t c = s_[j];
            if (c == u'[') {
                ++depth;
            } else if (c == u']') {
                --depth;
            } else if (c == u'>' && depth <= 0) {
                i = j + 1;
                return true;
            }
        }
        Note("doctype_tag_syntax");
        return false;
    }

    bool StartTag(int32_t& i)
    {
        const int32_t nameEnd = NameEnd(i + 1);
        const int32_t end = TagEnd(nameEnd);
        if (end < 0) {
            Note("unterminated_tag_syntax");
            return false;
        }
        if (s_[end] == u'<') {
            // A tag cut short by the next one: skip it and go on there.
            // It stays in the content of the open element, unread.
            Note("unterminated_tag_syntax");
            MarkContentToDecode();
            i = end;
            return true;
        }
        const int32_t number = doc_.NewRecord();
        auto& r = doc_.records_[number];
        r.start = i;
        r.startTagLength = end - i + 1;
        const int32_t parent = open_.empty() ? 0 : open_.back().number;
        Link(parent, number);
        if (s_[end - 1] == u'/') {
            r.flags |= XmlDocument::kEmptyElement;
            r.length = r.startTagLength;
        } else {
            open_.push_back({ number, nameEnd - (i + 1), 0 });
        }
        i = end + 1;
        return true;
    }

    bool EndTag(int32_t& i)
    {
        const int32_t nameStart = i + 2;
        // Usually the end tag of the innermost open element: its name is
        // then compared rather than scanned.
        const int32_t nameEnd = !open_.empty() && NameAt(nameStart, open_.back())
            ? nameStart + open_.back().nameLength
            : NameEnd(nameStart);
        const int32_t gt = Find(u'>', nameEnd);
        if (gt >= n_) {
            Note("unterminated_tag_syntax");
            return false;
        }
        const std::u16string_view name(s_ + nameStart, static_cast<size_t>(nameEnd - nameStart));
        const int32_t end = gt + 1;
        int depth = static_cast<int>(open_.size()) - 1;
        while (depth >= 0 && !SameName(open_[depth], name)) {
            --depth;
        }
        if (depth < 0) {
            // The tag stays in the content of the open element, unread.
            Note("lone_end_tag");
            MarkContentToDecode();
        } else {
            while (static_cast<int>(open_.size()) - 1 > depth) {
                Close(i, true);
            }
            if (gt != nameEnd) {
                // Something after the name: where the text ends is then
                // found by the slower reading.
                MarkContentToDecode();
            }
            Close(end, false);
        }
        i = end;
        return true;
    }

    // End of the name that starts at `from`.
    int32_t NameEnd(int32_t from) const
    {
        int32_t end = from;
        while (end < n_ && xml::IsNameChar(s_[end])) {
            ++end;
        }
        return end;
    }

    const char16_t* NameOf(const OpenElement& open) const
    {
        return s_ + doc_.records_[open.number].start + 1;
    }

    bool SameName(const OpenElement& open, std::u16string_view name) const
    {
        return static_cast<size_t>(open.nameLength) == name.size()
            && std::equal(name.begin(), name.end(), NameOf(open));
    }

    // Whether the whole name at `from` is the name of `open`.
    bool NameAt(int32_t from, const OpenElement& open) const
    {
        const int32_t end = from + open.nameLength;
        return end <= n_ && std::equal(s_ + from, s_ + end, NameOf(open))
            && (end == n_ || !xml::IsNameChar(s_[end]));
    }

    // Offset of the '>' that ends the tag whose name starts at `from`,
    // skipping quoted attribute values; the offset of an unquoted '<' when
    // one comes first; -1 when the text ends first.
    int32_t TagEnd(int32_t from) const
    {
        char16_t quote = 0;
        for (int32_t j = from; j < n_; ++j) {
            const char16_t c = s_[j];
            if (quote) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return j;
            } else if (c == u'<') {
                return j;
            }
        }
        return -1;
    }

    void Close(int32_t end, bool unended)
    {
        auto& r = doc_.records_[open_.back().number];
        r.length = end - r.start;
        if (unended) {
            r.flags |= XmlDocument::kUnended | XmlDocument::kIllFormed;
            Note("unended_start_tag");
        }
        open_.pop_back();
    }

    void CloseRemaining()
    {
        while (!open_.empty()) {
            Close(n_, true);
        }
    }

    void CheckRoot()
    {
        int roots = 0;
        for (int32_t e = doc_.records_[0].firstChild; e != 0; e = doc_.records_[e].nextSibling) {
            ++roots;
        }
        if (roots == 0) {
            Note("no_root_element");
        } else if (roots > 1) {
            Note("root_has_sibling");
        }
    }

    void Link(int32_t parent, int32_t number)
    {
        auto& records = doc_.records_;
        records[number].parent = parent;
        int32_t& last = open_.empty() ? topLast_ : open_.back().lastChild;
        if (last == 0) {
            records[parent].firstChild = number;
        } else {
            records[last].nextSibling = number;
            records[number].previousSibling = last;
        }
        last = number;
    }

    void MarkContentToDecode()
    {
        if (!open_.empty()) {
            doc_.records_[open_.back().number].flags |= XmlDocument::kDecodeText;
        }
    }

    // Offset of the next '<' or '&' at or after `from`, or n_: eight
    // characters at a time where the processor allows.
    int32_t FindMarkupOrReference(int32_t from) const
    {
        int32_t j = from;
#ifdef __SSE2__
        const __m128i lt = _mm_set1_epi16(u'<');
        const __m128i amp = _mm_set1_epi16(u'&');
        while (j + 8 <= n_) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s_ + j));
            const int hits
                = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, lt), _mm_cmpeq_epi16(chunk, amp)));
            if (hits != 0) {
                return j + (__builtin_ctz(static_cast<unsigned>(hits)) >> 1);
            }
            j += 8;
        }
#endif
        for (; j < n_; ++j) {
            if (s_[j] == u'<' || s_[j] == u'&') {
                return j;
            }
        }
        return n_;
    }

    // Offset of the next `c` at or after `from`, or n_. Most gaps between
    // tags are short, so a plain loop runs first; long runs of text go to
    // the library's vectorised search.
    int32_t Find(char16_t c, int32_t from) const
    {
        const int32_t quick = std::min(n_, from + 32);
        for (int32_t j = from; j < quick; ++j) {
            if (s_[j] == c) {
                return j;
            }
        }
        if (quick >= n_) {
            return n_;
        }
        const qsizetype at = text_.indexOf(QChar(c), quick);
        return at < 0 ? n_ : static_cast<int32_t>(at);
    }

    bool SkipTo(int32_t& i, std::u16string_view terminator, const char* diagnostic)
    {
        const qsizetype at = text_.indexOf(QStringView(terminator), i + 2);
        if (at < 0) {
            Note(diagnostic);
            return false;
        }
        i = static_cast<int32_t>(at + static_cast<qsizetype>(terminator.size()));
        return true;
    }

    bool StartsWith(int32_t i, std::u16string_view what) const
    {
        return QStringView(s_ + i, n_ - i).startsWith(QStringView(what));
    }

    int32_t FirstTagOffset()
    {
        if (firstTag_ < 0) {
            firstTag_ = static_cast<int32_t>(text_.indexOf(u'<'));
        }
        return firstTag_;
    }

    void Note(const char* diagnostic)
    {
        const QString name = QString::fromLatin1(diagnostic);
        if (!doc_.diagnostics_.contains(name)) {
            doc_.diagnostics_.append(name);
        }
    }

    XmlDocument& doc_;
    const QString& text_;
    const char16_t* s_;
    int32_t n_;
    std::vector<OpenElement> open_;
    int32_t topLast_ = 0;
    int32_t firstTag_ = -1;
};

bool XmlDocument::Parse()
{
    records_.clear();
    records_.emplace_back();
    // A first size for the index that holds the usual documents (an element
    // every few dozen characters or more), so indexing a large text does not
    // move the records; denser texts grow it in blocks from there.
    records_.reserve(static_cast<size_t>(text_.size()) / 64 + kRecordBlock);
    diagnostics_.clear();
    undecodable_.reset();
    cursor_ = {};
    for (auto& bucket : saved_) {
        bucket.clear();
    }
    XmlParser(*this).Run();
    wellFormed_ = diagnostics_.isEmpty();
    return wellFormed_;
}

} // namespace kavet
