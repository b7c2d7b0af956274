/*
 * Decodes a compiled screen data file into a listing of key-and-values lines, without changing the
 * bytes. Inspect first reads the fixed header, then follows the program table to each program
 * record, each program's area table to its areas, and each area's item table to its item headers.
 * Last come the archive lookup and the trailer checks. Every multi-byte number is big-endian and
 * goes through the bounds-checked Read, which stores a failure in error_. The listing is turned
 * into English text only on demand by Lines.
 */
#include "compiler/ScreenDataInspector.h"

#include "compiler/ArchiveReader.h"
#include "model/MessageKeys.h"
#include "model/TextCodec.h"

#include <cstring>

namespace kavet {

namespace {

// The header fields read below end at byte 38; Inspect refuses anything shorter than this header,
// one byte and the 16-byte trailer, which is 55 bytes in all.
constexpr uint32_t kHeaderSize = 38;
constexpr uint32_t kTrailerSize = 16;

// Space-separated upper-case byte pairs, as used for the raw schedule bytes.
QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

QString N(qint64 number)
{
    return QString::number(number);
}

// A number in two decimal digits.
QString Two(uint32_t number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'));
}

} // namespace

const std::vector<std::pair<const char*, const char*>>& ScreenDataInspector::ListingTexts()
{
    static const std::vector<std::pair<const char*, const char*>> texts = {
        { "InspectArchive", "project archive section at %1: %2 bytes, stored at zoom %3" },
        { "InspectArea", "  area %1: type %2, %3 x %4, X %5, Y %6, %7 item(s), frame byte 0x%8" },
        { "InspectBackground", ", background at %1" },
        { "InspectBackgroundKind3", ", background (kind 3) at %1" },
        { "InspectBorder", ", border at %1 (length %2, height %3, style %4, speed %5, steps %6)" },
        { "InspectChecksumsConsistent", ", checksums consistent" },
        { "InspectChecksumsInconsistent", ", checksums INCONSISTENT" },
        { "InspectCompiled", "compiled %1-%2 %3:%4:%5" },
        { "InspectFile", "file: %1 bytes, length field %2" },
        { "InspectHeader",
            "card type %1, %2 x %3 pixels, colour mode %4, OE %5, data polarity %6, scan mode %7, row order "
            "%8" },
        { "InspectItem", "    item %1: effect %2, speed %3, hold %4, width %5, count %6, data at %7" },
        { "InspectLengthsConsistent", "lengths consistent" },
        { "InspectLengthsInconsistent", "lengths INCONSISTENT" },
        { "InspectNoArchive", "no project archive section" },
        { "InspectNoScanTable", "no scan table block, header ends at %1" },
        { "InspectPlaysFixedLength", ", plays fixed length" },
        { "InspectPlaysInMode", ", plays in mode %1" },
        { "InspectPlaysInTurn", ", plays in turn" },
        { "InspectPlaysTimed", ", plays timed" },
        { "InspectProgram", "program %1 at %2: %3 area(s)" },
        { "InspectProgramCount", "%1 program(s)" },
        { "InspectProgramDataEnd", "program data end at %1" },
        { "InspectScanTable", "scan table block at %1, header ends at %2" },
        { "InspectSchedule", ", schedule %1" },
        { "InspectSeconds", ", %1 s" },
    };
    return texts;
}

QStringList ScreenDataInspector::Lines() const
{
    // Linear lookup in the English table. An unknown key is shown as the key itself, so a missing
    // text still yields a readable line.
    const auto english = [](const char* key) {
        for (const auto& [name, text] : ListingTexts()) {
            if (std::strcmp(name, key) == 0) {
                return QString::fromUtf8(text);
            }
        }
        return QString::fromLatin1(key);
    };
    QStringList lines;
    for (const ListingLine& line : lines_) {
        lines << LineText(line, english);
    }
    return lines;
}

bool ScreenDataInspector::Fail(Message reason)
{
    error_ = std::move(reason);
    return false;
}

bool ScreenDataInspector::Read(uint32_t at, int bytes, uint32_t& value)
{
    // Written as a subtraction so that the check cannot wrap. For a 60-byte file, at 58 with 4
    // bytes fails because 4 > 60 - 58.
    if (at > static_cast<uint32_t>(file_.size())
        || static_cast<uint32_t>(bytes) > static_cast<uint32_t>(file_.size()) - at) {
        return Fail(MessageOf(keys::kScreenDataPositionOutside, { N(at), N(file_.size()) }));
    }
    value = 0;
    // Most significant byte first. Bytes 01 02 give 0x0102 = 258.
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | static_cast<uint8_t>(file_[at + static_cast<uint32_t>(i)]);
    }
    return true;
}

