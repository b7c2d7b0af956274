#include "model/LeadingInt.h"

#include <cstdint>

namespace kavet {

int ParseLeadingInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint32_t value = 0; // unsigned arithmetic wraps like the 32-bit original
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i].unicode() - u'0');
    }
    return static_cast<int>(negative ? 0u - value : value);
}

} // namespace kavet
