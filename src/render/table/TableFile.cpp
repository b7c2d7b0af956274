/*
 * Turns a CTable into the ".tab" byte layout described in the header and back, and reads such
 * files from disk or from a MediaCache. TabWriter appends little-endian numbers and tagged strings
 * to a growing buffer. TabReader reads the same forms with bounds checks and keeps its first
 * failure as a Message with the byte offset where it happened. WriteCell and ReadCell must visit
 * the cell fields in the same order. LoadTable validates the counts and the remaining length
 * before it builds any table, and it replaces the caller's table only after every read has
 * succeeded.
 */
#include "render/table/TableFile.h"

#include "model/AtomicFile.h"
#include "model/MediaCache.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>

namespace kavet {

namespace {

// What the reader found, each with the byte where it happened.
constexpr const char* kEndsEarly = "TableFileEndsEarly";
constexpr const char* kTextWithoutTag = "TableTextWithoutItsTag";
constexpr const char* kTextTooLong = "TableTextLongerThanTheFile";
constexpr const char* kRowCountOutOfRange = "TableRowCountOutOfRange";
constexpr const char* kColumnCountOutOfRange = "TableColumnCountOutOfRange";
constexpr const char* kTableTooLong = "TableLongerThanTheFile";
constexpr const char* kTableFileDamaged = "TheTableFileIsDamaged";

// Builds the file in memory. Nothing here can fail, so SaveTable takes the finished buffer as it
// is.
class TabWriter {
public:
    void U8(uint8_t v) { bytes_.append(static_cast<char>(v)); }
    void U16(uint16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes_.append(b, 2);
    }
    void U32(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes_.append(b, 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // The length takes the shortest form whose marker cannot be mistaken for a length. For
    // example, 300 units become FF then 2C 01, while 0xFFFE units already take the 32-bit form.
    // Units are written as raw UTF-16 code units, so surrogate pairs pass through unchanged.
    void String(const QString& s)
    {
        const auto units = static_cast<uint32_t>(s.size());
        U8(0xFF);
        U16(0xFFFE);
        if (units < 0xFF) {
            U8(static_cast<uint8_t>(units));
        } else if (units < 0xFFFE) {
            U8(0xFF);
            U16(static_cast<uint16_t>(units));
        } else {
            U8(0xFF);
            U16(0xFFFF);
            U32(units);
        }
        for (QChar ch : s) {
            U16(ch.unicode());
        }
    }
    QByteArray& Bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

// Bounds-checked little-endian reads; the first failure is kept with the
// offset where it happened and every later read fails too.
class TabReader {
public:
    explicit TabReader(QByteArrayView bytes)
        : bytes_(bytes)
    {
    }

    // An empty key means no failure so far. Every read checks this first, so after one failure all
    // later reads return zero or an empty string.
    bool Ok() const { return error_.key.isEmpty(); }
    const Message& Error() const { return error_; }
    qsizetype Remaining() const { return bytes_.size() - pos_; }
    // Keeps the first failure: `key` with `args` and the current byte.
    void Fail(const char* key, QStringList args = {})
    {
        if (Ok()) {
            // The offset is appended as the last argument, so a message with arguments `count`
            // reads them first and the offset after them.
            error_ = MessageOf(key, args << QString::number(pos_));
        }
    }

    uint8_t U8()
    {
        if (!Need(1, kEndsEarly)) {
            return 0;
        }
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    uint16_t U16()
    {
        if (!Need(2, kEndsEarly)) {
            return 0;
        }
        const uint16_t v = qFromLittleEndian<uint16_t>(bytes_.data() + pos_);
        pos_ += 2;
        return v;
    }
    uint32_t U32()
    {
        if (!Need(4, kEndsEarly)) {
            return 0;
        }
        const uint32_t v = qFromLittleEndian<uint32_t>(bytes_.data() + pos_);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    QString String()
    {
        if (!Ok()) {
            return {};
        }
        // The tag check uses the short-circuit: when the first byte is not FF, the 16-bit read is
        // skipped.
        if (U8() != 0xFF || U16() != 0xFFFE) {
            Fail(kTextWithoutTag);
            return {};
        }
        // This mirrors TabWriter::String. A first byte of FF leads to 16 bits, and a 16-bit value
        // of FFFF leads to 32 bits.
        uint32_t units = U8();
        if (units == 0xFF) {
            units = U16();
            if (units == 0xFFFF) {
                units = U32();
            }
        }
        // `units` is at most 2^32-1, so the doubled count fits in qsizetype. A length that claims
        // more than the file holds fails here, before the string is allocated.
        if (!Need(static_cast<qsizetype>(units) * 2, kTextTooLong)) {
            return {};
        }
        // Every unit is assigned in the loop below, so the uninitialized storage is never read.
        QString s(static_cast<qsizetype>(units), Qt::Uninitialized);
        for (uint32_t i = 0; i < units; ++i) {
            s[i] = QChar(qFromLittleEndian<uint16_t>(bytes_.data() + pos_ + 2 * i));
        }
        pos_ += static_cast<qsizetype>(units) * 2;
        return s;
    }

private:
    // This is the only place that advances the reader past the end check. A failure here leaves
    // `pos_` unchanged.
    bool Need(qsizetype n, const char* key)
    {
        if (!Ok()) {
            return false;
        }
        if (n < 0 || Remaining() < n) {
            Fail(key);
            return false;
        }
        return true;
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    Message error_;
};

// The smallest cell record: four numbers of the range, two flags, the head
// cell, two empty strings and the fixed fields.
constexpr qsizetype kMinCellRecord = 16 + 1 + 8 + 1 + 4 + 4 + 4 + 4 + 4 + 3 + 4;

// The field order is the file format. A change here needs the same change in ReadCell and in the
// minimum record size used by LoadTable.
void WriteCell(TabWriter& w, const CGridCell& cell)
{
    w.I32(cell.mergeRange.firstRow);
    w.I32(cell.mergeRange.firstColumn);
    w.I32(cell.mergeRange.lastRow);
    w.I32(cell.mergeRange.lastColumn);
    w.U8(cell.mergedWithOther);
    w.I32(cell.mergeCell[0]);
    w.I32(cell.mergeCell[1]);
    w.U8(cell.inMergedRange);
    w.String(cell.text);
    w.I32(cell.textColor);
    // A cell with no font is stored as an empty face with zero fields. ReadCell turns an empty
    // face back into no font.
    const GridCellFont none { QString(), 0, 0, 0, 0, 0 };
    const GridCellFont& font = cell.font ? *cell.font : none;
    w.String(font.face);
    w.I32(font.height);
    w.I32(font.weight);
    w.U8(font.italic);
    w.U8(font.underline);
    w.U8(font.strikeout);
    w.U32(cell.format);
}

// This function returns nothing. After a failure its remaining reads return zeros, and LoadTable
// throws the partly filled cell away together with the table.
void ReadCell(TabReader& r, CGridCell& cell)
{
    cell.mergeRange.firstRow = r.I32();
    cell.mergeRange.firstColumn = r.I32();
    cell.mergeRange.lastRow = r.I32();
    cell.mergeRange.lastColumn = r.I32();
    cell.mergedWithOther = r.U8();
    cell.mergeCell[0] = r.I32();
    cell.mergeCell[1] = r.I32();
    cell.inMergedRange = r.U8();
    cell.text = r.String();
    cell.textColor = r.I32();
    GridCellFont font;
    font.face = r.String();
    font.height = r.I32();
    font.weight = r.I32();
    font.italic = r.U8();
    font.underline = r.U8();
    font.strikeout = r.U8();
    cell.format = r.U32();
    // A cell stored without face has no font; the zero fields are skipped.
    if (font.face.isEmpty()) {
        cell.font.reset();
    } else {
        cell.font = font;
    }
}

// Reads `count` sizes; a negative size keeps the line's default.
void ReadSizes(TabReader& r, std::vector<int32_t>& sizes)
{
    // It reads as many sizes as the vector already holds, so the loaded table must have been sized
    // from the counts before this call.
    for (int32_t& size : sizes) {
        const int32_t stored = r.I32();
        if (stored >= 0) {
            size = stored;
        }
    }
}

bool ReadCount(TabReader& r, const char* outOfRangeKey, int32_t& count)
{
    count = r.I32();
    if (!r.Ok()) {
        return false;
    }
    if (count < 1 || count > CTable::kMaxLines) {
        r.Fail(outOfRangeKey, { QString::number(count) });
        return false;
    }
    return true;
}

} // namespace

QByteArray SaveTable(const CTable& table)
{
    TabWriter w;
    w.I32(table.RowCount());
    w.I32(table.ColumnCount());
    for (int32_t h : table.rowHeights) {
        w.I32(h);
    }
    for (int32_t width : table.columnWidths) {
        w.I32(width);
    }
    for (int32_t r = 1; r < table.RowCount(); ++r) {
        for (int32_t c = 1; c < table.ColumnCount(); ++c) {
            WriteCell(w, table.Cell(r, c));
        }
    }
    return std::move(w.Bytes());
}

bool SaveTable(const CTable& table, const QString& path, Message* failure)
{
    // The whole buffer is built before anything touches `path`.
    return WriteFileAtomically(path, SaveTable(table), failure);
}

bool LoadTable(QByteArrayView bytes, CTable& table, Message* failure)
{
    TabReader r(bytes);
    int32_t rows = 0;
    int32_t columns = 0;
    // The column count is read only when the row count was accepted.
    if (!ReadCount(r, kRowCountOutOfRange, rows) || !ReadCount(r, kColumnCountOutOfRange, columns)) {
        return FailWith(failure, r.Error());
    }
    // Sizes and records must fit in what is left before anything is made.
    const qsizetype sizeBytes = (static_cast<qsizetype>(rows) + columns) * 4;
    const qsizetype records = static_cast<qsizetype>(rows - 1) * (columns - 1);
    // This rejects a truncated or inflated file before allocation. With rows 3 and columns 3, the
    // sizes take 24 bytes and there are 4 records of at least 53 bytes each, so at least 236 bytes
    // must remain after the counts. Division is used in place of multiplication, so a large record
    // count cannot overflow.
    if (r.Remaining() < sizeBytes || (r.Remaining() - sizeBytes) / kMinCellRecord < records) {
        return FailWith(
            failure, MessageOf(kTableTooLong, { QString::number(rows), QString::number(columns) }));
    }
    // The constructor takes the number of data lines, which is one less than the stored counts.
    CTable loaded(rows - 1, columns - 1);
    ReadSizes(r, loaded.rowHeights);
    ReadSizes(r, loaded.columnWidths);
    // The loops stop at the first failure, so a damaged file is not read cell by cell to its end.
    for (int32_t row = 1; row < rows && r.Ok(); ++row) {
        for (int32_t column = 1; column < columns && r.Ok(); ++column) {
            ReadCell(r, loaded.Cell(row, column));
        }
    }
    if (!r.Ok()) {
        return FailWith(failure, r.Error());
    }
    // The caller's table is replaced only here, so on any failure it keeps its old contents.
    table = std::move(loaded);
    return true;
}

bool LoadTable(const QString& path, CTable& table, Message* failure, MediaCache* media)
{
    QByteArray bytes;
    if (media != nullptr) {
        // A file the cache could not keep whole, or could not read, is
        // read below, which also tells why it cannot be.
        const MediaCache::File kept = media->Read(path);
        // Cached bytes are used only when they are the whole file as the cache last saw it.
        if (kept.isFile && kept.size == kept.bytes.size()) {
            bytes = kept.bytes;
        }
    }
    // An empty result, whether from the cache or from an empty file, takes the disk path. An empty
    // file then fails in LoadTable because the file ends early.
    if (bytes.isEmpty()) {
        QFile file(path);
        // errno is cleared so that ReadFailure does not report a stale value left by an earlier
        // call.
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            return FailWith(failure, ReadFailure(path, errno));
        }
        // Read no more than a table can be (a file that grew since its
        // size was asked is cut one byte beyond, and refused all the same).
        if (file.size() <= kMaxTableFileBytes) {
            // Reading one byte past the limit is what lets the next check notice a file that grew
            // after its size was taken.
            bytes = file.read(kMaxTableFileBytes + 1);
        }
        if (bytes.size() > kMaxTableFileBytes || file.size() > kMaxTableFileBytes) {
            return FailWith(failure, ReadFailure(path, EFBIG));
        }
    }
    Message found;
    if (!LoadTable(QByteArrayView(bytes), table, &found)) {
        // The reader's own message becomes the detail beneath the message that names the file.
        return FailWith(failure, MessageOf(kTableFileDamaged, { path }, std::move(found)));
    }
    return true;
}

} // namespace kavet
