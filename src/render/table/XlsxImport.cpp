/*
 * Reads the first worksheet of an ".xlsx" file into a SheetCells grid of display strings. Package
 * unpacks the XML and relationship parts of the zip container with libarchive, using size limits
 * and case-insensitive names. ReadXlsx then finds the sheet through the workbook and its
 * relationships, and loads the shared strings and cell number formats. SheetReader collects every
 * nonempty cell by row and column, formatting numbers through NumberFormat. Finally it emits the
 * smallest rectangle that holds them. The shared strings, styles and date base must be in place
 * before SheetReader::Read runs, because CellText uses all three.
 */
#include "render/table/XlsxImport.h"

#include "model/XmlDocument.h"
#include "render/table/NumberFormat.h"

#include <QHash>
#include <archive.h>
#include <archive_entry.h>
#include <map>
#include <memory>

namespace kavet {

namespace {

constexpr qsizetype kMaxEntryBytes = 32 * 1024 * 1024;
constexpr qsizetype kMaxPartBytes = 64 * 1024 * 1024; // all parts kept together

constexpr const char* kNotZip = "SpreadsheetNotAZipContainer";
constexpr const char* kZipDamaged = "SpreadsheetZipDamaged";
constexpr const char* kPartUnreadable = "SpreadsheetPartUnreadable";
constexpr const char* kPartTooLarge = "SpreadsheetPartTooLarge";
constexpr const char* kPartsTooLarge = "SpreadsheetPartsTooLarge";
constexpr const char* kNoCellData = "SpreadsheetHasNoCellData";
constexpr const char* kBadCellReference = "SpreadsheetBadCellReference";
constexpr const char* kTooManyCells = "SpreadsheetTooManyCells";
constexpr const char* kRangeTooLarge = "SpreadsheetRangeTooLarge";
constexpr const char* kNoSheet = "SpreadsheetHasNoSheet";

QString MiB(qsizetype bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

// The zip library's own words for what went wrong.
QString ZipReason(archive* a)
{
    return QString::fromUtf8(archive_error_string(a));
}

// The workbook's parts by name, read from the zip container.
class Package {
public:
    // The zip is read from the caller's buffer in one pass. The archive handle is freed on every
    // return path by the unique_ptr.
    bool Open(QByteArrayView bytes, Message* failure)
    {
        std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
        archive_read_support_format_zip(a.get());
        if (archive_read_open_memory(a.get(), bytes.data(), static_cast<size_t>(bytes.size()))
            != ARCHIVE_OK) {
            return FailWith(failure, MessageOf(kNotZip, { ZipReason(a.get()) }));
        }
        archive_entry* entry = nullptr;
        int status = ARCHIVE_OK;
        qsizetype kept = 0;
        while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
            const QString name = QString::fromUtf8(archive_entry_pathname(entry));
            // Only XML and relationship parts are kept. Media and other entries are skipped
            // without their data being read.
            if (!name.endsWith(u".xml") && !name.endsWith(u".rels")) {
                continue;
            }
            QByteArray data;
            char buffer[16384];
            la_ssize_t n = 0;
            while ((n = archive_read_data(a.get(), buffer, sizeof buffer)) > 0) {
                // The size is checked while the data streams in, so an oversized entry is refused
                // before it is fully decompressed.
                if (data.size() + n > kMaxEntryBytes) {
                    return FailWith(failure, MessageOf(kPartTooLarge, { name, MiB(kMaxEntryBytes) }));
                }
                data.append(buffer, n);
            }
            if (n < 0) {
                return FailWith(failure, MessageOf(kPartUnreadable, { name, ZipReason(a.get()) }));
            }
            // `kept` counts only the parts that were kept, against the total limit for all of them
            // together.
            kept += data.size();
            if (kept > kMaxPartBytes) {
                return FailWith(failure, MessageOf(kPartsTooLarge, { MiB(kMaxPartBytes) }));
            }
            // Names are stored lowercased, and Parse lowercases its lookups too, so part names
            // match regardless of case. A later entry with the same name replaces an earlier one.
            parts_[name.toLower()] = data;
        }
        // The header loop stops at any status other than ARCHIVE_OK. Only end-of-archive counts as
        // success, so warnings are reported too.
        if (status != ARCHIVE_EOF) {
            return FailWith(failure, MessageOf(kZipDamaged, { ZipReason(a.get()) }));
        }
        return true;
    }

    // This returns false only when the part is missing. A part that is present but empty returns
    // true and leaves `doc` untouched.
    bool Parse(const QString& name, XmlDocument& doc) const
    {
        const auto it = parts_.find(name.toLower());
        if (it == parts_.end()) {
            return false;
        }
        // An empty part is an empty document; the XML engine is not asked
        // to read a view without data.
        if (!it->second.isEmpty()) {
            doc.LoadBytes(QByteArrayView(it->second));
        }
        return true;
    }

private:
    std::map<QString, QByteArray> parts_;
};

// For example, "x:row" gives "row". The view refers to `tag`, so `tag` must outlive the result.
QStringView LocalName(const QString& tag)
{
    const qsizetype colon = tag.indexOf(u':');
    return colon < 0 ? QStringView(tag) : QStringView(tag).sliced(colon + 1);
}

// Moves to the next sibling whose name without prefix is `name`.
bool Next(XmlDocument& doc, QStringView name)
{
    while (doc.FindElement()) {
        if (LocalName(doc.GetTagName()) == name) {
            return true;
        }
    }
    return false;
}

// Enters the chain of elements `path` from the document's root.
bool EnterPath(XmlDocument& doc, std::initializer_list<QStringView> path)
{
    // Each call starts again from the root, so calls can come in any order on the same document.
    doc.Rewind();
    for (QStringView name : path) {
        if (!Next(doc, name) || !doc.EnterElement()) {
            return false;
        }
    }
    return true;
}

// The text of the <t> elements below the current one (rich runs joined,
// phonetic runs left out). The cursor is left on the current element.
QString RunText(XmlDocument& doc)
{
    // Only a <t> directly inside, or the first <t> of each <r>, is taken. Other children, such as
    // phonetic runs, are passed over.
    QString text;
    doc.EnterElement();
    while (doc.FindElement()) {
        const QStringView name = LocalName(doc.GetTagName());
        if (name == u"t") {
            text += doc.GetText();
        } else if (name == u"r") {
            doc.EnterElement();
            if (Next(doc, u"t")) {
                text += doc.GetText();
            }
            doc.LeaveElement();
        }
    }
    doc.LeaveElement();
    return text;
}

QStringList SharedStrings(const Package& pkg)
{
    QStringList strings;
    XmlDocument doc;
    if (!pkg.Parse(QStringLiteral("xl/sharedStrings.xml"), doc) || !EnterPath(doc, { u"sst" })) {
        return strings;
    }
    // Each <si> adds one entry, even when its text is empty. This keeps the list indices aligned
    // with the shared-string numbers that cells use.
    while (Next(doc, u"si")) {
        strings.append(RunText(doc));
    }
    return strings;
}

struct Styles {
    std::vector<QString> cellFormats; // format code per cell style index
};

Styles ReadStyles(const Package& pkg)
{
    Styles styles;
    XmlDocument doc;
    if (!pkg.Parse(QStringLiteral("xl/styles.xml"), doc)) {
        return styles;
    }
    // These are the custom number formats by id. A later duplicate id replaces the earlier one.
    QHash<int, QString> custom;
    if (EnterPath(doc, { u"styleSheet", u"numFmts" })) {
        while (Next(doc, u"numFmt")) {
            custom.insert(doc.GetAttribute(u"numFmtId").toInt(), doc.GetAttribute(u"formatCode"));
        }
    }
    if (EnterPath(doc, { u"styleSheet", u"cellXfs" })) {
        // Cell styles are indexed by their position among the <xf> elements, which is the value of
        // a cell's "s" attribute. Only the first 65536 are kept.
        while (Next(doc, u"xf") && styles.cellFormats.size() < 65536) {
            const int id = doc.GetAttribute(u"numFmtId").toInt();
            // An id with no custom format takes the built-in code for that id. A missing or
            // non-numeric id reads as 0.
            styles.cellFormats.push_back(custom.value(id, NumberFormat::BuiltInCode(id)));
        }
    }
    return styles;
}

// The path of the first sheet: the target of the first <sheet> of the
// workbook through the workbook's relationships.
QString FirstSheetPath(const Package& pkg, bool& date1904)
{
    XmlDocument doc;
    QString id;
    if (pkg.Parse(QStringLiteral("xl/workbook.xml"), doc)) {
        if (EnterPath(doc, { u"workbook" }) && Next(doc, u"workbookPr")) {
            const QString v = doc.GetAttribute(u"date1904");
            // Only "1" and "true" turn the 1904 date base on. Any other value leaves it off.
            date1904 = v == u"1" || v == u"true";
        }
        if (EnterPath(doc, { u"workbook", u"sheets" }) && Next(doc, u"sheet")) {
            // The attribute is looked up by its prefixed name, "r:id", exactly as written.
            id = doc.GetAttribute(u"r:id");
        }
    }
    XmlDocument rels;
    if (!id.isEmpty() && pkg.Parse(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)
        && EnterPath(rels, { u"Relationships" })) {
        while (Next(rels, u"Relationship")) {
            if (rels.GetAttribute(u"Id") == id) {
                QString target = rels.GetAttribute(u"Target");
                target.replace(u'\\', u'/');
                // A target that starts with "/" is relative to the package root. Any other target
                // is relative to "xl/". For example, "worksheets/sheet2.xml" becomes
                // "xl/worksheets/sheet2.xml".
                return target.startsWith(u'/') ? target.sliced(1) : QStringLiteral("xl/") + target;
            }
        }
    }
    // This path is used whenever the workbook, its first sheet, or the matching relationship is
    // missing.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// Row and column (from 1) of a reference such as "B12"; false when malformed.
bool ParseReference(const QString& ref, int& row, int& column)
{
    qsizetype i = 0;
    column = 0;
    while (i < ref.size() && ref[i].isLetter() && i < 3) {
        // The letters form a base-26 number in which A is 1. For example, "AA" gives 1*26+1 = 27.
        // At most three letters are read.
        column = column * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    row = ref.sliced(i).toInt(&ok);
    // Anything after the letters must be a whole row number. Rows run from 1 to 1048576 and
    // columns from 1 to 16384.
    return ok && column >= 1 && row >= 1 && row <= 1048576 && column <= 16384;
}

struct SheetReader {
    QStringList shared;
    Styles styles;
    bool date1904 = false;
    std::map<std::pair<int, int>, QString> cells;

    // Returns the text a cell shows, by the cell's "t" attribute. The cursor is left on the <c>
    // element.
    QString CellText(XmlDocument& doc) const
    {
        const QString type = doc.GetAttribute(u"t");
        if (type == u"inlineStr") {
            doc.EnterElement();
            QString text;
            if (Next(doc, u"is")) {
                text = RunText(doc);
            }
            doc.LeaveElement();
            return text;
        }
        QString value;
        doc.EnterElement();
        if (Next(doc, u"v")) {
            value = doc.GetText();
        }
        doc.LeaveElement();
        // A shared-string index that is not a number, or that lies outside the list, gives an
        // empty text.
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            return ok ? shared.value(index) : QString();
        }
        if (type == u"b") {
            return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        // Formula strings, errors and empty values are returned as written, without number
        // formatting.
        if (type == u"str" || type == u"e" || value.isEmpty()) {
            return value;
        }
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok) {
            return value;
        }
        // A missing, negative or unknown style index falls back to the "General" format.
        const size_t style = static_cast<size_t>(std::max(0, doc.GetAttribute(u"s").toInt()));
        const QString code
            = style < styles.cellFormats.size() ? styles.cellFormats[style] : QStringLiteral("General");
        return NumberFormat::Display(number, code, date1904);
    }

    bool Read(XmlDocument& doc, Message* failure)
    {
        if (!EnterPath(doc, { u"worksheet", u"sheetData" })) {
            return FailWith(failure, MessageOf(kNoCellData));
        }
        int lastRow = 0;
        while (Next(doc, u"row")) {
            bool ok = false;
            const int rowNumber = doc.GetAttribute(u"r").toInt(&ok);
            // A row with no valid number follows the previous one. The first such row is row 1.
            const int row = ok && rowNumber > 0 ? rowNumber : lastRow + 1;
            lastRow = row;
            doc.EnterElement();
            int lastColumn = 0;
            while (Next(doc, u"c")) {
                int r = row;
                // A cell with no reference takes the column after the previous cell in the same
                // row. A reference, when present, sets both row and column.
                int c = lastColumn + 1;
                const QString ref = doc.GetAttribute(u"r");
                // A malformed reference fails the whole import. Only the first 20 characters
                // appear in the message.
                if (!ref.isEmpty() && !ParseReference(ref, r, c)) {
                    return FailWith(failure, MessageOf(kBadCellReference, { ref.left(20) }));
                }
                lastColumn = c;
                const QString text = CellText(doc);
                // Cells that show nothing are not stored, so they do not widen the used range. A
                // repeated coordinate keeps the last text.
                if (!text.isEmpty()) {
                    cells[{ r, c }] = text;
                    if (static_cast<qsizetype>(cells.size()) > kMaxImportCells) {
                        return FailWith(
                            failure, MessageOf(kTooManyCells, { QString::number(kMaxImportCells) }));
                    }
                }
            }
            doc.LeaveElement();
        }
        return true;
    }

    // The cells from the first to the last row and column holding a value.
    bool UsedRange(SheetCells& sheet, Message* failure) const
    {
        if (cells.empty()) {
            sheet.clear();
            return true;
        }
        // The map is ordered by row, then by column, so its first and last keys give the top and
        // bottom rows. The columns have to be scanned.
        const int top = cells.begin()->first.first;
        const int bottom = cells.rbegin()->first.first;
        int left = 16384;
        int right = 1;
        for (const auto& [at, text] : cells) {
            left = std::min(left, at.second);
            right = std::max(right, at.second);
        }
        const qsizetype rows = bottom - top + 1;
        const qsizetype columns = right - left + 1;
        // This check guards against a few far-apart cells. For example, cells at (1,1) and
        // (1048576,16384) would otherwise build a huge grid of blanks.
        if (rows * columns > kMaxImportCells) {
            return FailWith(
                failure, MessageOf(kRangeTooLarge, { QString::number(rows), QString::number(columns) }));
        }
        sheet.clear();
        // For example, cells at (2,3) and (5,1) give a 4 by 3 grid, with empty strings where no
        // cell was stored.
        for (int r = top; r <= bottom; ++r) {
            QStringList row;
            for (int c = left; c <= right; ++c) {
                const auto it = cells.find({ r, c });
                row.append(it == cells.end() ? QString() : it->second);
            }
            sheet.append(row);
        }
        return true;
    }
};

} // namespace

bool ReadXlsx(QByteArrayView bytes, SheetCells& sheet, Message* failure)
{
    Package pkg;
    if (!pkg.Open(bytes, failure)) {
        return false;
    }
    SheetReader reader;
    const QString sheetPath = FirstSheetPath(pkg, reader.date1904);
    XmlDocument doc;
    if (!pkg.Parse(sheetPath, doc)) {
        return FailWith(failure, MessageOf(kNoSheet, { sheetPath }));
    }
    // A missing shared-strings or styles part leaves its list empty. The import still goes on.
    reader.shared = SharedStrings(pkg);
    reader.styles = ReadStyles(pkg);
    if (!reader.Read(doc, failure)) {
        return false;
    }
    // A sheet with no values gives an empty grid and success. The caller's sheet is cleared only
    // on success.
    return reader.UsedRange(sheet, failure);
}

} // namespace kavet
