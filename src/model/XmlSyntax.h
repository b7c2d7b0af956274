#pragma once

#include <array>

// Character classes of XML names, shared by the parser and the cursor.
namespace kavet::xml {

constexpr bool IsNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0x80;
}

namespace detail {

// Name characters below 0x80, looked up rather than compared one class at a
// time: names are read at every tag.
constexpr std::array<bool, 0x80> kAsciiNameChars = [] {
    std::array<bool, 0x80> table {};
    for (char16_t c = 0; c < 0x80; ++c) {
        table[c] = IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
    }
    return table;
}();

} // namespace detail

constexpr bool IsNameChar(char16_t c)
{
    return c >= 0x80 || detail::kAsciiNameChars[c];
}

constexpr bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace kavet::xml
