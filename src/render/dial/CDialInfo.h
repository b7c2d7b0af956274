#pragma once

#include "render/CRenderInfo.h"
#include "render/datetime/PayloadBytes.h"
#include "render/dial/DialGeometry.h"
#include "render/dial/DialSettings.h"

#include <QDate>
#include <functional>

namespace kavet {

class ItemFactory;

namespace dial {
class DialPainter;
struct TextPlaces;
struct DialTexts;
} // namespace dial

// An analog clock (kind 6). The canvas shows the dial at the current time;
// the controller moves the hands itself from the payload's face image, its
// 120 hand images and second hand table, and writes the date and weekday
// from the payload's glyph tables.
class CDialInfo final : public CRenderInfo {
public:
    CDialInfo();

    int Draw() override;
    int GenerateData(std::vector<uint8_t>& out) override;
    void ExchangeStyle(bool store) override;
    int EstimateDataSize() override;

    // Seconds since 1970 now (the clock by default).
    void SetClock(std::function<int64_t()> now) { now_ = std::move(now); }

    // Draws the dial showing `hour`:`minute`:`second` on `day`; 0 when the
    // area is empty or too large.
    int DrawAt(int hour, int minute, int second, const QDate& day);

    dial::DialSettings settings;

private:
    // Makes both bitmaps the size of the area; false when it cannot.
    bool PrepareBitmaps();
    dial::DialGeometry Geometry();
    // Lays the text units out for `day` and keeps the date and weekday places.
    dial::TextPlaces PlaceTexts(const dial::DialTexts& texts);
    void DrawFace(
        const dial::DialPainter& painter, const dial::DialTexts& texts, const dial::TextPlaces& places);
    payload::Bytes HandImage(const dial::DialPainter& painter, int image);
    // Draws each text into a black cell of `cell` and appends it packed.
    void AppendGlyphs(
        const QStringList& texts, const FontDescription& glyphFont, Size cell, payload::Bytes& out) const;
    QDate Today() const;

    std::function<int64_t()> now_;
};

void RegisterDialItem(ItemFactory& factory);

} // namespace kavet
