/*
 * Reads a project archive section back into a project tree as one new screen with its programs,
 * areas and items. The section is either given alone or found inside a screen data file. The work
 * runs in three stages. First, SectionParser walks the big-endian section through SectionCursor
 * into plain Decoded values within the read-back limits. Second, RestoredMedia writes every
 * carried media file, all or none. Only then are tree nodes created, with coordinates rescaled
 * from the archive's zoom to the tree's. A failure in the first two stages leaves the tree
 * unchanged and sets the reader's error.
 */
#include "compiler/ArchiveReader.h"

#include "model/AppPaths.h"
#include "model/AreaGeometry.h"
#include "model/AtomicFile.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/ModelEnvironment.h"
#include "model/ScanMode.h"
#include "model/StyleText.h"
#include "model/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>

namespace kavet {

namespace {

// One item as read: its style text split into fields, and the media bytes it carries, which are
// empty when it carries none.
struct DecodedItem {
    QStringList fields;
    QByteArray media;
};

// An area as read, with its rect still at the archive's zoom and its items in their stored order.
struct DecodedArea {
    int type = 0;
    Rect rect;
    int border = 0, color = 0, moveWay = 1;
    QString name;
    std::vector<DecodedItem> items;
};

// After ParseProgramText, numbers holds 45 values: 31 plain numbers plus the seven digits of each
// of the two flag groups.
struct DecodedProgram {
    QString name;
    std::vector<int> numbers; // the 33 numbers in their order
    QString filePath;
    QByteArray background;
    std::vector<DecodedArea> areas;
};

struct DecodedScreen {
    uint8_t controller = 0, colors = 0, oe = 0, dataPolarity = 0, scanMode = 1, rowOrder = 1, pixels = 0;
    int8_t scanFrequency = 7;
    int width = 0, height = 0;
    QString communication, brightness, name, switchText, timing;
    std::vector<DecodedProgram> programs;
};

// Reads big-endian numbers and texts at a position, never past the end.
class SectionCursor {
public:
    explicit SectionCursor(const QByteArray& data, Message& error)
        : data_(data)
        , error_(error)
    {
    }

    // Position 0 is refused as well as any position at or past the end, so a zero table entry
    // counts as damage; the failing position goes into the message.
    bool Seek(uint32_t position)
    {
        if (position == 0 || position >= static_cast<uint32_t>(data_.size())) {
            return Fail(keys::kArchiveDamaged, position);
        }
        at_ = position;
        return true;
    }
    // Reads `bytes` bytes big-endian: 01 02 03 with bytes 3 gives 0x010203, which is 66051.
    // Callers pass 1 to 4, which fits uint32_t.
    bool Number(int bytes, uint32_t& value)
    {
        if (!Need(bytes)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = (value << 8) | static_cast<uint8_t>(data_[at_++]);
        }
        return true;
    }
    // Copies `count` bytes and moves past them, after Need has checked that they exist.
    bool Bytes(uint32_t count, QByteArray& bytes)
    {
        if (!Need(count)) {
            return false;
        }
        bytes = data_.mid(at_, count);
        at_ += count;
        return true;
    }
    // Fails with message `key` of the language file.
    bool Fail(const char* key, QStringList args = {})
    {
        error_ = MessageOf(key, std::move(args));
        return false;
    }
    // The number and, when given, the limit become the message's arguments.
    bool Fail(const char* key, qint64 number, qint64 limit = -1)
    {
        QStringList args { QString::number(number) };
        if (limit >= 0) {
            args << QString::number(limit);
        }
        return Fail(key, args);
    }
    uint32_t At() const { return at_; }

private:
    // Written as count > size - at_ so a huge count cannot overflow; Seek and Need keep at_ from
    // passing the size, so the subtraction cannot wrap.
    bool Need(uint32_t count)
    {
        if (count > static_cast<uint32_t>(data_.size()) - at_) {
            return Fail(keys::kArchiveDamaged, at_);
        }
        return true;
    }

