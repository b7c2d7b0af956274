/*
 * Encodes the small fixed parts of program, area and item records: schedule bytes, flag and type
 * bytes, item counts, range-checked number fields and the relocation of offsets inside generated
 * item data. Each function appends to, or rewrites, a byte vector the caller owns. FieldWriter
 * keeps the first value that did not fit, so the caller can check once per record rather than
 * after every field.
 */
#include "compiler/Records.h"

#include "model/BigEndian.h"
#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/EffectCodes.h"
#include "model/ItemKind.h"

namespace kavet::Records {

namespace {

// An invalid date still writes four bytes, so the schedule keeps its 15-byte length. A valid year
// is split into its first two and last two digits.
void AppendDate(std::vector<uint8_t>& out, const QDateTime& when)
{
    const QDate date = when.date();
    if (!date.isValid()) {
        // A time that cannot be converted: century and year as the platform
        // leaves them (0), month and day 0.
        out.insert(out.end(), { 0, 0, 0, 0 });
        return;
    }
    BigEndian::Append8(out, static_cast<uint32_t>(date.year() / 100));
    BigEndian::Append8(out, static_cast<uint32_t>(date.year() % 100));
    BigEndian::Append8(out, static_cast<uint32_t>(date.month()));
    BigEndian::Append8(out, static_cast<uint32_t>(date.day()));
}

// An invalid moment or time writes 0xFF three times, unlike the zero bytes of an invalid date. A
// valid time takes one byte each for hour, minute and second.
void AppendTime(std::vector<uint8_t>& out, const QDateTime& when)
{
    const QTime time = when.time();
    if (!when.isValid() || !time.isValid()) {
        out.insert(out.end(), { 0xFF, 0xFF, 0xFF });
        return;
    }
    BigEndian::Append8(out, static_cast<uint32_t>(time.hour()));
    BigEndian::Append8(out, static_cast<uint32_t>(time.minute()));
    BigEndian::Append8(out, static_cast<uint32_t>(time.second()));
}

} // namespace

QString FieldOverflow::Text() const
{
    return QStringLiteral("%1 (0-%2)").arg(value).arg(limit);
}

// Writes the field's full width either way, 16 bits when the limit is above 0xFF, so later fields
// keep their offsets after a misfit. Append8(300) finds 300 above 255, keeps {300, 255} when
// nothing was kept before, and writes byte 0. A later Append16(-1) writes two zero bytes and
// leaves the first misfit in place.
void FieldWriter::Append(int64_t value, uint32_t limit)
{
    const bool fits = value >= 0 && value <= static_cast<int64_t>(limit);
    if (!fits && !overflow_) {
        overflow_ = FieldOverflow { value, limit };
    }
    const uint32_t stored = fits ? static_cast<uint32_t>(value) : 0;
    if (limit > 0xFF) {
        BigEndian::Append16(out_, stored);
    } else {
        BigEndian::Append8(out_, stored);
    }
}

void AppendSchedule(std::vector<uint8_t>& out, const CProgramInfo& program)
{
    // Day 0 sets bit 7 and day 6 sets bit 1, and bit 0 stays clear. Days 0 and 6 alone give 0x80 |
    // 0x02 = 0x82.
    uint8_t mask = 0;
    for (int day = 0; day < 7; ++day) {
        if (program.weekdays[day]) {
            mask |= static_cast<uint8_t>(0x80 >> day);
        }
    }
    out.push_back(mask);
    AppendDate(out, program.startDate);
    AppendDate(out, program.endDate);
    AppendTime(out, program.startTime);
    AppendTime(out, program.endTime);
}

// Only the low two bits of Type are kept. The 0x10 bit needs a background as well as kind 3: Type
// 2, shown, with a kind-3 background gives 0x02 | 0x04 | 0x08 | 0x10 = 0x1E.
uint8_t ProgramFlags(const CProgramInfo& program, bool hasBackground)
{
    uint8_t flags = program.Type & 0x03;
    if (program.Show) {
        flags |= 0x04;
    }
    if (hasBackground) {
        flags |= 0x08;
        if (program.backgroundKind == 3) {
            flags |= 0x10;
        }
    }
    return flags;
}

uint8_t AreaType(int kind)
{
    return KindTraits(kind).areaType;
}

// MoveWay 0 to 3 maps to bits 0x00, 0x04, 0x02 or 0x06, and larger values add none. Color 0 to 6
// puts Color + 1 in the high nibble. MoveWay 1 with Color 2 gives 0x01 | 0x04 + 0x30 = 0x35.
uint8_t FrameByte(const CAreaInfo& area)
{
    if (area.Border == 0) {
        return 0;
    }
    static const uint8_t movement[] = { 0x00, 0x04, 0x02, 0x06 };
    uint8_t value = 0x01;
    if (area.MoveWay <= 3) {
        value |= movement[area.MoveWay];
    }
    if (area.Color <= 6) {
        value = static_cast<uint8_t>(value + (area.Color + 1) * 0x10);
    }
    return value;
}

// The checks run in this order. Effects past kLastEffect give 0, frame effects give the frame
// count passed in, and moving effects give the strip height times k. The rest give whole pages, so
// content 100 high in an area 32 high gives 100 / 32 = 3, and a zero or negative area height gives
// 0.
uint32_t ItemCount(int effect, int contentHeight, int areaHeight, int k, int effectFrames)
{
    if (effect > kLastEffect) {
        return 0;
    }
    if (effect >= kFirstFrameEffect) {
        return static_cast<uint32_t>(effectFrames);
    }
    if (IsMovingEffect(effect)) {
        return static_cast<uint32_t>(contentHeight * k);
    }
    return areaHeight > 0 ? static_cast<uint32_t>(contentHeight / areaHeight) : 0;
}

std::span<const uint32_t> RelocatedFields(int kind)
{
    return KindTraits(kind).relocatedFields;
}

// A field whose four bytes would reach past the end of the data is skipped. The others are read
// big-endian, increased by base with 32-bit wrap, and written back in place.
void Relocate(std::vector<uint8_t>& data, std::span<const uint32_t> fields, uint32_t base)
{
    for (uint32_t field : fields) {
        if (field + 4 <= data.size()) {
            BigEndian::Put32(data, field, BigEndian::Read32(data, field) + base);
        }
    }
}

} // namespace kavet::Records
