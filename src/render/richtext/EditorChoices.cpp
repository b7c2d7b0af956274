#include "render/richtext/EditorChoices.h"

#include "model/ScanMode.h"
#include "render/Color.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/richtext/RichTextPaging.h"
#include "render/richtext/RichTextUnits.h"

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

QTextCharFormat DefaultCharFormat(const QString& face)
{
    QTextCharFormat format;
    RichTextUnits::SetFamily(format, face);
    RichTextUnits::SetPixelSize(format, kDefaultFontSize);
    SetTextColor(format, kDefaultTextColor);
    return format;
}

void SetTextColor(QTextCharFormat& format, int32_t rgb)
{
    format.setForeground(QColor::fromRgb(ToPixel(static_cast<Rgb>(rgb))));
}

int32_t TextColorOf(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush)) {
        return kDefaultTextColor;
    }
    return static_cast<int32_t>(FromPixel(format.foreground().color().rgb()));
}

bool VerticalAlignApplies(bool singleLine, int effect)
{
    RichTextPaging::Frame frame;
    frame.effect = effect;
    frame.singleLine = singleLine;
    return !RichTextPaging::OneColumn(frame);
}

bool EditsAsSingleLine(const QString& lineMode)
{
    return lineMode != QLatin1String(CRichTextInfo::kMultiLine);
}

} // namespace kavet::EditorChoices
