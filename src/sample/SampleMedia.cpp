/*
 * Produces the media files for sample projects: a striped PNG picture with a centred disc, a small
 * table file, a two-paragraph rich text, and a copy of an animation. Each function builds its
 * content in memory, then hands it to a single save or copy call and returns that call's result,
 * with `failure` filled by it.
 */
#include "sample/SampleMedia.h"

#include "model/AtomicFile.h"
#include "render/richtext/RtfFile.h"
#include "render/table/CTable.h"
#include "render/table/TableCommands.h"
#include "render/table/TableFile.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace kavet::sample {

bool WritePicture(const QString& path, int width, int height, int seed, Message* failure)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    static const Qt::GlobalColor colors[] = { Qt::red, Qt::green, Qt::yellow, Qt::blue };
    // Stripes are at least 4 pixels apart so very short pictures still get spaced lines. For
    // example, a height of 64 gives a step of 16. Every line slants left by `height`, so start
    // points up to width + height still cross the picture.
    const int step = std::max(4, height / 4);
    for (int i = 0; i * step < width + height; ++i) {
        // `seed` shifts which of the four colours each stripe starts with, so pictures with
        // different seeds differ.
        painter.setPen(QPen(colors[(i + seed) % 4], 2));
        painter.drawLine(i * step, 0, i * step - height, height);
    }
    painter.setBrush(colors[seed % 4]);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(width / 2, height / 2), height / 3, height / 3);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded to PNG in memory first, so the file is written in one call.
    image.save(&buffer, "PNG");
    return WriteFileAtomically(path, png, failure);
}

bool WriteTable(const QString& path, int rows, int columns, int seed, Message* failure)
{
    CTable table;
    TableCommands::NewTable(table, rows, columns);
    for (int32_t column = 1; column <= columns; ++column) {
        // Row 1 is the heading: each cell holds "列" followed by its 1-based column number.
        table.Cell(1, column).text = QStringLiteral("列%1").arg(column);
        table.Cell(1, column).format |= CellFormat::kCenter | CellFormat::kVCenter;
    }
    for (int32_t row = 2; row <= rows; ++row) {
        for (int32_t column = 1; column <= columns; ++column) {
            // Values stay within 0..99. For example, row 2, column 1 with seed 0 gives (14 + 13 +
            // 0) % 100 = 27.
            table.Cell(row, column).text = QString::number((row * 7 + column * 13 + seed) % 100);
            // Odd and even row + column sums alternate between two colours, which gives a
            // checkerboard.
            table.Cell(row, column).textColor = (row + column) % 2 ? 0x0000FF : 0x00FF00;
        }
    }
    // Merges the first two cells of the last row, but only when the table has at least two rows
    // and two columns.
    if (rows >= 2 && columns >= 2) {
        TableCommands::Merge(table, CellRange { rows, 1, rows, 2 });
    }
    return SaveTable(table, path, failure);
}

bool WriteRichText(const QString& path, int seed, Message* failure)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontPointSize(12);
    red.setFontWeight(QFont::Bold);
    QTextCharFormat green = red;
    green.setForeground(Qt::green);
    green.setFontWeight(QFont::Normal);
    green.setFontItalic(true);
    QTextCharFormat yellow = red;
    yellow.setForeground(Qt::yellow);
    yellow.setFontUnderline(true);
    cursor.insertText(QStringLiteral("欢迎光临 "), red);
    cursor.insertText(QStringLiteral("Welcome %1 ").arg(seed), green);
    // Starts a second paragraph for the last line.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("今日特价 Special offer"), yellow);
    return SaveRtfFile(path, doc, failure);
}

bool CopyAnimation(const QString& source, const QString& path, Message* failure)
{
    return CopyFileAtomically(source, path, failure);
}

} // namespace kavet::sample
