#include "render/richtext/RtfTokenizer.h"

#include "model/HexDigit.h"

#include <algorithm>
#include <cstdint>

namespace kavet {

namespace {

constexpr qsizetype kMaxWordLength = 32;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool RtfTokenizer::Next(RtfToken& token)
{
    if (pos_ >= bytes_.size()) {
        return false;
    }
    token = RtfToken();
    const char c = bytes_[pos_];
    if (c == '{' || c == '}') {
        token.type = c == '{' ? RtfToken::GroupStart : RtfToken::GroupEnd;
        ++pos_;
        return true;
    }
    if (c != '\\') {
        const qsizetype start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\\' && bytes_[pos_] != '{' && bytes_[pos_] != '}') {
            ++pos_;
        }
        token.type = RtfToken::Bytes;
        token.bytes = bytes_.sliced(start, pos_ - start);
        return true;
    }
    ++pos_; // the backslash
    if (pos_ >= bytes_.size()) {
        token.type = RtfToken::Symbol;
        token.symbol = '\\';
        return true;
    }
    const char s = bytes_[pos_];
    if (IsLetter(s)) {
        ControlWord(token);
        return true;
    }
    ++pos_;
    if (s == '\'') {
        int value = 0;
        for (int i = 0; i < 2 && pos_ < bytes_.size() && HexDigitValue(bytes_[pos_]) >= 0; ++i) {
            value = value * 16 + HexDigitValue(bytes_[pos_++]);
        }
        token.type = RtfToken::HexByte;
        token.value = value;
        return true;
    }
    token.type = RtfToken::Symbol;
    token.symbol = s;
    return true;
}

void RtfTokenizer::ControlWord(RtfToken& token)
{
    const qsizetype start = pos_;
    while (pos_ < bytes_.size() && IsLetter(bytes_[pos_])) {
        ++pos_;
    }
    token.type = RtfToken::Word;
    token.word = bytes_.sliced(start, std::min(pos_ - start, kMaxWordLength)).toByteArray();
    bool negative = false;
    if (pos_ < bytes_.size() && bytes_[pos_] == '-' && pos_ + 1 < bytes_.size()
        && IsDigit(bytes_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    int64_t value = 0;
    while (pos_ < bytes_.size() && IsDigit(bytes_[pos_])) {
        token.hasValue = true;
        value = std::min<int64_t>(value * 10 + (bytes_[pos_] - '0'), INT32_MAX);
        ++pos_;
    }
    token.value = static_cast<int>(negative ? -value : value);
    if (pos_ < bytes_.size() && bytes_[pos_] == ' ') {
        ++pos_; // the delimiting space belongs to the control word
    }
    if (token.word == "bin" && token.hasValue) {
        // Raw bytes follow; they are never text.
        pos_ += std::clamp<qsizetype>(token.value, 0, bytes_.size() - pos_);
        token.type = RtfToken::Binary;
    }
}

} // namespace kavet
