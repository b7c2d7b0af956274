#include "model/ModelEnvironment.h"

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
    static const char* const keys[] = { "Screen", "Program", "Subtitle", "Text", "Picture", "Table", "Dial",
        "Date", "Animation", "Timing", "Lunar" };
    if (kind < 0 || kind > 10) {
        return {};
    }
    return QString::fromLatin1(keys[kind]);
}

QString ModelEnvironment::MessageText(const Message& message) const
{
    return BuiltInMessageText(message);
}

} // namespace kavet
