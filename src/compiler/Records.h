#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kavet {

class CAreaInfo;
class CInfo;
class CProgramInfo;

// The byte-level pieces of program, area and item records.
namespace Records {

// A number that does not fit the record field it was meant for.
struct FieldOverflow {
    int64_t value = 0;
    uint32_t limit = 0; // the field's largest value

    // "70000 (0-65535)": the value and the field's range, for messages.
    QString Text() const;
};

// Appends numbers to 8- and 16-bit record fields. Every count, size and
// position goes through here: a value that does not fit is never cut to
// the field's width. 0 takes its place and the first such value is kept,
// so the record's writer refuses the whole file instead of sending a
// wrapped number.
class FieldWriter {
public:
    explicit FieldWriter(std::vector<uint8_t>& out)
        : out_(out)
    {
    }

    void Append8(int64_t value) { Append(value, 0xFF); }
    void Append16(int64_t value) { Append(value, 0xFFFF); }
    // The first value that did not fit, if any.
    const std::optional<FieldOverflow>& Overflow() const { return overflow_; }

private:
    void Append(int64_t value, uint32_t limit);

    std::vector<uint8_t>& out_;
    std::optional<FieldOverflow> overflow_;
};

// Weekday mask (Monday in bit 7 ... Sunday in bit 1), start and end dates
// as century, year, month, day, then start and end times: 15 bytes.
void AppendSchedule(std::vector<uint8_t>& out, const CProgramInfo& program);

// Play mode in bits 0-1, 0x04 border, 0x08 background, 0x10 kind-3 background.
uint8_t ProgramFlags(const CProgramInfo& program, bool hasBackground);

// The area type byte of `kind` (its row of KindTraits); 0xFF for no item
uint8_t AreaType(int kind);

// 0 without a frame; else 0x01, the movement bits and (Color + 1) x 0x10.
uint8_t FrameByte(const CAreaInfo& area);

// The header's count field for an item drawn `contentHeight` pixels high in
// an area `areaHeight` high: pages, strip height x k, or effect frames.
uint32_t ItemCount(int effect, int contentHeight, int areaHeight, int k, int effectFrames);

// Offsets inside item data that count from the data's start, by item kind.
std::span<const uint32_t> RelocatedFields(int kind);
// Adds `base` to each 32-bit field at `fields` (relative positions).
void Relocate(std::vector<uint8_t>& data, std::span<const uint32_t> fields, uint32_t base);

} // namespace Records

} // namespace kavet
