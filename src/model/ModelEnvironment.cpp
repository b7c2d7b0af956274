/*
 * Gives the base environment's answers as if neither configuration nor language file existed:
 * empty or default values, a fixed baud rate and zoom, and messages in their built-in English
 * text.
 */
#include "model/ModelEnvironment.h"

#include "model/ItemKind.h"

namespace kavet {

QString ModelEnvironment::TreeNameText(const QString&) const
{
    return {};
}

QString ModelEnvironment::DefaultSubtitleText() const
{
    return QStringLiteral("请输入字幕");
}

ScanSectionValues ModelEnvironment::ScanSection(int) const
{
    return {};
}

uint32_t ModelEnvironment::DefaultBaudRate() const
{
    return 9600;
}

int ModelEnvironment::RememberedZoom() const
{
    return 1;
}

BorderMetrics ModelEnvironment::BorderPattern(const CScreenInfo&, int) const
{
    return {};
}

QString TreeNameKey(int kind)
{
    const char* name = KindTraits(kind).treeName;
    // A kind whose traits have no tree name yields an empty key.
    return name ? QString::fromLatin1(name) : QString();
}

QString ModelEnvironment::MessageText(const Message& message) const
{
    return BuiltInMessageText(message);
}

} // namespace kavet
