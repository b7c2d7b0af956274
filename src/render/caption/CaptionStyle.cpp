#include "render/caption/CaptionStyle.h"

#include <QStringList>
#include <climits>

namespace kavet::CaptionStyle {

int LeadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

QString ColorText(int color)
{
    const auto c = static_cast<unsigned>(color);
    return QStringLiteral("%1-%2-%3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

int ParseColorText(const QString& text)
{
    if (text.indexOf(u'-', 1) < 1) {
        return LeadingInt(text);
    }
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3) {
        return 0xFF;
    }
    const auto byte = [](const QString& part) { return LeadingInt(part) & 0xFF; };
    return byte(parts[0]) | byte(parts[1]) << 8 | byte(parts[2]) << 16;
}

} // namespace kavet::CaptionStyle
