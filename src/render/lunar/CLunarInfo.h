#pragma once

#include "render/CRenderInfo.h"

#include <QDate>
#include <functional>

namespace kavet {

class ItemFactory;

// A lunar date item (kind 10): the canvas shows today's lunar date; the
// controller composes the date itself from the 13 glyphs of the payload.
class CLunarInfo final : public CRenderInfo {
public:
    CLunarInfo();

    int Draw() override;
    int GenerateData(std::vector<uint8_t>& out) override;
    void ExchangeStyle(bool store) override;
    int EstimateDataSize() override;

    // The day the canvas shows (today by default).
    void SetClock(std::function<QDate()> today) { today_ = std::move(today); }
    // The text the canvas shows for `day`.
    static QString TextFor(const QDate& day);

    Size contentSize;

private:
    // The cell every glyph is drawn in: the size of "年", its width
    // rounded up to a multiple of 8 when the pixel scale is 1.
    Size GlyphCell() const;

    std::function<QDate()> today_ = [] { return QDate::currentDate(); };
};

void RegisterLunarItem(ItemFactory& factory);

} // namespace kavet
