#pragma once

#include <QByteArrayView>
#include <QString>

namespace kavet {

// Decodes UTF-8 into UTF-16 in one pass, with a fast path for runs of
// ASCII; an invalid sequence becomes U+FFFD, as the standard decoding does.
QString DecodeUtf8(QByteArrayView bytes);

} // namespace kavet
