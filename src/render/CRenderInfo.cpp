/*
 * Ties an item's two bitmaps to the screen they are packed for and turns them into controller
 * bytes. Screen picks the screen, and Format reads it to build the PackFormat that every packing
 * method here uses. GenerateData draws the content if it has not been drawn yet. It then sends
 * frame-drawn effects through GenerateEffectFrames and an EffectRenderer, and packs any other
 * effect's content as it stands. Without a screen, the packing methods give no bytes.
 */
#include "render/CRenderInfo.h"

#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "render/EffectCatalogue.h"
#include "render/EffectRenderer.h"
#include "render/VerticalAdjust.h"

namespace kavet {

// A screen set with SetScreen takes precedence over the area's screen; with neither, the result is
// null and the callers below treat it as "nothing to pack".
const CScreenInfo* CRenderInfo::Screen() const
{
    if (screen_ != nullptr) {
        return screen_;
    }
    return area != nullptr ? area->Screen() : nullptr;
}

int CRenderInfo::PixelScale() const
{
    const CScreenInfo* screen = Screen();
    return screen ? screen->PixelScale() : 1;
}

// Without a screen, the colour count and scan mode keep PackFormat's defaults; the item's own
// kind, effect and inversion are set in either case.
PackFormat CRenderInfo::Format() const
{
    PackFormat format;
    if (const CScreenInfo* screen = Screen()) {
        format.colors = screen->Colors;
        format.scanMode = screen->ScanMode;
    }
    format.kind = kind;
    format.effect = effect;
    format.invert = invert != 0;
    // The item's height is the page height, so content stacked several areas high packs as several
    // pages.
    format.pageHeight = itemRect.Height();
    return format;
}

int CRenderInfo::PackBitmap(const CSurface& bitmap, std::vector<uint8_t>& out, int allPlanes) const
{
    if (Screen() == nullptr) {
        out.clear();
        return 0;
    }
    return kavet::PackBitmap(bitmap, Format(), out, allPlanes);
}

void CRenderInfo::AppendPart(const CSurface& part, std::vector<uint8_t>& out, int allPlanes) const
{
    if (Screen() == nullptr) {
        return;
    }
    PackFormat format = Format();
    // Page height 0 packs the part as one page of its own height rather than cutting it into
    // area-high pages.
    format.pageHeight = 0;
    std::vector<uint8_t> packed;
    kavet::PackBitmap(part, format, packed, allPlanes);
    // Appends rather than replacing, so parts build up one after another in `out`.
    out.insert(out.end(), packed.begin(), packed.end());
}

size_t CRenderInfo::PartSize(Size size, int allPlanes) const
{
    // Checked before packing so that a size no surface can take costs nothing and is counted as 0
    // bytes.
    if (Screen() == nullptr || !CSurface::Fits(size.width, size.height)) {
        return 0;
    }
    PackFormat format = Format();
    format.pageHeight = 0;
    return PackedSize(size.width, size.height, format, allPlanes);
}

Rgb CRenderInfo::ColorFromIndex(int index) const
{
    const CScreenInfo* screen = Screen();
    // With no screen, the default model (scan mode 1, no red/green swap) applies.
    return kavet::ColorFromIndex(index, screen ? ColorModel::Of(*screen) : ColorModel {});
}

CharacterColors CRenderInfo::MakeCharacterColors() const
{
    const CScreenInfo* screen = Screen();
    return CharacterColors(color, randomColors != 0, screen ? ColorModel::Of(*screen) : ColorModel {});
}

bool CRenderInfo::MakeFrameBitmap()
{
    return frameBitmap.Create(itemRect.Width(), itemRect.Height());
}

int CRenderInfo::GenerateData(std::vector<uint8_t>& out)
{
    out.clear();
    if (!IsValidEffect(effect)) {
        // The effect is checked before Draw so that an unplayable effect is never drawn.
        return 0; // no controller plays it, and no frames can be drawn for it
    }
    if (contentBitmap.IsNull()) {
        Draw();
    }
    // Draw can leave the bitmap null, for example for content too large for a bitmap; nothing is
    // packed then.
    if (contentBitmap.IsNull()) {
        return 0;
    }
    if (IsFrameEffect(effect)) {
        return GenerateEffectFrames(out);
    }
    return PackBitmap(contentBitmap, out, 1);
}

void CRenderInfo::AdjustVertically()
{
    // Stretching comes before the offset, so the offset moves the stretched content.
    StretchVertically(contentBitmap, verticalStretch);
    OffsetVertically(contentBitmap, verticalOffset);
}

int CRenderInfo::GenerateEffectFrames(std::vector<uint8_t>& out)
{
    out.clear();
    if (Screen() == nullptr || contentBitmap.IsNull() || !IsFrameEffect(effect)) {
        return 0;
    }
    // A frame bitmap that is already area-sized is reused; any other size is rebuilt, and a failed
    // rebuild gives 0 bytes.
    if (frameBitmap.GetSize() != Size { itemRect.Width(), itemRect.Height() } && !MakeFrameBitmap()) {
        return 0;
    }
    return kavet::GenerateEffectFrames(contentBitmap, frameBitmap, effect, color, Format(), out);
}

int CRenderInfo::EffectFrameCount() const
{
    return kavet::EffectFrameCount(effect, { itemRect.Width(), itemRect.Height() }, contentBitmap.GetSize());
}

int CRenderInfo::EstimateContentDataSize() const
{
    const CScreenInfo* screen = Screen();
    // One plane per screen colour plus one, at one bit per pixel: for example, 1 colour on a 64x32
    // area with 22 frames is 2 * 22 * 256 = 11264 bytes.
    const int64_t planes = (screen ? screen->Colors : 0) + 1;
    if (effect >= kFirstFrameEffect) {
        const int64_t frame = static_cast<int64_t>(itemRect.Width()) * itemRect.Height() / 8;
        return static_cast<int>(planes * EffectFrameCount() * frame);
    }
    return static_cast<int>(planes * contentBitmap.Width() * contentBitmap.Height() / 8);
}

std::optional<Message> DrawMessageOf(const CInfo& item)
{
    // Items that are not CRenderInfo objects give no message.
    const auto* drawn = dynamic_cast<const CRenderInfo*>(&item);
    return drawn ? drawn->DrawMessage() : std::nullopt;
}

} // namespace kavet
