/*
 * Decodes UTF-8 into UTF-16 and finds the first invalid byte, with both paths built on one
 * sequence decoder so they agree on what is invalid. DecodeSequence handles a single non-ASCII
 * lead byte and its continuation bytes, while runs of ASCII are handled in bulk: FirstInvalidUtf8
 * skips them eight bytes at a time, and DecodeUtf8 copies them sixteen bytes at a time under SSE2,
 * then eight at a time. A bad lead byte becomes one U+FFFD and uses only that byte, so decoding
 * starts again at the next byte.
 */
#include "model/Utf8.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kavet {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes one sequence of two to four bytes at p[i]; returns the bytes used.
size_t DecodeSequence(const uint8_t* p, size_t i, size_t n, char16_t*& out)
{
    const uint8_t c = p[i];
    const size_t left = n - i;
    // Starting at 0xC2 rejects 0xC0 and 0xC1, which could only make overlong forms of ASCII.
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (c >= 0xC2 && c <= 0xDF && left >= 2 && IsContinuation(p[i + 1])) {
        *out++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF && left >= 3 && IsContinuation(p[i + 1]) && IsContinuation(p[i + 2])) {
        const char32_t v = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
        // The lower bound rejects overlong three-byte forms such as E0 80 80 (value 0), and the
        // gap rejects surrogate code points; both fall through to the replacement.
        if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
            *out++ = static_cast<char16_t>(v);
            return 3;
        }
    }
    if (c >= 0xF0 && c <= 0xF4 && left >= 4 && IsContinuation(p[i + 1]) && IsContinuation(p[i + 2])
        && IsContinuation(p[i + 3])) {
        const char32_t v
            = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
        // The bound is still needed after the F4 limit on the lead byte, because F4 90 80 80
        // decodes above 0x10FFFF. Example: U+1F600 gives 0xF600 after the subtraction, which
        // yields the pair D83D DE00.
        if (v >= 0x10000 && v <= 0x10FFFF) {
            *out++ = static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
            return 4;
        }
    }
    *out++ = kReplacement;
    return 1;
}

// End of the run of ASCII bytes that starts at p[i], found eight bytes at
// a time.
size_t AsciiRunEnd(const uint8_t* p, size_t i, size_t n)
{
    while (i + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        // A set high bit in any of the eight bytes marks a non-ASCII byte. memcpy reads the word
        // without any alignment demand.
        if (word & 0x8080808080808080ULL) {
            break;
        }
        i += 8;
    }
    while (i < n && p[i] < 0x80) {
        ++i;
    }
    return i;
}

} // namespace

qsizetype FirstInvalidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = static_cast<size_t>(bytes.size());
    // Scratch output for DecodeSequence, which may write two units; the decoded units are
    // discarded here.
    char16_t pair[2];
    size_t i = 0;
    while ((i = AsciiRunEnd(p, i, n)) < n) {
        char16_t* out = pair;
        const size_t used = DecodeSequence(p, i, n, out);
        // ASCII bytes were already skipped and valid sequences use two to four bytes, so a count
        // of 1 can only come from the replacement path.
        if (used == 1) {
            return static_cast<qsizetype>(i);
        }
        i += used;
    }
    return -1;
}

QString DecodeUtf8(QByteArrayView bytes, qsizetype* firstInvalid, ZeroBytes zeros)
{
    const bool dropZeros = zeros == ZeroBytes::Drop;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = static_cast<size_t>(bytes.size());
    // Each byte yields at most one UTF-16 unit (four bytes yield two), so n units always suffice;
    // the unused tail is cut off at the end.
    QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    qsizetype invalid = -1;
    size_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen ASCII bytes at a time, widened to UTF-16 by interleaving
        // with zero bytes.
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= n) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            // When dropping zeros, a zero byte also ends the fast path, so that the single-byte
            // step below can skip it.
            const int zeroBytes = dropZeros ? _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)) : 0;
            if ((_mm_movemask_epi8(chunk) | zeroBytes) != 0) {
                break;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(chunk, zero));
            out += 16;
            i += 16;
        }
#endif
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            // This expression sets the high bit of every zero byte. A borrow can flag a byte next
            // to a real zero byte, but the word must leave the loop anyway in that case.
            const uint64_t zeroBytes = dropZeros ? (word - 0x0101010101010101ULL) & ~word : 0;
            if ((word | zeroBytes) & 0x8080808080808080ULL) {
                break;
            }
            for (int k = 0; k < 8; ++k) {
                out[k] = p[i + k];
            }
            out += 8;
            i += 8;
        }
        if (i >= n) {
            break;
        }
        // Reached for a tail shorter than eight bytes, for a zero byte being dropped, or for ASCII
        // bytes ahead of a non-ASCII byte in a word that stopped the fast loops.
        if (p[i] < 0x80) {
            if (p[i] != 0 || !dropZeros) {
                *out++ = p[i];
            }
            ++i;
            continue;
        }
        const size_t used = DecodeSequence(p, i, n, out);
        if (used == 1 && invalid < 0) {
            invalid = static_cast<qsizetype>(i);
        }
        i += used;
    }
    // Trims the buffer to the units actually written.
    text.truncate(out - begin);
    if (firstInvalid) {
        *firstInvalid = invalid;
    }
    return text;
}

} // namespace kavet