bool ScreenDataInspector::Inspect(const QByteArray& file)
{
    // Every field is reset, so one inspector can inspect several files in turn. Consistent() stays
    // false unless Trailer runs.
    file_ = file;
    lines_.clear();
    error_ = {};
    consistent_ = false;
    if (file.size() < static_cast<qsizetype>(kHeaderSize + 1 + kTrailerSize)) {
        return Fail(MessageOf(keys::kScreenDataTooShort, { N(file.size()) }));
    }
    uint32_t length = 0, card = 0, headerEnd = 0, width = 0, height = 0, scanSlot = 0, dataEnd = 0,
             programs = 0;
    uint32_t colors = 0, oe = 0, polarity = 0, scan = 0, rows = 0;
    // These header reads ignore their result because the length check above keeps every offset up
    // to 38 inside the file.
    Read(0, 3, length);
    Read(3, 1, card);
    Read(5, 4, headerEnd);
    Read(9, 2, width);
    Read(11, 2, height);
    Read(13, 1, colors);
    Read(14, 1, oe);
    Read(15, 1, polarity);
    Read(16, 1, scan);
    Read(17, 1, rows);
    Read(26, 4, scanSlot);
    Read(34, 4, dataEnd);
    Line({ { "InspectFile", { N(file.size()), N(length) } } });
    Line({ { "InspectHeader",
        { N(card), N(width), N(height), N(colors), N(oe), N(polarity), N(scan), N(rows) } } });
    // A stored position is one less than the byte it names, hence the +1 here and at every table
    // below. A zero scan slot means the file has no scan table.
    Line({ scanSlot ? ListingPart { "InspectScanTable", { N(scanSlot + 1), N(headerEnd) } }
                    : ListingPart { "InspectNoScanTable", { N(headerEnd) } } });
    Line({ { "InspectProgramDataEnd", { N(dataEnd) } } });
    // The program count sits in the byte just after headerEnd. Its table of 4-byte slots follows,
    // so program i's slot is at headerEnd + 2 + 4i.
    if (!Read(headerEnd + 1, 1, programs)) {
        return false;
    }
    Line({ { "InspectProgramCount", { N(programs) } } });
    for (uint32_t i = 0; i < programs; ++i) {
        uint32_t slot = 0;
        // Any failure deeper down stops the whole inspection. The lines already added are kept.
        if (!Read(headerEnd + 2 + 4 * i, 4, slot) || !Program(static_cast<int>(i) + 1, slot + 1)) {
            return false;
        }
    }
    // The archive is located by ArchiveReader's own search of the whole file; dataEnd + 1 is only
    // shown as its start.
    Archive(dataEnd + 1);
    Trailer();
    return true;
}

bool ScreenDataInspector::Program(int index, uint32_t position)
{
    uint32_t areas = 0, flags = 0;
    if (!Read(position, 1, areas) || !Read(position + 1, 1, flags)) {
        return false;
    }
    // The area table holds 4 bytes per area, followed by the border and background slots. For
    // position 100 with 2 areas, after is 110, the border slot is 110..113, the background slot is
    // 114..117, and the tail starts at 119.
    const uint32_t after = position + 2 + 4 * areas;
    uint32_t border = 0, background = 0;
    if (!Read(after, 4, border) || !Read(after + 4, 4, background)) {
        return false;
    }
    static const char* const modes[]
        = { "InspectPlaysInTurn", "InspectPlaysTimed", "InspectPlaysFixedLength", "InspectPlaysInMode" };
    // The low two flag bits pick the play mode, and the same value is passed to the mode text.
    ListingLine line { { "InspectProgram", { N(index), N(position), N(areas) } },
        { modes[flags & 3], { N(flags & 3) } } };
    const uint32_t tail = after + 9;
    constexpr uint32_t kScheduleBytes = 15;
    if ((flags & 3) == 1) {
        // The schedule is copied as raw bytes, so its whole 15-byte span is checked here rather
        // than through Read.
        if (tail + kScheduleBytes > static_cast<uint32_t>(file_.size())) {
            return Fail(MessageOf(keys::kScreenDataPositionOutside, { N(tail), N(file_.size()) }));
        }
        line.push_back({ "InspectSchedule", { Hex(file_.mid(tail, kScheduleBytes)) } });
    } else if ((flags & 3) == 2) {
        uint32_t seconds = 0;
        if (!Read(tail, 2, seconds)) {
            return false;
        }
        line.push_back({ "InspectSeconds", { N(seconds) } });
    }
    // Bit 0x04 marks a border record and bit 0x08 a background. Bit 0x10 switches the background
    // text to kind 3.
    if (flags & 0x04) {
        uint32_t pattern = 0, thickness = 0, style = 0, speed = 0, steps = 0;
        if (!Read(border + 3, 1, pattern) || !Read(border + 4, 1, thickness) || !Read(border + 5, 1, style)
            || !Read(border + 6, 1, speed) || !Read(border + 7, 1, steps)) {
            return false;
        }
        line.push_back(
            { "InspectBorder", { N(border + 1), N(pattern), N(thickness), N(style), N(speed), N(steps) } });
    }
    if (flags & 0x08) {
        line.push_back(
            { flags & 0x10 ? "InspectBackgroundKind3" : "InspectBackground", { N(background + 1) } });
    }
    Line(std::move(line));
    for (uint32_t a = 0; a < areas; ++a) {
        uint32_t slot = 0;
        bool framed = false;
        // Each area slot is followed separately, so two programs pointing at the same area list it
        // twice.
        if (!Read(position + 2 + 4 * a, 4, slot) || !Area(static_cast<int>(a) + 1, slot + 1, framed)) {
            return false;
        }
    }
    return true;
}

