#include "render/richtext/EditorChoices.h"

#include "model/ScanMode.h"

#include <QFontDatabase>

namespace kavet::EditorChoices {

QString DefaultFace(const QStringList& families)
{
    for (const QString& family : families) {
        if (family == u"宋体" || family == u"宋體"
            || family.compare(QStringLiteral("simsun"), Qt::CaseInsensitive) == 0) {
            return family;
        }
    }
    return families.isEmpty() ? QStringLiteral("宋体") : families.first();
}

QString InstalledDefaultFace()
{
    return DefaultFace(QFontDatabase::families());
}

std::vector<int32_t> TextColors(int scanMode, int colorMode)
{
    static const int32_t kAll[] = { 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF };
    const size_t count = scanmode::ShowsAllTableColors(scanMode) || colorMode == 2 ? 7
        : colorMode == 1                                                           ? 3
                                                                                   : 1;
    return std::vector<int32_t>(kAll, kAll + count);
}

} // namespace kavet::EditorChoices
