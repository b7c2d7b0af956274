#pragma once

#include "model/FontDescription.h"
#include "model/Geometry.h"
#include "render/Color.h"
#include "render/Fonts.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <span>

class QPainter;

namespace kavet {

class SummedArea;

// Layout flags of DrawText and MeasureText. Without flags text is one line
// per paragraph, left and top aligned.
enum TextFlag : int {
    kTextLeft = 0,
    kTextCenter = 0x01,
    kTextRight = 0x02,
    kTextVCenter = 0x04,
    kTextBottom = 0x08,
    kTextWordWrap = 0x10, // wrap lines at spaces and between CJK characters
    kTextWordBreak = 0x20, // with kTextWordWrap: also break words longer than a line
};

// A 32-bit memory bitmap (bytes blue, green, red, unused; rows top to bottom
// without padding) paired with its drawing context: font, text colour,
// character spacing, pen, brush and clip rectangle. Text is always drawn with
// a transparent background and without anti-aliasing, shapes without
// smoothing, so every drawn pixel takes its colour exactly. Rectangles follow
// the platform convention: right and bottom are exclusive.
class CSurface {
public:
    static constexpr int kMaxSide = 65536;

    // Whether a bitmap of `width` x `height` may be made (each side 1 to 65536).
    static bool Fits(int width, int height)
    {
        return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
    }

    CSurface() = default;
    CSurface(int width, int height) { Create(width, height); }

    // A new black bitmap with a fresh context. False (and a null surface)
    // for a side outside 1 to 65536 or when memory runs out.
    bool Create(int width, int height);
    bool IsNull() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    Size GetSize() const { return { Width(), Height() }; }
    Rect Bounds() const { return { 0, 0, Width(), Height() }; }

    const QImage& Image() const { return image_; }
    // Pixel rows, 4 bytes per pixel, Width() pixels per row.
    const uint32_t* Pixels() const { return reinterpret_cast<const uint32_t*>(image_.constBits()); }
    uint32_t* Pixels() { return reinterpret_cast<uint32_t*>(image_.bits()); }

    // Drawing context. A fresh context has a black pen one pixel wide and a
    // white brush, no clip and a red text colour.
    void ResetContext();
    // Back to the black one-pixel pen, the white brush and no clip; font and
    // text colour stay.
    void ResetShapes();
    void SetFont(const FontDescription& font);
    const FontDescription& Font() const { return font_; }
    void SetTextColor(Rgb color) { textColor_ = color; }
    Rgb TextColor() const { return textColor_; }
    void SetCharacterSpacing(int pixels);
    void SetPen(Rgb color, int width = 1);
    void SetNullPen() { penWidth_ = 0; }
    void SetBrush(Rgb color);
    void SetNullBrush() { hasBrush_ = false; }
    void SetClip(const Rect& clip);
    void ClearClip() { clip_ = Bounds(); }
    const Rect& Clip() const { return clip_; }

    // Fills and shapes.
    void Fill(Rgb color) { FillRect(Bounds(), color); }
    void FillRect(const Rect& rect, Rgb color);
    void SetPixel(int x, int y, Rgb color);
    Rgb GetPixel(int x, int y) const;
    // Brush inside, pen outline, within the (normalised) rectangle.
    void Rectangle(const Rect& rect);
    void Ellipse(const Rect& box);
    // Many ellipses in one go, each with its own brush colour and the pen.
    struct FilledEllipse {
        Rect box;
        Rgb fill;
    };
    void Ellipses(std::span<const FilledEllipse> ellipses);
    // Pen outline and brush fill, alternate (even-odd) rule.
    void Polygon(std::span<const QPoint> points);
    // Several polygons in one go, one after another, as Polygon draws them.
    void Polygons(std::span<const std::span<const QPoint>> polygons);
    // Fills the polygon's region (even-odd) with `color`, no outline.
    void FillPolygonRegion(std::span<const QPoint> points, Rgb color);
    // A line with the pen, both end points included.
    void Line(QPoint from, QPoint to);

    // Copies; parts outside either bitmap or the clip are skipped.
    void Copy(const CSurface& source, const Rect& sourceRect, QPoint to);
    // Scaled copy averaging the source pixels that fall on each target pixel
    // (smooth stretch). A negative target width or height mirrors.
    void StretchHalftone(const CSurface& source, const Rect& sourceRect, const Rect& targetRect);
    // The same from the running totals of a source (equal pixels), for many
    // scaled copies of one source: each costs the target's size only.
    void StretchHalftone(const SummedArea& source, const Rect& sourceRect, const Rect& targetRect);
    // Scaled copy in which the source pixels falling on one target pixel are
    // ORed, so lit pixels win. A negative target width or height mirrors.
    void StretchLit(const CSurface& source, const Rect& sourceRect, const Rect& targetRect);
    // Draws the whole source as the parallelogram with corners p0 (source
    // top left), p1 (top right) and p2 (bottom left); nearest pixels.
    void DrawParallelogram(const CSurface& source, QPointF p0, QPointF p1, QPointF p2);
    // target &= source, pixel by pixel over the whole target; target pixels
    // outside the source become black.
    void AndWith(const CSurface& source);
    // Moves the whole bitmap by (dx, dy); uncovered pixels keep their values.
    void Scroll(int dx, int dy);

    // Text. A line is one character cell high (the font height).
    int CellHeight() const;
    int TextWidth(const QString& text) const;
    // Size of the laid-out text for a rectangle `width` pixels wide.
    Size MeasureText(const QString& text, int flags, int width) const;
    void DrawText(const QString& text, const Rect& rect, int flags);
    // One line of text with its cell's top left corner at `at`.
    void DrawTextLine(const QString& text, QPoint at);
    const QFont& QtFont() const;

private:
    struct StretchPlan;
    void Stretch(const CSurface& source, const Rect& sourceRect, const Rect& targetRect, bool average);
    template<class Paint> void WithPainter(Paint&& paint, bool forText = false);
    QStringList LayoutLines(const QString& text, int flags, int width) const;
    Rect Clipped(const Rect& r) const;

    QImage image_;
    FontDescription font_;
    int characterSpacing_ = 0;
    Rgb textColor_ = kRed;
    Rgb penColor_ = kBlack;
    int penWidth_ = 1;
    Rgb brushColor_ = kWhite;
    bool hasBrush_ = true;
    Rect clip_;
    const CellFont& Cell() const;
    mutable CellFont cellFont_;
    mutable bool fontReady_ = false;
};

} // namespace kavet
