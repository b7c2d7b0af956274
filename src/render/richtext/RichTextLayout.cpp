#include "render/richtext/RichTextLayout.h"

#include "render/Fonts.h"
#include "render/Surface.h"
#include "render/richtext/RichTextUnits.h"
#include "render/richtext/RtfFile.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kavet {

namespace {

constexpr int kTwips = RichTextLayout::kTwipsPerPixel;
const QColor kDefaultTextColor(255, 0, 0);

// A run's font as it is drawn: the face resolved, never anti-aliased, and
// the run's cell, whose height is the run's pixel size.
struct RunFont {
    QTextCharFormat format;
    int cell = 1;
    int baseline = 1; // below the top of the cell
};

RunFont FontOf(const QTextCharFormat& source)
{
    FontDescription desc;
    const QString family = RichTextUnits::Family(source);
    if (!family.isEmpty()) {
        desc.face = family;
    }
    const int pixels = RichTextUnits::PixelSize(source);
    desc.height = pixels > 0 ? pixels : RichTextLayout::kDefaultPixelSize;
    if (source.hasProperty(QTextFormat::FontWeight)) {
        desc.weight = source.fontWeight();
    }
    desc.italic = source.fontItalic() ? 1 : 0;
    desc.underline = source.fontUnderline() ? 1 : 0;
    desc.strikeout = source.fontStrikeOut() ? 1 : 0;
    const CellFont cell = MakeCellFont(desc);

    RunFont run;
    run.format.setFont(cell.font, QTextCharFormat::FontPropertiesAll);
    run.format.setForeground(
        source.hasProperty(QTextFormat::ForegroundBrush) ? source.foreground() : QBrush(kDefaultTextColor));
    run.cell = desc.height;
    run.baseline = std::max(0, desc.height - (cell.ascent + cell.descent)) / 2 + cell.ascent;
    return run;
}

// One laid-out line: its height in pixels with the paragraph's spacing,
// its baseline below the line's top, and where it ends in the block.
struct LineBox {
    QTextLine line;
    int height = 0;
    int baseline = 0;
    int end = 0; // block-relative index after the line
};

// The lines of one paragraph from a character offset on, made one at a
// time at a given width.
class ParagraphLines {
public:
    ParagraphLines(const QTextBlock& block, int offset, qreal width)
        : block_(block)
        , offset_(offset)
        , width_(width)
        , spacing_(RichTextUnits::SpacingOf(block.blockFormat()))
    {
        // A line without text (an empty paragraph, or the end of one) is
        // as high as the paragraph's last characters.
        const QList<QTextLayout::FormatRange> formats = block.textFormats();
        markFont_ = FontOf(formats.isEmpty() ? block.charFormat() : formats.back().format);
        QList<QTextLayout::FormatRange> ranges;
        for (const QTextLayout::FormatRange& r : formats) {
            const int from = std::max(r.start - offset, 0);
            const int to = r.start + r.length - offset;
            if (to > from) {
                runs_.push_back({ from, to, FontOf(r.format) });
                ranges.append({ from, to - from, runs_.back().font.format });
            }
        }
        layout_.setText(block.text().mid(offset));
        layout_.setFont(markFont_.format.font());
        layout_.setFormats(ranges);
        QTextOption option(block.blockFormat().alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
    }
    ~ParagraphLines() { layout_.endLayout(); }
    ParagraphLines(const ParagraphLines&) = delete;
    ParagraphLines& operator=(const ParagraphLines&) = delete;

    // The next line, or false after the last.
    bool Next(LineBox& box)
    {
        QTextLine line = layout_.createLine();
        if (!line.isValid()) {
            return false;
        }
        line.setLineWidth(width_);
        const int from = line.textStart();
        const int to = from + line.textLength();
        int ascent = 0;
        int descent = 0;
        bool any = false;
        for (const Run& run : runs_) {
            if (run.from < to && run.to > from) {
                ascent = std::max(ascent, run.font.baseline);
                descent = std::max(descent, run.font.cell - run.font.baseline);
                any = true;
            }
        }
        if (!any) {
            ascent = markFont_.baseline;
            descent = markFont_.cell - markFont_.baseline;
        }
        const int natural = ascent + descent;
        box.line = line;
        box.height = SpacedHeight(natural);
        box.baseline = box.height - natural + ascent; // extra space goes above the text
        const bool last = to >= layout_.text().size();
        box.end = last ? block_.length() : offset_ + to;
        return true;
    }

private:
    struct Run {
        int from = 0;
        int to = 0;
        RunFont font;
    };

    // Lines sit on whole pixels: an LED sign has no finer position.
    int SpacedHeight(int natural) const
    {
        using Mode = RichTextUnits::LineSpacing::Mode;
        const auto pixels = [](double twips) { return static_cast<int>(std::lround(twips / kTwips)); };
        switch (spacing_.mode) {
        case Mode::Multiple:
            return std::max(1, static_cast<int>(std::lround(natural * spacing_.value / 20.0)));
        case Mode::Exact:
            return std::max(1, pixels(spacing_.value));
        case Mode::AtLeast:
            return std::max(natural, pixels(spacing_.value));
        case Mode::Single:
            break;
        }
        return std::max(1, natural);
    }

    QTextBlock block_;
    int offset_;
    qreal width_;
    RunFont markFont_;
    RichTextUnits::LineSpacing spacing_;
    std::vector<Run> runs_;
    QTextLayout layout_;
};

// Draws lines into a render surface's pixels, clipped to a rectangle.
class SurfacePainter {
public:
    SurfacePainter(CSurface& surface, const QRect& clip)
        : image_(reinterpret_cast<uchar*>(surface.Pixels()), surface.Width(), surface.Height(),
            static_cast<qsizetype>(surface.Width()) * 4, QImage::Format_RGB32)
        , painter_(&image_)
    {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
        painter_.setClipRect(clip);
        painter_.setPen(kDefaultTextColor);
        clip_ = clip;
    }

