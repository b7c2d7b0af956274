#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kavet {

// The offset slots of st.bin: four bytes reserved now and filled, once the
// thing they point at is written, with its position minus 1. One
// first-in first-out queue per kind of slot, so things are written in the
// order their slots were reserved.
class SlotQueues {
public:
    enum Kind { kProgram, kBorder, kArea, kItemHeader, kItemData, kBackground, kKinds };

    explicit SlotQueues(std::vector<uint8_t>& out)
        : out_(out)
    {
    }

    void Reserve(Kind kind);
    // Fills the oldest slot of `kind` with `position` - 1 (the current end
    // of the output when no position is given). False when none is queued.
    bool Fill(Kind kind);
    bool FillWith(Kind kind, size_t position);

private:
    std::vector<uint8_t>& out_;
    std::array<std::deque<size_t>, kKinds> queues_;
};

} // namespace kavet
