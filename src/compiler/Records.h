#pragma once

#include <QDateTime>
#include <cstdint>
#include <vector>

namespace kavet {

class CAreaInfo;
class CInfo;
class CProgramInfo;

// The byte-level pieces of program, area and item records.
namespace Records {

// Weekday mask (Monday in bit 7 ... Sunday in bit 1), start and end dates
// as century, year, month, day, then start and end times: 15 bytes.
void AppendSchedule(std::vector<uint8_t>& out, const CProgramInfo& program);

// Play mode in bits 0-1, 0x04 border, 0x08 background, 0x10 kind-3 background.
uint8_t ProgramFlags(const CProgramInfo& program, bool hasBackground);

// 1 for bitmaps (kinds 2 to 5), 2 dial, 3 date, 4 animation, 5 timing,
// 6 lunar, 0xFF otherwise.
uint8_t AreaType(int kind);

// 0 without a frame; else 0x01, the movement bits and (Color + 1) x 0x10.
uint8_t FrameByte(const CAreaInfo& area);

// The header's count field for an item drawn `contentHeight` pixels high in
// an area `areaHeight` high: pages, strip height x k, or effect frames.
uint32_t ItemCount(int effect, int contentHeight, int areaHeight, int k, int effectFrames);

// Offsets inside item data that count from the data's start, by item kind.
const std::vector<uint32_t>& RelocatedFields(int kind);
// Adds `base` to each 32-bit field at `fields` (relative positions).
void Relocate(std::vector<uint8_t>& data, const std::vector<uint32_t>& fields, uint32_t base);

} // namespace Records

} // namespace kavet