    const QByteArray& data_;
    Message& error_;
    uint32_t at_ = 0;
};

// value is set even when the text is not a number; only the returned ok decides.
bool StrictInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// A group of seven one-digit flags ("1111100").
bool FlagGroup(const QString& text, std::vector<int>& numbers)
{
    // Exactly seven characters, each a digit, appended as one value per digit: "1111100" adds 1,
    // 1, 1, 1, 1, 0, 0.
    if (text.size() != 7) {
        return false;
    }
    for (QChar c : text) {
        if (!c.isDigit()) {
            return false;
        }
        numbers.push_back(c.digitValue());
    }
    return true;
}

// The text reads name|33 fields|file path. The last part is the path, the 33 before it are the
// numbers, and all earlier parts are joined back into the name, so "A|B|...|p" gives name "A|B".
bool ParseProgramText(const QString& text, DecodedProgram& program)
{
    QStringList parts = text.split(u'|');
    constexpr int kNumberFields = 33;
    // At least the 33 fields, the path and one name part are needed.
    if (parts.size() < kNumberFields + 2) {
        return false;
    }
    program.filePath = parts.takeLast();
    const QStringList numbers = parts.mid(parts.size() - kNumberFields);
    program.name = parts.mid(0, parts.size() - kNumberFields).join(u'|');
    for (int i = 0; i < kNumberFields; ++i) {
        // Fields 14 and 23 are seven-flag groups that add seven values each, so later fields
        // shift: field 15 lands at 21, field 23 at 29..35, and field 32 at 44.
        if (i == 14 || i == 23) {
            if (!FlagGroup(numbers[i], program.numbers)) {
                return false;
            }
            continue;
        }
        int value = 0;
        if (!StrictInt(numbers[i], value)) {
            return false;
        }
        program.numbers.push_back(value);
    }
    return true;
}

// The first nine fields must be integers; every part after them is joined into the name, which may
// contain '|'.
bool ParseAreaText(const QString& text, DecodedArea& area, int& itemCount)
{
    const QStringList parts = text.split(u'|');
    if (parts.size() < 10) {
        return false;
    }
    int v[9];
    for (int i = 0; i < 9; ++i) {
        if (!StrictInt(parts[i], v[i])) {
            return false;
        }
    }
    area.type = v[0];
    itemCount = v[1];
    area.rect = Rect { v[3], v[2], v[4], v[5] }; // stored top before left
    area.border = v[6];
    area.color = v[7];
    area.moveWay = v[8];
    area.name = parts.mid(9).join(u'|');
    // The values are stored even when the type is not an area kind; the false return makes the
    // caller report damaged text.
    return IsAreaKind(area.type);
}

// Parses the whole section into plain values; nothing is created yet.
class SectionParser {
public:
    // bytesLeft_ starts at maxBytes and shrinks with every Take, across the whole section.
    SectionParser(const QByteArray& data, const ReadBackLimits& limits, Message& error)
        : cursor_(data, error)
        , limits_(limits)
        , bytesLeft_(limits.maxBytes)
    {
    }

