/*
 * Keeps an area's owned list of items and the geometry the items derive from it. Items are made by
 * the environment's item factory, and each one holds a back pointer to its area while it is in the
 * list. CreateItem and SetRect both call UpdateItemRects. It gives every item the same LED-pixel
 * rectangle and the part of the area left visible by the program border.
 */
#include "model/CAreaInfo.h"

#include "model/BorderGeometry.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"

#include <algorithm>

namespace kavet {

CAreaInfo::CAreaInfo(uint8_t type, CScreenInfo* screen, const ModelEnvironment& env, int zoom)
    : Type(type)
    , screen_(screen)
    , env_(&env)
    , zoom_(zoom < 1 ? 1 : zoom)
{
}

CInfo* CAreaInfo::CreateItem(int kind)
{
    // A full area, or a kind the factory does not create, yields nullptr and leaves the list
    // unchanged.
    if (ItemCount() >= kMaxItems) {
        return nullptr;
    }
    std::unique_ptr<CInfo> item = env_->Items().Create(kind, *env_);
    if (!item) {
        return nullptr;
    }
    // Only the new item stays selected: every other item's flag is cleared.
    for (auto& other : items_) {
        other->selected = 0;
    }
    item->area = this;
    item->selected = 1;
    items_.push_back(std::move(item));
    UpdateItemRects(zoom_);
    return items_.back().get();
}

std::unique_ptr<CInfo> CAreaInfo::TakeItem(CInfo* item)
{
    auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
    if (it == items_.end()) {
        return nullptr;
    }
    std::unique_ptr<CInfo> taken = std::move(*it);
    items_.erase(it);
    // The back pointer is cleared because the caller now owns the item and it no longer belongs to
    // this area.
    taken->area = nullptr;
    return taken;
}

bool CAreaInfo::MoveItem(int index, int delta)
{
    const int to = index + delta;
    if ((delta != -1 && delta != 1) || index < 0 || index >= ItemCount() || to < 0 || to >= ItemCount()) {
        return false;
    }
    std::swap(items_[static_cast<size_t>(index)], items_[static_cast<size_t>(to)]);
    return true;
}

void CAreaInfo::SetRect(const Rect& zoomedRect, int zoom)
{
    rect = zoomedRect;
    UpdateItemRects(zoom);
}

void CAreaInfo::UpdateItemRects(int zoom)
{
    zoom_ = zoom < 1 ? 1 : zoom;
    // Division by zoom_ truncates: a rect 130 units wide at zoom 4 gives items 32 LED pixels wide.
    const Rect ledRect { 0, 0, rect.Width() / zoom_, rect.Height() / zoom_ };
    const Rect onScreen { rect.left / zoom_, rect.top / zoom_, rect.right / zoom_, rect.bottom / zoom_ };
    // Without a screen, the area's own right edge is used as the screen width, so no right strip
    // is cut off.
    const int screenWidth = screen_ ? screen_->Width / zoom_ : onScreen.right;
    const Rect visible = BorderGeometry::VisibleRect(onScreen, screenWidth, borderBand_);
    for (auto& item : items_) {
        item->itemRect = ledRect;
        item->visibleRect = visible;
    }
}

int CAreaInfo::EstimateAreaDataSize() const
{
    if (items_.empty()) {
        return 0;
    }
    // Adds 13 once for the area and 17 for each item to the items' own estimates. Two items
    // estimating 100 each give 13 + 34 + 200 = 247.
    int total = 13 + 17 * ItemCount();
    for (const auto& item : items_) {
        total += item->EstimateDataSize();
    }
    return total;
}

QStringList CAreaInfo::MediaFiles() const
{
    QStringList files;
    // Kinds without media files give an empty list, and items with empty content are skipped.
    if (!HasMediaFile(Type)) {
        return files;
    }
    for (const auto& item : items_) {
        if (!item->content.isEmpty()) {
            files << item->content;
        }
    }
    return files;
}

} // namespace kavet
