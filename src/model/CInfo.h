#pragma once

#include "model/AppPaths.h"
#include "model/EffectCodes.h"
#include "model/FontDescription.h"
#include "model/Geometry.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kavet {

class CAreaInfo;
class MediaCache;

// The abstract content item. This part holds the fields every item shares
// and the three operations each kind implements; the rendering half (the
// bitmaps and drawing) belongs to the item kinds themselves.
class CInfo {
public:
    CInfo() = default;
    virtual ~CInfo() = default;
    CInfo(const CInfo&) = delete;
    CInfo& operator=(const CInfo&) = delete;

    // Renders the item; returns the frame count (0 when nothing to draw).
    virtual int Draw() = 0;
    // Fills the empty `out` with the item's payload; 0 means failure.
    virtual int GenerateData(std::vector<uint8_t>& out) = 0;
    // true: styleFields <- the item's fields; false: fields <- styleFields.
    virtual void ExchangeStyle(bool store) = 0;

    // Estimated payload size for the area and program size displays.
    virtual int EstimateDataSize() { return 0; }
    // Width and height of the drawn content in pixels; 0 x 0 before Draw.
    virtual Size ContentSize() const { return {}; }
    // Frame delay of an animation in milliseconds; 0 for other kinds.
    virtual int FrameDelay() const { return 0; }
    // Called by the project loader after ExchangeStyle(false). Returning
    // false drops the item from its area. A kind whose media file cannot be
    // read keeps the item and sets `unreadableMedia` instead.
    virtual bool AfterLoad() { return true; }

    uint8_t kind = 255;
    int32_t selected = 0;
    Rect itemRect; // (0, 0, area width, area height) in LED pixels
    Rect visibleRect;
    QStringList styleFields;
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    FontDescription font;
    int32_t color = 255;
    int32_t invert = 0;
    QString content;
    uint8_t effect = kDefaultEffect;
    uint8_t speed = 3;
    uint8_t holdTime = 3;
    uint8_t randomColors = 0;
    int32_t verticalStretch = 0;
    int32_t verticalOffset = 0;
    // The media file (as `content` names it) that could not be read when the
    // item was loaded: missing, or not decodable. Empty when none. Such an
    // item keeps its file name, so a save keeps it, but it is not sent.
    QString unreadableMedia;

    // Where the item's media files are found: relative names are taken
    // relative to its home (the environment's paths when the item is made).
    AppPaths paths;
    // The environment's media cache, through which the item reads its media
    // file when it draws (null for an item made without an environment).
    MediaCache* media = nullptr;

    // The area that owns the item (set by CAreaInfo::CreateItem).
    CAreaInfo* area = nullptr;
};

// An item of a kind this build has no renderer for. It keeps its style
// fields exactly as read so that a project round-trips unchanged, draws
// nothing and refuses to produce data.
class CUnknownInfo final : public CInfo {
public:
    int Draw() override { return 0; }
    int GenerateData(std::vector<uint8_t>& out) override
    {
        out.clear();
        return 0;
    }
    void ExchangeStyle(bool) override { }
};

} // namespace kavet
