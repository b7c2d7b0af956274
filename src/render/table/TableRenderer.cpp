/*
 * Renders a CTable to an image. It draws the grid and the cell text onto a bitmap the size of the
 * whole table, then copies everything except the header row and column into the final image.
 * LayOut breaks cell text into positioned QTextLayout lines. PlaceVertically and DrawCellText use
 * those lines to align the text inside a cell rectangle and to clip it. FontOf, DefaultCellFont
 * and CellMargin are shared with the editor, so its measurements match what is drawn.
 */
#include "render/table/TableRenderer.h"

#include <QPainter>
#include <QTextLayout>
#include <numeric>

namespace kavet {

namespace {

// The text laid out line by line: one layout per line of the text, its
// lines placed from y 0 at x 0, wrapped at `width` when `wordWrap`.
struct Laid {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    int height = 0;
};

// The line positions run on through all paragraphs, so `height` is the height of the whole text.
// An empty text still produces one paragraph with one line.
Laid LayOut(const QString& text, const QFont& font, int width, bool wordWrap)
{
    Laid laid;
    QString plain = text;
    // The text is split only at "\n", so a CR LF pair would otherwise leave a stray CR at the end
    // of each line.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    qreal y = 0;
    for (const QString& paragraph : plain.split(u'\n')) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // A negative width is treated as zero. With wrapping on, that gives the narrowest line
            // the layout allows.
            line.setLineWidth(std::max(width, 0));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        laid.paragraphs.push_back(std::move(layout));
    }
    // The height is rounded up, so a fractional line height is never cut off by the clip in
    // DrawCellText.
    laid.height = static_cast<int>(std::ceil(y));
    return laid;
}

} // namespace

namespace TableRenderer {

QFont FontOf(const GridCellFont& font)
{
    QFont f(font.face);
    // A height of zero or less falls back to the table's default pixel size.
    f.setPixelSize(font.height > 0 ? font.height : CTable::kDefaultFontHeight);
    // A weight of zero or less means normal. Any other weight is clamped into QFont's 1 to 1000
    // range.
    f.setWeight(
        font.weight > 0 ? static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)) : QFont::Normal);
    f.setItalic(font.italic != 0);
    f.setUnderline(font.underline != 0);
    f.setStrikeOut(font.strikeout != 0);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QFont DefaultCellFont()
{
    return FontOf(CTable::NewCellFont());
}

int CellMargin()
{
    // The margin is measured once per render and applies to every cell, whatever the cell's own
    // font.
    return QFontMetrics(DefaultCellFont()).horizontalAdvance(u' ');
}

int TextHeight(const QString& text, const QFont& font, int width, bool wordWrap)
{
    return LayOut(text, font, width, wordWrap).height;
}

QRect PlaceVertically(const QRect& rect, uint32_t& format, int textHeight)
{
    QRect placed = rect;
    const int room = rect.height();
    // When there is no vertical flag, or when the text fills or overflows the rectangle, nothing
    // changes and the text starts at the top.
    if (!(format & CellFormat::kVerticalMask) || textHeight >= room) {
        return placed;
    }
    if (format & CellFormat::kVCenter) {
        // For example, with a room of 40 and text of height 10, the shrink is 15. The rectangle
        // then keeps 10 rows between top+15 and bottom-15.
        const int shrink = (room - textHeight) / 2;
        placed.setTop(rect.top() + shrink);
        placed.setBottom(rect.bottom() - shrink);
        format &= ~CellFormat::kVCenter;
    } else {
        // Any other vertical flag sets the text against the bottom edge. QRect's bottom is
        // inclusive, hence the +1.
        placed.setTop(rect.bottom() + 1 - textHeight);
        format &= ~CellFormat::kBottom;
    }
    return placed;
}

} // namespace TableRenderer

namespace {

// Drawing surfaces stay below 512 MiB.
constexpr qint64 kMaxTablePixels = qint64(1) << 27;

QColor RgbColor(uint32_t rgb)
{
    // The low byte is red, the next is green and the third is blue. Anything above the third byte
    // is ignored.
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
        static_cast<int>((rgb >> 16) & 0xFF));
}

// Negative sizes count as zero, and indices past the end of the vector are ignored.
int Sum(const std::vector<int32_t>& sizes, size_t from, size_t to)
{
    int total = 0;
    for (size_t i = from; i < to && i < sizes.size(); ++i) {
        total += std::max(sizes[i], 0);
    }
    return total;
}

// Grid line positions: the first line at `origin`, then the last pixel of
// every line of positive size.
void GridLines(const std::vector<int32_t>& sizes, int origin, std::vector<int>& at)
{
    // Index 0 is the header line and is skipped. For example, sizes {F, 20, 0, 30} with origin F
    // give lines at F, F+19 and F+49, and the zero-size line adds none.
    int edge = origin;
    for (size_t i = 1; i < sizes.size(); ++i) {
        if (sizes[i] <= 0) {
            continue;
        }
        if (i == 1) {
            at.push_back(origin);
        }
        edge += sizes[i];
        at.push_back(edge - 1);
    }
}

