#pragma once

#include "render/CRenderInfo.h"
#include "render/datetime/PayloadBytes.h"
#include "render/dial/DialGeometry.h"
#include "render/dial/DialSettings.h"

#include <QDate>
#include <functional>
#include <optional>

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
    // The hand shown in hand image `image`.
    static dial::HandPolygon PoseHand(const dial::DialPainter& painter, int image);
    payload::Bytes HandImage(const dial::DialPainter& painter, int image);
    // Texts drawn one per cell of one size into a glyph table.
    struct GlyphTable {
        QStringList texts;
        FontDescription font;
        Size cell;
    };
    struct GlyphTables {
        std::optional<GlyphTable> week; // only when the weekday is shown
        GlyphTable digits;
        GlyphTable units;
    };
    GlyphTables Glyphs() const;
    // Draws each text into a black cell and appends it packed.
    void AppendGlyphs(const GlyphTable& table, payload::Bytes& out) const;
    // The bytes AppendGlyphs adds.
    size_t GlyphsSize(const GlyphTable& table) const;
    QDate Today() const;

    std::function<int64_t()> now_;
};

void RegisterDialItem(ItemFactory& factory);

} // namespace kavet
