/*
 * Appends or overwrites unsigned values in a byte vector, most significant byte first, and reads
 * 16- and 32-bit values back from a span. Each Append keeps only the low bits its width allows, so
 * Append16(out, 0x12345) adds 0x23 then 0x45. The Put functions overwrite bytes already present
 * and throw through vector::at when the range runs past the end.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace kavet {

// Big-endian numbers in a growable byte vector, as every binary output of
// the system writes them.
namespace BigEndian {

inline void Append8(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
}

inline void Append16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline void Append24(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 16));
    Append16(out, v);
}

inline void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    Append16(out, v >> 16);
    Append16(out, v);
}

inline void Put24(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out.at(at) = static_cast<uint8_t>(v >> 16);
    out.at(at + 1) = static_cast<uint8_t>(v >> 8);
    out.at(at + 2) = static_cast<uint8_t>(v);
}

inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out.at(at) = static_cast<uint8_t>(v >> 24);
    Put24(out, at + 1, v);
}

// Reading past the end throws std::out_of_range, as vector::at does.
inline uint16_t Read16(std::span<const uint8_t> in, size_t at)
{
    // `at` is compared with the size first so that in.size() - at cannot wrap below zero. With
    // size 3 and at 2, only 1 byte is left, so it throws.
    if (at > in.size() || in.size() - at < 2) {
        throw std::out_of_range("BigEndian::Read16");
    }
    return static_cast<uint16_t>((in[at] << 8) | in[at + 1]);
}

inline uint32_t Read32(std::span<const uint8_t> in, size_t at)
{
    if (at > in.size() || in.size() - at < 4) {
        throw std::out_of_range("BigEndian::Read32");
    }
    return (uint32_t(in[at]) << 24) | (uint32_t(in[at + 1]) << 16) | (uint32_t(in[at + 2]) << 8)
        | uint32_t(in[at + 3]);
}

} // namespace BigEndian

} // namespace kavet