    // Reads a 2-byte marker that must be 0x0001, a 4-byte length, the 3-byte program table
    // position, the controller, 2-byte width and height, and seven one-byte settings. Five texts
    // follow, with 1-, 2-, 1-, 2- and 2-byte lengths. Last, at the table position, come a count
    // byte and 3-byte program positions.
    bool Parse(DecodedScreen& screen)
    {
        uint32_t marker = 0, length = 0, table = 0, v = 0;
        if (!cursor_.Number(2, marker) || marker != 0x0001) {
            return cursor_.Fail(keys::kNoArchiveSection);
        }
        if (!cursor_.Number(4, length) || !cursor_.Number(3, table)) {
            return false;
        }
        if (!cursor_.Number(1, v)) {
            return false;
        }
        screen.controller = static_cast<uint8_t>(v);
        uint32_t width = 0, height = 0;
        if (!cursor_.Number(2, width) || !cursor_.Number(2, height)) {
            return false;
        }
        screen.width = static_cast<int>(width);
        screen.height = static_cast<int>(height);
        uint8_t scanFrequency = 0;
        // The list's order is the stored order of the seven bytes; the scan frequency is read
        // unsigned and then stored signed.
        for (uint8_t* field : { &screen.colors, &screen.oe, &screen.dataPolarity, &screen.scanMode,
                 &screen.rowOrder, &scanFrequency, &screen.pixels }) {
            if (!cursor_.Number(1, v)) {
                return false;
            }
            *field = static_cast<uint8_t>(v);
        }
        screen.scanFrequency = static_cast<int8_t>(scanFrequency);
        if (!TakeText(1, screen.communication) || !TakeText(2, screen.brightness) || !TakeText(1, screen.name)
            || !TakeText(2, screen.switchText) || !TakeText(2, screen.timing)) {
            return false;
        }
        uint32_t programs = 0;
        if (!cursor_.Seek(table) || !cursor_.Number(1, programs)) {
            return false;
        }
        // The count is checked before any entry is read, so an oversized count fails at once.
        if (programs > uint32_t(ProjectTree::kMaxPrograms)) {
            return cursor_.Fail(keys::kArchiveTooManyPrograms, programs, ProjectTree::kMaxPrograms);
        }
        std::vector<uint32_t> entries;
        if (!Entries(programs, entries)) {
            return false;
        }
        for (uint32_t entry : entries) {
            screen.programs.emplace_back();
            if (!ParseProgram(entry, screen.programs.back())) {
                return false;
            }
        }
        return true;
    }

private:
    // Takes `length` bytes of text or media out of the section within the
    // read-back limits; every reference of a shared block counts.
    bool Take(uint32_t length, QByteArray& bytes, bool mediaFile)
    {
        // Only non-empty media blocks count toward the media file limit.
        if (mediaFile && length > 0 && ++mediaFiles_ > limits_.maxMediaFiles) {
            return cursor_.Fail(keys::kArchiveTooManyMediaFiles, limits_.maxMediaFiles);
        }
        // The byte budget covers texts and media alike; a block larger than what is left fails
        // with the total limit in the message.
        if (qint64(length) > bytesLeft_) {
            return cursor_.Fail(keys::kArchiveTooLarge, limits_.maxBytes);
        }
        bytesLeft_ -= length;
        return cursor_.Bytes(length, bytes);
    }
    bool TakeText(int lengthBytes, QString& text)
    {
        uint32_t length = 0;
        QByteArray bytes;
        if (!cursor_.Number(lengthBytes, length) || !Take(length, bytes, false)) {
            return false;
        }
        text = TextCodec::FromAnsi(bytes);
        return true;
    }

    bool Entries(uint32_t count, std::vector<uint32_t>& entries)
    {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t position = 0;
            // Positions are 3 bytes each and are only checked when Seek is later called on them.
            if (!cursor_.Number(3, position)) {
                return false;
            }
            entries.push_back(position);
        }
        return true;
    }

    bool ParseProgram(uint32_t position, DecodedProgram& program)
    {
        uint32_t areas = 0, textLength = 0, fileLength = 0;
        std::vector<uint32_t> entries;
        QByteArray text;
        if (!cursor_.Seek(position) || !cursor_.Number(1, areas)) {
            return false;
        }
        // The area count is capped before its table is read.
        if (areas > uint32_t(ProjectTree::kMaxAreas)) {
            return cursor_.Fail(keys::kArchiveTooManyAreas, areas, ProjectTree::kMaxAreas);
        }
        // After the area table come the lengths of the program text and of the background file,
        // then the two blocks in that order.
        if (!Entries(areas, entries) || !cursor_.Number(3, textLength) || !cursor_.Number(3, fileLength)
            || !Take(textLength, text, false) || !Take(fileLength, program.background, true)) {
            return false;
        }
        if (!ParseProgramText(TextCodec::FromAnsi(text), program)) {
            return cursor_.Fail(keys::kArchiveTextDamaged, position);
        }
        int dials = 0;
        for (uint32_t entry : entries) {
            program.areas.emplace_back();
            if (!ParseArea(entry, program.areas.back())) {
                return false;
            }
            // Dial areas are counted over the whole program and capped after all of its areas are
            // read.
            dials += program.areas.back().type == kKindDial ? 1 : 0;
        }
        if (dials > ProjectTree::kMaxDialAreas) {
            return cursor_.Fail(keys::kArchiveTooManyDialAreas, dials, ProjectTree::kMaxDialAreas);
        }
        return true;
    }

