#pragma once

#include "render/picture/CImageInfo.h"
#include "render/table/CTable.h"

namespace kavet {

class ItemFactory;

// A table item (kind 5): the table of its ".tab" file drawn into an image
// that the item shows as a picture, with the picture's zoom modes, pages
// and effects. Table pixels light above 1 like text, not above 128.
class CTableInfo final : public CImageInfo {
public:
    // A table's style list: content, zoomMode, effect, speed, holdTime;
    // loaded only when it has exactly this many entries.
    static constexpr int kStyleFields = 5;

    CTableInfo();

    void ExchangeStyle(bool store) override;
    // After a project load: the table file is read and drawn; the item
    // always stays. A missing or unreadable file shows a new table and
    // marks the item in `unreadableMedia`, so it is neither sent nor saved
    // over the file.
    bool AfterLoad() override;

    // Draws `table` into the item's picture and lays it out (Draw); returns
    // what Draw returns.
    int RenderTable(const CTable& table);
    // Reads the table file `path` (relative paths are taken from the item's
    // home). False with `failure`, and `table` a new table, when the file is
    // missing or cannot be read.
    bool LoadTableFile(const QString& path, CTable& table, Message* failure = nullptr) const;
    // Writes `table` to the item's file; refused while the item's file could
    // not be read at load, so an unreadable file is never replaced by what
    // the editor made of it.
    bool SaveTableFile(const CTable& table, Message* failure = nullptr) const;
};

// Registers tables (kind 5) with `factory`.
void RegisterTableItem(ItemFactory& factory);

} // namespace kavet
