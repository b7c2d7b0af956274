#pragma once

#include <QByteArrayView>
#include <QString>

namespace kavet {

// Decodes UTF-8 into UTF-16 in one pass, with a fast path for runs of
// ASCII; an invalid sequence becomes U+FFFD, as the standard decoding does.
// `firstInvalid`, when given, receives what FirstInvalidUtf8 would return,
// found in the same pass. Zero bytes are kept as U+0000 or dropped.
enum class ZeroBytes { Keep, Drop };
QString DecodeUtf8(
    QByteArrayView bytes, qsizetype* firstInvalid = nullptr, ZeroBytes zeros = ZeroBytes::Keep);

// Offset of the first byte that does not start a valid UTF-8 sequence
// (overlong forms, surrogates and values above U+10FFFF are invalid, as is
// a sequence cut off by the end); -1 when all of `bytes` is valid.
qsizetype FirstInvalidUtf8(QByteArrayView bytes);

} // namespace kavet