    void Draw(LineBox& box, int top)
    {
        painter_.fillRect(QRect(clip_.left(), top, clip_.width(), box.height), Qt::black);
        box.line.setPosition(QPointF(0, box.baseline - box.line.ascent()));
        box.line.draw(&painter_, QPointF(clip_.left(), top));
    }

private:
    QImage image_;
    QPainter painter_;
    QRect clip_;
};

} // namespace

RichTextLayout::RichTextLayout() = default;

bool RichTextLayout::Load(const QString& path, Message* failure, MediaCache* media)
{
    return LoadRtfFile(path, doc_, failure, media);
}

bool RichTextLayout::Save(const QString& path, Message* failure) const
{
    return SaveRtfFile(path, doc_, failure);
}

int RichTextLayout::TextLength() const
{
    return std::max(0, doc_.characterCount() - 1);
}

LaidOutRange RichTextLayout::LayOutRange(int start, const Rect& rect, CSurface* target) const
{
    const int length = TextLength();
    start = std::clamp(start, 0, length);
    const qreal width = std::max(1, rect.Width()) / static_cast<qreal>(kTwips);
    std::optional<SurfacePainter> painter;
    if (target != nullptr && !target->IsNull()) {
        const QRect clip(
            rect.left / kTwips, rect.top / kTwips, rect.Width() / kTwips, rect.Height() / kTwips);
        painter.emplace(*target, clip);
    }

    LaidOutRange result { start, rect.top };
    bool any = false;
    for (QTextBlock block = doc_.findBlock(start); block.isValid(); block = block.next()) {
        ParagraphLines lines(block, any ? 0 : start - block.position(), width);
        LineBox box;
        while (lines.Next(box)) {
            const int height = box.height * kTwips;
            if (any && result.bottom + height > rect.bottom) {
                return result;
            }
            if (painter) {
                painter->Draw(box, result.bottom / kTwips);
            }
            any = true;
            result.bottom += height;
            result.width
                = std::max(result.width, static_cast<int>(std::ceil(box.line.naturalTextWidth())) * kTwips);
            result.end = std::min(block.position() + box.end, length);
        }
    }
    return result;
}

} // namespace kavet
