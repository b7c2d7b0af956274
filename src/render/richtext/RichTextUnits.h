#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace kavet {

// Units shared by the rich text reader, writer and layout: documents hold
// font sizes in LED pixels, and the editors' line spacing is either a
// multiple of single spacing in twentieths of a line or an exact distance
// in twips. One LED pixel is 15 twips (1440 twips per inch at 96 dots).
namespace RichTextUnits {

inline constexpr int kTwipsPerPixel = 15;

// RTF half-points for a font of `pixels` pixels and back; the pair
// round-trips every whole pixel size.
int HalfPointsFromPixels(int pixels);
int PixelsFromHalfPoints(int halfPoints);

// The pixel size a character format asks for: its pixel size, else its
// point size at 96 dots per inch, else 0.
int PixelSize(const QTextCharFormat& format);
void SetPixelSize(QTextCharFormat& format, int pixels);

// The first font family of a character format, or empty.
QString Family(const QTextCharFormat& format);
void SetFamily(QTextCharFormat& format, const QString& family);

struct LineSpacing {
    enum class Mode { Single, Multiple, Exact, AtLeast };
    Mode mode = Mode::Single;
    int value = 0; // Multiple: twentieths of a line; Exact, AtLeast: twips
    bool operator==(const LineSpacing&) const = default;
};

LineSpacing SpacingOf(const QTextBlockFormat& format);
void SetSpacing(QTextBlockFormat& format, const LineSpacing& spacing);

} // namespace RichTextUnits

} // namespace kavet