    bool ParseArea(uint32_t position, DecodedArea& area)
    {
        uint32_t items = 0;
        std::vector<uint32_t> entries;
        QString text;
        int itemCount = 0;
        if (!cursor_.Seek(position) || !cursor_.Number(1, items) || !Entries(items, entries)
            || !TakeText(3, text)) {
            return false;
        }
        // items_ counts over the whole section, not per area, so maxItems caps the screen.
        items_ += static_cast<int>(items);
        if (items_ > limits_.maxItems) {
            return cursor_.Fail(keys::kArchiveTooManyItems, limits_.maxItems);
        }
        // The item count written in the area text must equal the count byte of the table.
        if (!ParseAreaText(text, area, itemCount) || itemCount != static_cast<int>(items)) {
            return cursor_.Fail(keys::kArchiveTextDamaged, position);
        }
        for (uint32_t entry : entries) {
            uint32_t styleLength = 0, mediaLength = 0;
            QByteArray style;
            DecodedItem item;
            // Each item entry holds a style length and a media length (3 bytes each), followed by
            // both blocks.
            if (!cursor_.Seek(entry) || !cursor_.Number(3, styleLength) || !cursor_.Number(3, mediaLength)
                || !Take(styleLength, style, false) || !Take(mediaLength, item.media, true)) {
                return false;
            }
            item.fields = StyleText::Split(TextCodec::FromAnsi(style));
            area.items.push_back(std::move(item));
        }
        return true;
    }

    SectionCursor cursor_;
    const ReadBackLimits& limits_;
    qint64 bytesLeft_ = 0;
    int mediaFiles_ = 0;
    int items_ = 0;
};

// A folder name made from a screen name: letters, digits and CJK kept,
// anything else (separators, dots) replaced.
QString SafeName(const QString& name)
{
    // At most the first 64 characters are used, so "Hall 2/A.b" gives "Hall_2_A_b", and an empty
    // name gives "screen".
    QString safe;
    for (QChar c : name.left(64)) {
        safe += c.isLetterOrNumber() ? c : u'_';
    }
    return safe.isEmpty() ? QStringLiteral("screen") : safe;
}

// A random-element background names its elements by number ("0-5-9")
// instead of by file; anything else in that place is dropped.
QString ElementNumbers(const QString& text)
{
    // One to four digits per group, joined by '-': "0-5-9" passes, while "../x.gif" or "0--5"
    // gives an empty text.
    static const QRegularExpression numbers(QStringLiteral("^[0-9]{1,4}(-[0-9]{1,4})*$"));
    return numbers.match(text).hasMatch() ? text : QString();
}

// The suffix comes from the data's first bytes, or is "dat" when none matches, so the stored file
// name never chooses it.
QString BackgroundSuffix(const QByteArray& bytes)
{
    if (bytes.startsWith("GIF8")) {
        return QStringLiteral("gif");
    }
    if (bytes.startsWith("BM")) {
        return QStringLiteral("bmp");
    }
    if (bytes.startsWith("\x89PNG")) {
        return QStringLiteral("png");
    }
    if (bytes.startsWith("\xFF\xD8")) {
        return QStringLiteral("jpg");
    }
    return QStringLiteral("dat");
}

QString ItemSuffix(int kind)
{
    // Kinds whose traits give no media suffix get "gif".
    const char* suffix = KindTraits(kind).mediaSuffix;
    return QString::fromLatin1(suffix ? suffix : "gif");
}

// The last part of a path from the archive, whichever separator or drive
// it uses; empty when nothing usable is left.
QString BaseName(const QString& path)
{
    // lastIndexOf gives -1 for a missing separator, so cut + 1 is 0 and the whole path is kept.
    // C:\media\clip.gif gives clip.gif.
    const qsizetype cut
        = std::max({ path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':') });
    const QString name = path.mid(cut + 1).trimmed();
    // Empty, ".", "..", names longer than 255 characters and names with a control character all
    // give an empty text.
    if (name.isEmpty() || name == u"." || name == u".." || name.size() > 255) {
        return QString();
    }
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return QString();
        }
    }
    return name;
}

