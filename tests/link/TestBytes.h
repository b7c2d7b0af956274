/*
 * Builds and prints the byte vectors the link tests compare. Hex, Repeat and Concat assemble
 * expected data, and ToHex renders bytes back for failure messages.
 */
#pragma once

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kavet::test {

// "AA 55 0f" -> {0xAA, 0x55, 0x0F}; spaces are ignored.
inline std::vector<uint8_t> Hex(std::string_view text)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text) {
        if (c != ' ') {
            digits.push_back(c);
        }
    }
    // Digits are read in pairs, so a trailing odd digit is dropped: "ABC" yields only {0xAB}.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline std::vector<uint8_t> Repeat(uint8_t value, size_t count)
{
    return std::vector<uint8_t>(count, value);
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Upper-case hex with spaces, for readable failure messages.
inline std::string ToHex(const std::vector<uint8_t>& bytes)
{
    std::ostringstream out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The byte is widened to int so it prints as a number, not a character. setw is given for
        // each byte because it resets after one output, which keeps 0x0F as "0F".
        out << (i ? " " : "") << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
            << int { bytes[i] };
    }
    return out.str();
}

} // namespace kavet::test
