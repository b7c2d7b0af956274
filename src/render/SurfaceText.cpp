// Text on a render surface: fonts with a fixed cell height, line layout with
// wrapping and alignment in a rectangle.

#include "render/RectOps.h"
#include "render/Surface.h"

#include <QFontMetrics>
#include <algorithm>

namespace kavet {

namespace {

QString TrimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace()) {
        s.chop(1);
    }
    return s;
}

bool IsCjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)
        || c.isSurrogate();
}

} // namespace

const CellFont& CSurface::Cell() const
{
    if (!fontReady_) {
        cellFont_ = MakeCellFont(font_, characterSpacing_);
        fontReady_ = true;
    }
    return cellFont_;
}

const QFont& CSurface::QtFont() const
{
    return Cell().font;
}

int CSurface::CellHeight() const
{
    return std::max(1, font_.height);
}

int CSurface::TextWidth(const QString& text) const
{
    return QFontMetrics(QtFont()).horizontalAdvance(text);
}

QStringList CSurface::LayoutLines(const QString& text, int flags, int width) const
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    if (!(flags & kTextWordWrap) || width <= 0) {
        return paragraphs;
    }
    const QFontMetrics metrics(QtFont());
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        int start = 0; // first character of the current line
        int lastBreak = -1; // a line may end before this index
        int used = 0;
        for (int i = 0; i < paragraph.size();) {
            const int unit = paragraph[i].isHighSurrogate() && i + 1 < paragraph.size() ? 2 : 1;
            const QString ch = paragraph.mid(i, unit);
            const int advance = metrics.horizontalAdvance(ch);
            if (IsCjk(paragraph[i]) && i > start) {
                lastBreak = i;
            }
            if (used + advance > width && i > start && !paragraph[i].isSpace()) {
                int cut = lastBreak > start ? lastBreak : ((flags & kTextWordBreak) ? i : -1);
                if (cut > start) {
                    lines << TrimRight(paragraph.mid(start, cut - start));
                    start = cut;
                    while (start < paragraph.size() && paragraph[start] == QLatin1Char(' ')) {
                        ++start;
                    }
                    lastBreak = -1;
                    used = metrics.horizontalAdvance(paragraph.mid(start, i - start));
                }
            }
            used += advance;
            i += unit;
            if (ch == QLatin1String(" ") || IsCjk(ch[0])) {
                lastBreak = i;
            }
        }
        lines << paragraph.mid(start);
    }
    return lines;
}

Size CSurface::MeasureText(const QString& text, int flags, int width) const
{
    const QStringList lines = LayoutLines(text, flags, width);
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, TextWidth(line));
    }
    return { widest, static_cast<int>(lines.size()) * CellHeight() };
}

void CSurface::DrawText(const QString& text, const Rect& rect, int flags)
{
    const Rect box = Normalized(rect);
    const QStringList lines = LayoutLines(text, flags, box.Width());
    const int cell = CellHeight();
    const int total = static_cast<int>(lines.size()) * cell;
    int y = box.top;
    if (flags & kTextBottom) {
        y = box.bottom - total;
    } else if (flags & kTextVCenter) {
        y = box.top + (box.Height() - total) / 2;
    }
    const Rect saved = clip_;
    clip_ = Intersect(clip_, box);
    for (const QString& line : lines) {
        int x = box.left;
        if (flags & (kTextCenter | kTextRight)) {
            const int free = box.Width() - TextWidth(line);
            x += (flags & kTextRight) ? free : free / 2;
        }
        DrawTextLine(line, QPoint(x, y));
        y += cell;
    }
    clip_ = saved;
}

} // namespace kavet