// The media files of a decoded screen, planned in full before any is
// written: each goes to a temporary file first, and only when all of them
// are on disk are they renamed into place, under names no file has yet.
// A failure on the way removes everything written.
class RestoredMedia {
public:
    explicit RestoredMedia(const QString& folder)
        : folder_(folder)
    {
    }
    const QString& Folder() const { return folder_; }

    // The path `bytes` will be written to, "stem.suffix" or, when that is
    // taken, "stem_2.suffix" and so on.
    QString Plan(const QString& stem, const QString& suffix, const QByteArray& bytes)
    {
        // Only reserves a name; nothing is written until Write. When background_1.gif is taken,
        // background_1_2.gif is tried, then _3.
        QString path = folder_ + u'/' + stem + u'.' + suffix;
        for (int n = 2; Taken(path); ++n) {
            path = folder_ + u'/' + stem + u'_' + QString::number(n) + u'.' + suffix;
        }
        // Only a pointer to the bytes is kept, so they must live until Write; in Read they belong
        // to `decoded`, which outlives `media`.
        planned_.push_back({ path, &bytes });
        plannedPaths_.insert(path);
        // total_ sums every planned size for the free-space check.
        total_ += bytes.size();
        return path;
    }

    // Writes every planned file or none.
    bool Write(Message& error)
    {
        // With nothing planned, the folder is not even created.
        if (planned_.empty()) {
            return true;
        }
        // Remembered so that a failure removes the folder only when this call made it; rmdir
        // removes it only if it is empty.
        const bool existed = QDir(folder_).exists();
        if (!QDir().mkpath(folder_)) {
            error = MessageOf(keys::kCannotCreateFolder, { folder_ });
            return false;
        }
        if (!HasRoom(error) || !WriteAll(error)) {
            if (!existed) {
                QDir().rmdir(folder_);
            }
            return false;
        }
        return true;
    }

private:
    struct Planned {
        QString path;
        const QByteArray* bytes;
    };

    bool Taken(const QString& path) const
    {
        // isSymLink also catches a link whose target is missing, which exists() reports as absent.
        return plannedPaths_.contains(path) || QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    }

    bool HasRoom(Message& error) const
    {
        const QStorageInfo storage(folder_);
        // The check is skipped when the volume cannot be queried or reports a negative figure.
        if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < total_) {
            error = MessageOf(keys::kNotEnoughSpace,
                { QString::number(total_), QString::number(storage.bytesAvailable()), folder_ });
            return false;
        }
        return true;
    }

    bool WriteAll(Message& error)
    {
        QStringList written; // temporary files, then the renamed ones
        const auto removeWritten = [&written] {
            for (const QString& path : written) {
                QFile::remove(path);
            }
        };
        for (const Planned& p : planned_) {
            // Temporary files get hidden names in the target folder itself, so the later rename
            // stays on one volume.
            QTemporaryFile file(folder_ + QStringLiteral("/.readback-XXXXXX"));
            if (!file.open() || file.write(*p.bytes) != p.bytes->size() || !file.flush()) {
                // The errno of the failing call goes into the message.
                error = WriteFailure(p.path, errno);
                removeWritten();
                return false; // this one removes itself
            }
            // The file is kept past this scope, and removeWritten now deletes it if a later step
            // fails.
            file.setAutoRemove(false);
            written << file.fileName();
        }
        for (size_t i = 0; i < planned_.size(); ++i) {
            // Renaming never replaces a file that appeared in the meantime.
            const QString temporary = written[static_cast<qsizetype>(i)];
            QFile file(temporary);
            if (!file.rename(planned_[i].path)) {
                error = WriteFailure(planned_[i].path, errno);
                removeWritten();
                return false;
            }
            // Once a file is renamed, its final path replaces the temporary one in `written`, so a
            // later failure also removes files already in place.
            written[static_cast<qsizetype>(i)] = planned_[i].path;
        }
        return true;
    }

    QString folder_;
    std::vector<Planned> planned_;
    QSet<QString> plannedPaths_;
    qint64 total_ = 0;
};

