#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kavet {

// One lexical element of an RTF text.
struct RtfToken {
    enum Type {
        GroupStart, // {
        GroupEnd, // }
        Word, // \word or \wordN (word, value, hasValue)
        Symbol, // \ followed by one non-letter (symbol)
        HexByte, // \'hh (value)
        Bytes, // a run of plain characters (bytes)
        Binary, // \binN: N raw bytes, already skipped
    };
    Type type = Bytes;
    QByteArray word;
    int value = 0;
    bool hasValue = false;
    char symbol = 0;
    QByteArrayView bytes;
};

// Splits RTF text into tokens; never reads outside the given bytes. Control
// words longer than 32 letters are cut, numbers are clamped to int.
class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView bytes)
        : bytes_(bytes)
    {
    }

    // False at the end of the input.
    bool Next(RtfToken& token);

private:
    void ControlWord(RtfToken& token);

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

} // namespace kavet
