/*
 * Turns CSV bytes into rows of cell texts. DecodeCsvText picks UTF-8 or the 8-bit code page, and
 * ReadCsv walks the decoded text one character at a time, switching between quoted and unquoted
 * state. DropTrailingEmptyRows then trims blank lines left at the end, and `sheet` is assigned
 * only when the whole text parses.
 */
#include "render/table/CsvImport.h"

#include "model/TextCodec.h"

#include <QStringDecoder>

namespace kavet {

namespace {

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

void DropTrailingEmptyRows(SheetCells& sheet)
{
    // A blank line ends as a row holding one empty field, which is the shape removed here.
    while (!sheet.isEmpty() && sheet.last().size() == 1 && sheet.last().first().isEmpty()) {
        sheet.removeLast();
    }
}

} // namespace

QString DecodeCsvText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.sliced(3));
    }
    if (IsValidUtf8(bytes)) {
        return QString::fromUtf8(bytes);
    }
    return TextCodec::FromAnsi(bytes);
}

bool ReadCsv(QByteArrayView bytes, SheetCells& sheet, Message* failure)
{
    const QString text = DecodeCsvText(bytes);
    SheetCells rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    qsizetype cells = 0;
    const auto endField = [&] {
        row.append(field);
        field.clear();
        wasQuoted = false;
        ++cells;
    };
    const auto endRow = [&] {
        endField();
        rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field.append(u'"');
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field.append(ch);
            }
        } else if (ch == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (ch == u',') {
            endField();
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        } else if (ch == u'\n' || ch == u'\r') {
            endRow();
        } else {
            field.append(ch);
        }
        if (cells > kMaxImportCells) {
            return FailWith(
                failure, MessageOf("SpreadsheetTooManyCells", { QString::number(kMaxImportCells) }));
        }
    }
    if (quoted) {
        return FailWith(failure, MessageOf("SpreadsheetQuoteNotClosed"));
    }
    // Ends a last line that has no line break; a final "" counts through wasQuoted even though its
    // field is empty.
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted) {
        endRow();
    }
    DropTrailingEmptyRows(rows);
    sheet = std::move(rows);
    return true;
}

} // namespace kavet
