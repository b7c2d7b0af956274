#pragma once

#include "render/CRenderInfo.h"
#include "render/datetime/DateSettings.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

namespace kavet {

class ItemFactory;

// A date and time item (kind 7): the canvas shows the PC's date, weekday
// and time in the item's layout; the controller shows its own clock from
// the payload's positions, patterns and glyph tables.
class CDateInfo final : public CRenderInfo {
public:
    CDateInfo();

    int Draw() override;
    int GenerateData(std::vector<uint8_t>& out) override;
    void ExchangeStyle(bool store) override;
    // The size of the last layout; its width is 0 when no part is shown.
    Size ContentSize() const override { return settings.contentSize; }

    // The moment the canvas shows (the local time now by default).
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    date::DateSettings settings;

private:
    // Draws each text at the top left of a black cell of `cell` size in
    // the glyph colour and appends the packed cells; false when the cell
    // cannot be made.
    bool AppendGlyphs(const QStringList& texts, Size cell, std::vector<uint8_t>& out) const;
    // The canvas frame after a payload: the area-sized top left part of
    // the content, scaled into the visible part of the area.
    void ShowContentInArea();

    std::function<QDateTime()> now_;
};

void RegisterDateItem(ItemFactory& factory);

} // namespace kavet