// A path for the project: relative to the program's directory `home` when
// inside it.
QString ProjectPath(const QString& home, const QString& path)
{
    // Inside `home` the path is stored relative to it, so home/readback/x/a.gif becomes
    // readback/x/a.gif; outside `home` it stays as given.
    return AppPaths::IsInside(home, path) ? QDir(home).relativeFilePath(path) : path;
}

void ApplyCommunication(const QString& text, CScreenInfo& s)
{
    // Field 0 is the mode, and a missing field reads as 0. A network mode reads one more field
    // into para1Net. Other modes need at least three fields, or para1 and para2 keep their values.
    const QStringList parts = text.split(u'|');
    s.Mode = static_cast<int8_t>(parts.value(0).toInt());
    if (s.Mode == CScreenInfo::kModeNetwork) {
        s.para1Net = static_cast<uint8_t>(parts.value(1).toInt());
    } else if (parts.size() >= 3) {
        s.para1 = static_cast<uint8_t>(parts.value(1).toInt());
        s.para2 = static_cast<uint32_t>(parts.value(2).toLongLong());
    }
}

// n[at], n[at+1] and n[at+2] are the year, month and day.
QDateTime DateOf(const std::vector<int>& n, size_t at, const QTime& time = QTime(0, 0, 0))
{
    return QDateTime(QDate(n[at], n[at + 1], n[at + 2]), time);
}

void ApplyProgram(const DecodedProgram& d, CProgramInfo& p)
{
    const std::vector<int>& n = d.numbers; // weekday and colour groups are expanded to seven each
    p.Name = d.name;
    p.Type = static_cast<uint8_t>(n[0]);
    p.playSeconds = static_cast<uint16_t>(n[1]);
    p.startDate = DateOf(n, 2);
    p.endDate = DateOf(n, 5);
    // The start and end times carry the start and end dates, with hours, minutes and seconds from
    // n[8..13].
    p.startTime = DateOf(n, 2, QTime(n[8], n[9], n[10]));
    p.endTime = DateOf(n, 5, QTime(n[11], n[12], n[13]));
    for (size_t i = 0; i < 7; ++i) {
        // Indices follow the expanded numbers: weekdays at 14..20, colours at 29..35, and the last
        // field at 44.
        p.weekdays[i] = n[14 + i];
    }
    p.Show = n[21];
    p.Border = static_cast<uint8_t>(n[22]);
    p.Height = static_cast<uint8_t>(n[23]);
    p.patternLength = static_cast<uint8_t>(n[24]);
    p.Steps = static_cast<uint8_t>(n[25]);
    p.Speed = static_cast<uint8_t>(n[26]);
    p.Style = static_cast<uint8_t>(n[27]);
    p.backgroundKind = static_cast<uint8_t>(n[28]);
    for (size_t i = 0; i < 7; ++i) {
        p.bgColors[i] = static_cast<uint8_t>(n[29 + i]);
    }
    p.bgSpeed = static_cast<uint8_t>(n[36]);
    p.bgMovement = static_cast<uint8_t>(n[37]);
    p.ColorNegate = n[38];
    p.bgHorizontalAlign = n[39];
    p.bgVerticalAlign = n[40];
    p.elementsPerRow = n[41];
    p.elementsPerColumn = n[42];
    p.bgReserved = { n[43], n[44] };
}

