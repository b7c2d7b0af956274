#pragma once

// Internal to the render core: division and remainder by a divisor fixed
// for a whole loop, by multiplication instead of a division per value. The
// results equal the / and % operators for every 32-bit value.

#include <cstdint>

namespace kavet {

class Divider {
public:
    // `divisor` must be at least 1.
    explicit Divider(uint32_t divisor)
        : divisor_(divisor)
        , inverse_(divisor > 1 ? UINT64_MAX / divisor + 1 : 0)
    {
    }
    uint32_t Quotient(uint32_t value) const
    {
        if (divisor_ == 1) {
            return value;
        }
        return static_cast<uint32_t>((static_cast<unsigned __int128>(inverse_) * value) >> 64);
    }
    uint32_t Remainder(uint32_t value) const
    {
        if (divisor_ == 1) {
            return 0;
        }
        return static_cast<uint32_t>((static_cast<unsigned __int128>(inverse_ * value) * divisor_) >> 64);
    }

private:
    uint32_t divisor_;
    uint64_t inverse_;
};

} // namespace kavet