bool ScreenDataInspector::Area(int index, uint32_t position, bool& framed)
{
    uint32_t type = 0, width = 0, height = 0, x = 0, y = 0, items = 0, frame = 0;
    // Fixed area record layout: type, width, height, x and y, item count, and frame byte. The item
    // slot table starts at offset 13.
    if (!Read(position, 1, type) || !Read(position + 1, 2, width) || !Read(position + 3, 2, height)
        || !Read(position + 5, 2, x) || !Read(position + 7, 2, y) || !Read(position + 9, 1, items)
        || !Read(position + 10, 1, frame)) {
        return false;
    }
    framed = frame != 0;
    Line({ { "InspectArea",
        { N(index), N(type), N(width), N(height), N(x), N(y), N(items),
            QStringLiteral("%1").arg(frame, 2, 16, QChar(u'0')) } } });
    for (uint32_t i = 0; i < items; ++i) {
        uint32_t slot = 0;
        if (!Read(position + 13 + 4 * i, 4, slot) || !ItemHeader(static_cast<int>(i) + 1, slot + 1)) {
            return false;
        }
    }
    return true;
}

bool ScreenDataInspector::ItemHeader(int index, uint32_t position)
{
    // Because records are followed by position only, a file whose slots loop back could otherwise
    // grow the listing without end. The item level is where such repetition multiplies.
    if (lines_.size() >= kMaxLines) {
        return Fail(MessageOf(keys::kScreenDataRecordsRepeat, { N(kMaxLines) }));
    }
    uint32_t effect = 0, speed = 0, hold = 0, width = 0, count = 0, data = 0;
    if (!Read(position, 1, effect) || !Read(position + 1, 1, speed) || !Read(position + 2, 1, hold)
        || !Read(position + 5, 2, width) || !Read(position + 7, 2, count) || !Read(position + 9, 4, data)) {
        return false;
    }
    Line({ { "InspectItem", { N(index), N(effect), N(speed), N(hold), N(width), N(count), N(data + 1) } } });
    return true;
}

void ScreenDataInspector::Archive(uint32_t start)
{
    int zoom = 1;
    const auto section = ArchiveReader::FindSection(file_, &zoom, nullptr);
    if (!section) {
        Line({ { "InspectNoArchive" } });
        return;
    }
    Line({ { "InspectArchive", { N(start), N(section->size()), N(zoom) } } });
}

void ScreenDataInspector::Trailer()
{
    // n is the first trailer byte. The file is at least 55 bytes long, so n is at least 39 and
    // every read below stays inside.
    const auto n = static_cast<uint32_t>(file_.size()) - kTrailerSize;
    uint32_t length = 0, lengthAgain = 0, s1 = 0, s2 = 0, low = 0, end = 0;
    Read(0, 3, length);
    Read(19, 3, lengthAgain);
    Read(n - 1, 1, end);
    Read(n, 4, s1);
    Read(n + 11, 1, low);
    Read(n + 12, 4, s2);
    uint32_t sum = 0;
    // The first checksum adds bytes 3 up to n - 1. It skips the 3-byte length field at the start
    // and stops at the 0x04 end byte's successor.
    for (uint32_t i = 3; i < n; ++i) {
        sum += static_cast<uint8_t>(file_[i]);
    }
    // The second sum continues over the first 11 trailer bytes, which include s1 and the time. If
    // sum is 0x1F0 and those bytes add 0x20, second is 0x210, low must be 0x10, and s2 must be
    // 0x220.
    uint32_t second = sum;
    for (uint32_t i = n; i < n + 11; ++i) {
        second += static_cast<uint8_t>(file_[i]);
    }
    // Both length fields count the bytes before the trailer, n, plus one. The byte just before the
    // trailer must be 0x04.
    const bool lengths = length == n + 1 && lengthAgain == n + 1 && end == 0x04;
    const bool sums = s1 == sum && low == (second & 0xFF) && s2 == second + (second & 0xFF);
    uint32_t month = 0, day = 0, hour = 0, minute = 0, second2 = 0;
    Read(n + 4, 1, month);
    Read(n + 5, 1, day);
    Read(n + 6, 1, hour);
    Read(n + 7, 1, minute);
    Read(n + 8, 1, second2);
    // Only month, day and time are stored; the trailer holds no year.
    Line({ { "InspectCompiled", { Two(month), Two(day), Two(hour), Two(minute), Two(second2) } } });
    Line({ { lengths ? "InspectLengthsConsistent" : "InspectLengthsInconsistent" },
        { sums ? "InspectChecksumsConsistent" : "InspectChecksumsInconsistent" } });
    consistent_ = lengths && sums;
}

} // namespace kavet
