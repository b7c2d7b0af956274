#include "render/richtext/RichTextUnits.h"

#include <cmath>

namespace kavet::RichTextUnits {

int HalfPointsFromPixels(int pixels)
{
    // pixels x 15 twips / 10 twips per half-point, halves rounded up.
    return (pixels * 3 + 1) / 2;
}

int PixelsFromHalfPoints(int halfPoints)
{
    return (halfPoints * 2 + 1) / 3;
}

int PixelSize(const QTextCharFormat& format)
{
    if (format.hasProperty(QTextFormat::FontPixelSize)) {
        return format.intProperty(QTextFormat::FontPixelSize);
    }
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        return static_cast<int>(std::lround(format.fontPointSize() * 96.0 / 72.0));
    }
    return 0;
}

void SetPixelSize(QTextCharFormat& format, int pixels)
{
    format.clearProperty(QTextFormat::FontPointSize);
    format.setProperty(QTextFormat::FontPixelSize, pixels);
}

QString Family(const QTextCharFormat& format)
{
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty()) {
        return families.first();
    }
    return format.property(QTextFormat::FontFamily).toString();
}

void SetFamily(QTextCharFormat& format, const QString& family)
{
    format.setFontFamilies(QStringList { family });
}

LineSpacing SpacingOf(const QTextBlockFormat& format)
{
    const double h = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Percent of single spacing; 100 % is 20 twentieths.
        return { LineSpacing::Mode::Multiple, static_cast<int>(std::lround(h / 5.0)) };
    case QTextBlockFormat::FixedHeight:
        return { LineSpacing::Mode::Exact, static_cast<int>(std::lround(h * kTwipsPerPixel)) };
    case QTextBlockFormat::MinimumHeight:
        return { LineSpacing::Mode::AtLeast, static_cast<int>(std::lround(h * kTwipsPerPixel)) };
    default:
        return {};
    }
}

void SetSpacing(QTextBlockFormat& format, const LineSpacing& spacing)
{
    switch (spacing.mode) {
    case LineSpacing::Mode::Multiple:
        format.setLineHeight(spacing.value * 5.0, QTextBlockFormat::ProportionalHeight);
        break;
    case LineSpacing::Mode::Exact:
        format.setLineHeight(
            static_cast<double>(spacing.value) / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
        break;
    case LineSpacing::Mode::AtLeast:
        format.setLineHeight(
            static_cast<double>(spacing.value) / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        break;
    case LineSpacing::Mode::Single:
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        break;
    }
}

} // namespace kavet::RichTextUnits