// Whether the screen's size and its areas still fit their fields once
// rescaled from zoom `from` to zoom `to`.
bool FitsAtZoom(const DecodedScreen& d, int to, int from)
{
    // Checked on the decoded values, before any file or node is made.
    if (!SizeFitsZoom(d.width, to, from) || !SizeFitsZoom(d.height, to, from)) {
        return false;
    }
    for (const DecodedProgram& program : d.programs) {
        for (const DecodedArea& area : program.areas) {
            if (!RectFitsZoom(area.rect, to, from)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// zoom is set to 1 first, so a plain section or a failure always reports 1.
std::optional<QByteArray> ArchiveReader::FindSection(const QByteArray& bytes, int* zoom, Message* failure)
{
    if (zoom) {
        *zoom = 1;
    }
    // Data that already starts with the section marker 00 01 is returned whole.
    if (bytes.startsWith(QByteArray("\x00\x01", 2))) {
        return bytes;
    }
    // A screen data file: the archive follows the end of program data.
    if (bytes.size() >= 38 + 16) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
        // A big-endian 32-bit value in bytes 34..37 gives the last byte of program data, and the
        // section starts right after it.
        const uint32_t end = (uint32_t(p[34]) << 24) | (p[35] << 16) | (p[36] << 8) | p[37];
        const qsizetype start = static_cast<qsizetype>(end) + 1;
        // The section must start inside the file with room for its 6-byte header, and must begin
        // with the 00 01 marker.
        if (end >= 37 && start + 6 <= bytes.size() - 17 && p[start] == 0x00 && p[start + 1] == 0x01) {
            const uint32_t length
                = (uint32_t(p[start + 2]) << 24) | (p[start + 3] << 16) | (p[start + 4] << 8) | p[start + 5];
            // The section's length must cover at least its header and may not run past the end of
            // the file; only those bytes are returned.
            if (length >= 6 && length <= static_cast<uint32_t>(bytes.size() - start)) {
                // The file header holds the width in LED pixels (times 2 on
                // sub-pixel screens), the section the width as the editor stored it.
                const int ledWidth = ((p[9] << 8) | p[10]) / scanmode::PixelScale(p[16]);
                const int storedWidth = length >= 14 ? (p[start + 10] << 8) | p[start + 11] : 0;
                // Zoom is the stored width over the LED width, taken only when it divides evenly
                // and is at most 6. Width 64 stored as 128 gives zoom 2, and a ratio of 0 still
                // gives 1.
                if (zoom && ledWidth > 0 && storedWidth % ledWidth == 0 && storedWidth / ledWidth <= 6) {
                    *zoom = std::max(1, storedWidth / ledWidth);
                }
                return bytes.mid(start, length);
            }
        }
    }
    if (failure) {
        *failure = MessageOf(keys::kNoArchiveSection);
    }
    return std::nullopt;
}

NodeId ArchiveReader::Read(const QByteArray& section, ProjectTree& tree, const QString& mediaFolder, int zoom)
{
    DecodedScreen decoded;
    Message failure;
    // The parser only fills `decoded`, so a failure here has created nothing.
    if (!SectionParser(section, limits_, failure).Parse(decoded)) {
        error_ = failure;
        return 0;
    }
    // The zoom is clamped to 1..6 before any rescaling.
    zoom = std::clamp(zoom, 1, 6);
    if (!FitsAtZoom(decoded, tree.Zoom(), zoom)) {
        // The message gives the screen's size at zoom 1, the width and height divided by the
        // archive's zoom.
        error_ = MessageOf(keys::kArchiveScreenTooLargeForZoom,
            { decoded.name, QString::number(decoded.width / zoom), QString::number(decoded.height / zoom),
                QString::number(tree.Zoom()) });
        return 0;
    }
    // Media go to a folder named from the screen under mediaFolder. Names are 1-based, so
    // item_1_2_3 holds program 1, area 2, item 3.
    RestoredMedia media(mediaFolder + u'/' + SafeName(decoded.name));
    std::vector<std::vector<std::vector<QString>>> itemPaths;
    std::vector<QString> backgroundPaths;
    for (size_t p = 0; p < decoded.programs.size(); ++p) {
        const DecodedProgram& program = decoded.programs[p];
        backgroundPaths.push_back(program.background.isEmpty()
                ? QString()
                : media.Plan(QStringLiteral("background_%1").arg(p + 1), BackgroundSuffix(program.background),
                    program.background));
        itemPaths.emplace_back();
        for (size_t a = 0; a < program.areas.size(); ++a) {
            itemPaths.back().emplace_back();
            for (size_t i = 0; i < program.areas[a].items.size(); ++i) {
                const QByteArray& bytes = program.areas[a].items[i].media;
                itemPaths.back().back().push_back(bytes.isEmpty()
                        ? QString()
                        : media.Plan(QStringLiteral("item_%1_%2_%3").arg(p + 1).arg(a + 1).arg(i + 1),
                            ItemSuffix(program.areas[a].type), bytes));
            }
        }
    }
    // All media are written or none, and on failure the tree has not been touched.
    if (!media.Write(failure)) {
        error_ = failure;
        return 0;
    }

    auto screen = std::make_unique<CScreenInfo>(tree.Environment());
    CScreenInfo& s = *screen;
    s.Name = decoded.name;
    s.Controller = decoded.controller;
    s.Width = static_cast<uint16_t>(Rescale(decoded.width, tree.Zoom(), zoom));
    s.Height = static_cast<uint16_t>(Rescale(decoded.height, tree.Zoom(), zoom));
    s.Colors = decoded.colors;
    s.OE = decoded.oe;
    s.DataPolarity = decoded.dataPolarity;
    s.ScanMode = decoded.scanMode;
    s.RefreshScanTableLength(tree.Environment());
    s.RowOrder = decoded.rowOrder;
    s.ScanFrequency = decoded.scanFrequency;
    s.Pixels = decoded.pixels;
    ApplyCommunication(decoded.communication, s);
    s.Brightness = decoded.brightness;
    s.Switch = decoded.switchText;
    s.Timing = decoded.timing;
    const NodeId screenNode = tree.AppendScreen(std::move(screen));
    const QString home = tree.Environment().Paths().Home();
    for (size_t p = 0; p < decoded.programs.size(); ++p) {
        auto program = std::make_unique<CProgramInfo>();
        ApplyProgram(decoded.programs[p], *program);
        // Background kind 3 keeps the element numbers from the archive text; other kinds use the
        // written background file, or no file.
        program->FilePath = program->backgroundKind == 3 ? ElementNumbers(decoded.programs[p].filePath)
            : backgroundPaths[p].isEmpty()               ? QString()
                                                         : ProjectPath(home, backgroundPaths[p]);
        const NodeId programNode = tree.AppendProgram(screenNode, std::move(program));
        for (size_t a = 0; a < decoded.programs[p].areas.size(); ++a) {
            const DecodedArea& d = decoded.programs[p].areas[a];
            auto area = tree.NewArea(programNode, d.type);
            area->Name = d.name;
            // Each edge is rescaled from the archive's zoom to the tree's zoom.
            area->rect
                = Rect { Rescale(d.rect.left, tree.Zoom(), zoom), Rescale(d.rect.top, tree.Zoom(), zoom),
                      Rescale(d.rect.right, tree.Zoom(), zoom), Rescale(d.rect.bottom, tree.Zoom(), zoom) };
            area->Border = d.border;
            area->Color = static_cast<uint8_t>(d.color);
            area->MoveWay = static_cast<uint8_t>(d.moveWay);
            // The raw pointer is taken before the area is moved into the tree, so its items can
            // still be created.
            CAreaInfo* areaPtr = area.get();
            tree.AppendArea(programNode, std::move(area));
            for (size_t i = 0; i < d.items.size(); ++i) {
                CInfo* item = areaPtr->CreateItem(d.type);
                // An item that the area cannot create for its kind is skipped.
                if (!item) {
                    continue;
                }
                item->styleFields = d.items[i].fields;
                item->ExchangeStyle(false);
                if (!itemPaths[p][a][i].isEmpty()) {
                    item->content = ProjectPath(home, itemPaths[p][a][i]);
                } else if (UsesMediaFile(d.type)) {
                    // A file the archive names but does not carry: only its
                    // name is kept, inside the read-back folder.
                    const QString name = BaseName(item->content);
                    // Only a usable base name is kept, so the content can only point into the
                    // screen's read-back folder; an unusable name leaves it empty.
                    item->content
                        = name.isEmpty() ? QString() : ProjectPath(home, media.Folder() + u'/' + name);
                }
                // An item that AfterLoad refuses is removed from its area and is not drawn.
                if (!item->AfterLoad()) {
                    areaPtr->RemoveItem(item);
                    continue;
                }
                item->Draw();
            }
        }
    }
    // A success clears any error left by an earlier Read.
    error_ = {};
    return screenNode;
}

} // namespace kavet
