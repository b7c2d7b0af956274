/*
 * Reserves zeroed four-byte slots in the output and later patches the oldest slot of each kind.
 */
#include "compiler/SlotQueues.h"

#include "model/BigEndian.h"

namespace kavet {

void SlotQueues::Reserve(Kind kind)
{
    queues_[kind].push_back(out_.size());
    BigEndian::Append32(out_, 0);
}

bool SlotQueues::Fill(Kind kind)
{
    return FillWith(kind, out_.size());
}

bool SlotQueues::FillWith(Kind kind, size_t position)
{
    auto& queue = queues_[kind];
    if (queue.empty()) {
        return false;
    }
    // Filling when the output is 40 bytes long writes 39 into the slot's four bytes.
    BigEndian::Put32(out_, queue.front(), static_cast<uint32_t>(position - 1));
    queue.pop_front();
    return true;
}

} // namespace kavet
