#pragma once

#include "model/CInfo.h"
#include "model/Geometry.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace kavet {

class CScreenInfo;
class ModelEnvironment;

// A rectangular window of a program holding items of one kind. `Rect` is in
// LED pixels times the zoom factor, relative to the screen.
class CAreaInfo {
public:
    static constexpr int kMaxItems = 255;

    CAreaInfo(uint8_t type, CScreenInfo* screen, const ModelEnvironment& env, int zoom = 1);

    uint8_t Type;
    Rect rect;
    QString Name;
    int32_t Border = 0;
    uint8_t Color = 0;
    uint8_t MoveWay = 1;

    const std::vector<std::unique_ptr<CInfo>>& Items() const { return items_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    CInfo* Item(int index) const { return items_.at(index).get(); }
    CScreenInfo* Screen() const { return screen_; }
    const ModelEnvironment& Environment() const { return *env_; }

    // Creates an item of `kind`, appends it, makes it the selected item and
    // returns it; nullptr for a kind outside 2 to 10 or a full area.
    CInfo* CreateItem(int kind);
    // Takes an item out of the list and returns it (its owner now).
    std::unique_ptr<CInfo> TakeItem(CInfo* item);
    void RemoveItem(CInfo* item) { TakeItem(item); }
    // Moves item `index` one place towards the front (`delta` -1) or the
    // back (+1) of the play order. False when it has no neighbour there.
    bool MoveItem(int index, int delta);

    // Sets the rectangle (zoomed units) and recomputes every itemRect and
    // visibleRect.
    void SetRect(const Rect& zoomedRect, int zoom);
    void UpdateItemRects(int zoom);
    // Thickness in LED pixels of the program border the area lies under
    // (0: none); it hides the area's columns under the left and right strips.
    void SetBorderBand(int height) { borderBand_ = height; }
    int BorderBand() const { return borderBand_; }

    // 0 without items; else 13 + 17 per item + the items' estimates.
    int EstimateAreaDataSize() const;

    // Paths of the media files the area's items own (text, picture, table).
    QStringList MediaFiles() const;

private:
    std::vector<std::unique_ptr<CInfo>> items_;
    CScreenInfo* screen_;
    const ModelEnvironment* env_;
    int zoom_;
    int borderBand_ = 0;
};

} // namespace kavet
