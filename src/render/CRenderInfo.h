#pragma once

#include "model/CInfo.h"
#include "model/MessageSink.h"
#include "render/Color.h"
#include "render/PackBitmap.h"
#include "render/Surface.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kavet {

class CScreenInfo;

// The rendering half of an item: its two bitmaps and the operations every
// item kind shares. Item kinds derive from it and draw their content into
// `contentBitmap`; the screen they pack for is their area's screen (or the
// one set with SetScreen, for items built outside an area such as a
// program background).
class CRenderInfo : public CInfo {
public:
    CSurface contentBitmap; // all pages, side by side or stacked
    CSurface frameBitmap; // one area-sized frame

    // The size of the drawn content.
    Size ContentSize() const override { return contentBitmap.GetSize(); }
    // The message (section "Prompt") the last Draw raised for the user, if
    // any: content too large for a bitmap, a target moved. Whoever draws or
    // compiles the item shows it.
    virtual std::optional<Message> DrawMessage() const { return std::nullopt; }

    const CScreenInfo* Screen() const;
    void SetScreen(const CScreenInfo* screen) { screen_ = screen; }

    // LEDs a pixel drives on each side on the item's screen (1 without one).
    int PixelScale() const;

    // How this item's bitmaps pack on its screen.
    PackFormat Format() const;
    // Packs `bitmap` for the item's screen into `out`; 0 without a screen.
    int PackBitmap(const CSurface& bitmap, std::vector<uint8_t>& out, int allPlanes) const;
    // Packs a part of the payload smaller than the area (a glyph, a title
    // image, a hand image) as one whole page and appends it to `out`:
    // grey-level screens, which pack area-high pages, would drop it.
    void AppendPart(const CSurface& part, std::vector<uint8_t>& out, int allPlanes) const;
    // The bytes AppendPart adds for a part of `size`, without drawing or
    // packing it: none when no surface of that size can be made.
    size_t PartSize(Size size, int allPlanes) const;
    // The colour model of the item's screen.
    Rgb ColorFromIndex(int index) const;
    // Colours for the characters of one drawing (index 7, `randomColors`).
    CharacterColors MakeCharacterColors() const;

    // The controller data of a bitmap item (subtitle, text, picture, table):
    // the frames of a frame-drawn effect or the packed content, drawing the
    // item first when it was not drawn yet (the compiler draws every item
    // before). Nothing for an effect no controller plays.
    int GenerateData(std::vector<uint8_t>& out) override;
    // Applies `verticalStretch`, then `verticalOffset`, to `contentBitmap`.
    void AdjustVertically();

    // Makes `frameBitmap` the size of the item's area (black); false when
    // the area is empty or too large.
    bool MakeFrameBitmap();
    // Frames of a frame-drawn `effect` from `contentBitmap`, each packed
    // and appended to `out`; returns the byte count, 0 when there is
    // nothing to draw or no screen.
    int GenerateEffectFrames(std::vector<uint8_t>& out);
    // Frame count of the item's effect on its area.
    int EffectFrameCount() const;
    // Estimated payload of subtitle, text, picture and table items: all
    // frames for frame-drawn effects, else the packed content.
    int EstimateContentDataSize() const;

private:
    const CScreenInfo* screen_ = nullptr;
};

// The message the last Draw of `item` raised, if it is a drawn item.
std::optional<Message> DrawMessageOf(const CInfo& item);

} // namespace kavet
