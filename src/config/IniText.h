#pragma once

#include "model/MessageSink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace kavet {

// The text of an initialisation file held line by line, so that a write
// changes only the line it concerns and every other line, comment and the
// file's encoding stay as they were. Section and key names match without
// regard to case; the first section of a name and its first key of a name
// are the ones that count.
class IniText {
public:
    enum class Encoding { Ansi, Utf8, Utf8Mark, Utf16LE, Utf16BE };

    // Decodes file bytes: UTF-16 with byte-order mark, UTF-8 with or without
    // mark, else the 8-bit code page of the PC.
    static IniText FromBytes(QByteArrayView bytes);
    // The bytes of the text in the encoding it was read with (new texts are
    // UTF-8). Empty optional with `failure` set when the encoding cannot
    // hold a character of the text.
    std::optional<QByteArray> ToBytes(Message* failure = nullptr) const;

    Encoding encoding() const { return encoding_; }
    void setEncoding(Encoding encoding) { encoding_ = encoding; }

    // Value of `key` in `section`, surrounding blanks and one pair of
    // matching quotes removed; nothing when the key is absent.
    std::optional<QString> Value(QStringView section, QStringView key) const;

    // Sets or, for a null value, removes a key, creating the section and
    // key as needed. Refuses names and values that would break the line
    // structure (line breaks, a key with '=', a section with ']').
    bool SetValue(const QString& section, const QString& key, const std::optional<QString>& value,
        Message* failure = nullptr);

private:
    struct Line {
        QString text;
        QString ending; // "\r\n", "\n", "\r" or empty for a last line without one
    };
    struct Location {
        int sectionLine = -1; // header line of the section, -1 when absent
        int keyLine = -1; // line of the key, -1 when absent
        int sectionEnd = 0; // one past the last non-blank line of the section
    };

    Location Find(QStringView section, QStringView key) const;
    QString NewLineEnding() const;
    void BuildIndex() const;
    static QString IndexKey(QStringView section, QStringView key);

    std::vector<Line> lines_;
    // Line of each (section, key), built on the first read after a change,
    // so that reading a large scan table stays linear.
    mutable QHash<QString, int> index_;
    mutable bool indexed_ = false;
    Encoding encoding_ = Encoding::Utf8;
};

} // namespace kavet
