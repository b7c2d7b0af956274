#include "render/caption/CaptionStyle.h"

#include "model/LeadingInt.h"

#include <QStringList>
#include <climits>

namespace kavet::CaptionStyle {

QString ColorText(int color)
{
    const auto c = static_cast<unsigned>(color);
    return QStringLiteral("%1-%2-%3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

int ParseColorText(const QString& text)
{
    if (text.indexOf(u'-', 1) < 1) {
        return ParseLeadingInt(text);
    }
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3) {
        return 0xFF;
    }
    const auto byte = [](const QString& part) { return ParseLeadingInt(part) & 0xFF; };
    return byte(parts[0]) | byte(parts[1]) << 8 | byte(parts[2]) << 16;
}

} // namespace kavet::CaptionStyle
