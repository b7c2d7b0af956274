#pragma once

#include "model/MessageSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavet {

// One XML document held as UTF-16 text plus an index of its elements, walked
// and extended through a cursor. Tolerant: ill-formed text is indexed as far
// as possible and well-formedness is only reported by Load / SetContent.
// Names are compared case-sensitively. Not thread-safe: one user at a time.
class XmlDocument {
public:
    enum Flag : uint8_t {
        kFlagUtf8Mark = 1, // the file began with EF BB BF
        kFlagUtf16LE = 2,
        kFlagUtf16BE = 4,
    };

    XmlDocument();

    // Reads, decodes and parses a file. True when read and well-formed.
    bool Load(const QString& path);
    // The same from bytes already in memory.
    bool LoadBytes(QByteArrayView bytes);
    // Writes the text in the document's encoding, atomically (see
    // WriteFileAtomically). True when fully written; else `failure` says
    // why and the old file is untouched.
    bool Save(const QString& path, Message* failure = nullptr) const;
    // The bytes Save would write.
    QByteArray EncodedBytes() const;

    bool SetContent(const QString& text);
    const QString& Content() const { return text_; }
    uint8_t Flags() const { return flags_; }
    bool IsWellFormed() const { return wellFormed_; }
    // Names of the conditions the last parse found ("lone_end_tag", ...).
    const QStringList& Diagnostics() const { return diagnostics_; }
    // What a person reads of why the last load failed: bytes that do not
    // decode, else the first condition the parse found; none when nothing
    // was wrong.
    std::optional<Message> Finding() const;
    int ElementCount() const { return static_cast<int>(records_.size()) - 1; }

    void Rewind();
    bool FindElement(QStringView name = {});
    bool FindChildElement(QStringView name = {});
    bool EnterElement();
    bool LeaveElement();
    QString GetText() const;
    QString GetChildText() const;
    QString GetTagName() const;
    QString GetChildTagName() const;
    QString GetAttribute(QStringView name) const;
    bool AddElement(QStringView name, QStringView text = {});
    bool AddChildElement(QStringView name, QStringView text = {});
    void SavePosition(QStringView name);
    bool RestorePosition(QStringView name);

    // Decodes character references and predefined / HTML 4.01 entities.
    static QString DecodeText(QStringView raw);
    // Escapes &, < and > for element text.
    static QString EscapeText(QStringView text);

private:
    struct Record {
        int32_t start = 0; // offset of '<' in the text
        int32_t startTagLength = 0;
        int32_t length = 0; // whole element including its end tag
        int32_t parent = 0;
        int32_t firstChild = 0;
        int32_t nextSibling = 0;
        int32_t previousSibling = 0;
        uint8_t flags = 0;
    };
    // kDecodeText: the content may hold references or markup besides child
    // elements, so its text is decoded when read; without it (and without
    // kUnended) the text is the content as written.
    static constexpr size_t kRecordBlock = 4096;
    enum RecordFlag : uint8_t { kEmptyElement = 1, kIllFormed = 2, kUnended = 4, kDecodeText = 8 };

    struct Cursor {
        int32_t parent = 0;
        int32_t current = 0;
        int32_t child = 0;
    };
    struct SavedPosition {
        QString name;
        Cursor cursor;
    };

    friend class XmlParser;

    bool Parse();
    // Records are added in blocks so indexing a large text does not
    // reallocate for every element; called at every element, so inline.
    int32_t NewRecord()
    {
        if (records_.size() == records_.capacity()) {
            records_.reserve(records_.capacity() + std::max(kRecordBlock, records_.capacity() / 2));
        }
        records_.emplace_back();
        return static_cast<int32_t>(records_.size() - 1);
    }
    int32_t FirstChildOf(int32_t parent) const;
    int32_t NextNamed(int32_t from, QStringView name) const;
    QStringView NameOf(int32_t element) const;
    QString TextOf(int32_t element) const;
    bool InsertElement(int32_t parent, int32_t after, QStringView name, QStringView text, int32_t& made);
    int32_t InsertionOffset(int32_t parent, int32_t after) const;
    void OpenEmptyParent(int32_t parent, int32_t& offset);
    void ShiftFollowing(int32_t element, int32_t delta);
    void ShiftSubtree(int32_t element, int32_t delta);
    void LinkAfter(int32_t parent, int32_t after, int32_t element);

    QString text_;
    std::vector<Record> records_; // records_[0] is unused: numbers start at 1
    Cursor cursor_;
    std::array<std::vector<SavedPosition>, 7> saved_;
    uint8_t flags_ = 0;
    bool wellFormed_ = false;
    QStringList diagnostics_;
    std::optional<Message> undecodable_;
};

} // namespace kavet