// Draws `text` into `rect` (right and bottom exclusive) with the layout
// flags of `format`; a line that does not fit entirely is not drawn.
void DrawCellText(QPainter& p, const QRect& rect, const QString& text, const QFont& font, uint32_t format)
{
    const int width = rect.width();
    // The flag is tested as a bool, so any other bits set in `format` do not affect wrapping.
    const Laid laid = LayOut(text, font, width, format & CellFormat::kWordBreak);
    const QRect placed = TableRenderer::PlaceVertically(rect, format, laid.height);
    p.save();
    p.setClipRect(placed);
    p.setFont(font);
    for (const auto& layout : laid.paragraphs) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            // Lines are placed from y 0, so this compares them against the height of the placed
            // rectangle. The first line that does not fit ends the drawing, and every later line
            // is dropped with it.
            if (line.y() + line.height() > placed.height()) {
                p.restore();
                return;
            }
            qreal x = 0;
            // Centring and right alignment work per line, from that line's natural width. When no
            // horizontal flag is set, the line stays on the left edge.
            if (format & CellFormat::kCenter) {
                x = (width - line.naturalTextWidth()) / 2;
            } else if (format & CellFormat::kRight) {
                x = width - line.naturalTextWidth();
            }
            line.setPosition(QPointF(x, line.y()));
            line.draw(&p, placed.topLeft());
        }
    }
    p.restore();
}

} // namespace

QImage RenderTable(const CTable& table)
{
    if (table.RowCount() < 1 || table.ColumnCount() < 1) {
        return {};
    }
    const int F = std::max(table.columnWidths[0], 0);
    const int G = std::max(table.rowHeights[0], 0);
    const int TW = Sum(table.columnWidths, 0, table.columnWidths.size());
    const int TH = Sum(table.rowHeights, 0, table.rowHeights.size());
    // The extra pixel holds the black column on the left, where the copy below starts at x 1.
    const int imageWidth = TW - F + 1;
    const int imageHeight = TH - G;
    if (imageHeight <= 0 || imageWidth > 65536 || imageHeight > 65536
        || static_cast<qint64>(TW) * TH > kMaxTablePixels) {
        return {};
    }
    // The bitmap covers the header row and column too, so the positions below stay in table
    // coordinates.
    QImage bitmap(TW, TH, QImage::Format_RGB32);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.fill(Qt::black);
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);

    const QColor gridColor = RgbColor(CTable::kGridLineColor);
    std::vector<int> xs;
    std::vector<int> ys;
    // Vertical lines start below the header row, and horizontal lines start to the right of the
    // header column.
    GridLines(table.columnWidths, F, xs);
    GridLines(table.rowHeights, G, ys);
    for (int x : xs) {
        p.fillRect(QRect(x, G, 1, TH - G), gridColor);
    }
    for (int y : ys) {
        p.fillRect(QRect(F, y, TW - F, 1), gridColor);
    }

    const QFont defaultFont = TableRenderer::DefaultCellFont();
    const int margin = TableRenderer::CellMargin();
    for (int r = 1; r < table.RowCount(); ++r) {
        for (int c = 1; c < table.ColumnCount(); ++c) {
            const CGridCell& cell = table.Cell(r, c);
            const bool heads = cell.HeadsMergedRange();
            // Cells covered by another cell's range are drawn by the cell that heads the range.
            if (cell.inMergedRange && !heads) {
                continue;
            }
            int lastRow = r;
            int lastColumn = c;
            if (heads) {
                // The range's last row and column are clamped into the table and never fall before
                // the head, so a damaged range cannot draw outside the grid.
                lastRow = std::clamp(cell.mergeRange.lastRow, r, table.RowCount() - 1);
                lastColumn = std::clamp(cell.mergeRange.lastColumn, c, table.ColumnCount() - 1);
            }
            const int x0 = F + Sum(table.columnWidths, 1, static_cast<size_t>(c));
            const int y0 = G + Sum(table.rowHeights, 1, static_cast<size_t>(r));
            const int x1 = F + Sum(table.columnWidths, 1, static_cast<size_t>(lastColumn) + 1) - 1;
            const int y1 = G + Sum(table.rowHeights, 1, static_cast<size_t>(lastRow) + 1) - 1;
            if (x1 < x0 || y1 < y0) {
                continue;
            }
            if (heads) {
                // The inside of the range goes black; its outer lines stay.
                const int left = c == 1 ? x0 + 1 : x0;
                const int top = r == 1 ? y0 + 1 : y0;
                p.fillRect(QRect(QPoint(left, top), QPoint(x1 - 1, y1 - 1)), Qt::black);
            }
            if (cell.text.isEmpty()) {
                continue;
            }
            p.setPen(RgbColor(static_cast<uint32_t>(cell.textColor)));
            const QFont font = cell.font ? TableRenderer::FontOf(*cell.font) : defaultFont;
            // x1 and y1 are the grid line pixels, so the text rectangle stops one pixel short of
            // them, with the margin taken from both sides.
            const QRect textRect(QPoint(x0 + margin, y0), QPoint(x1 - margin - 1, y1 - 1));
            DrawCellText(
                p, textRect, cell.text, font, cell.format | CellFormat::kEditControl | CellFormat::kNoPrefix);
        }
    }
    p.end();

    QImage image(imageWidth, imageHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter copy(&image);
    // Only the part past the header row and column is copied, shifted right by one pixel.
    copy.drawImage(QPoint(1, 0), bitmap, QRect(F, G, TW - F, TH - G));
    copy.end();
    return image;
}

} // namespace kavet
