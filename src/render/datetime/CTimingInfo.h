#pragma once

#include "render/CRenderInfo.h"
#include "render/datetime/TimingSettings.h"

#include <functional>
#include <optional>

namespace kavet {

class ItemFactory;

// A count-up or count-down item (kind 9): the canvas shows the distance to
// the target; the controller counts itself from the target moment and the
// glyphs of the payload.
class CTimingInfo final : public CRenderInfo {
public:
    CTimingInfo();

    int Draw() override;
    int GenerateData(std::vector<uint8_t>& out) override;
    void ExchangeStyle(bool store) override;

    // Seconds since 1970 now (the clock by default).
    void SetClock(std::function<int64_t()> now) { now_ = std::move(now); }
    // "TimeIntervalOver999" when the last Draw found the target 999 days or
    // more away and moved it to 999 days from now.
    std::optional<Message> DrawMessage() const override;

    timing::TimingSettings settings;

private:
    // Draws `text` at (0, 0) on a black image of its measured size (width
    // rounded up to 8 when the pixel scale is 1) and appends it packed.
    void AppendImage(const QString& text, std::vector<uint8_t>& out) const;

    std::function<int64_t()> now_;
    bool limited_ = false; // the last Draw moved the target
};

void RegisterTimingItem(ItemFactory& factory);

} // namespace kavet
