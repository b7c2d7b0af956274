#pragma once

#include "model/AppPaths.h"
#include "model/ItemFactory.h"
#include "model/MediaCache.h"
#include "model/MessageSink.h"

#include <QString>
#include <cstdint>

namespace kavet {

class CScreenInfo;

// Values the model takes from the scan section of a scan mode.
struct ScanSectionValues {
    int colors = 0;
    int oe = 1;
    int dataPolarity = 0;
    int tableLength = 0; // "len"; 0 = the scan mode has no scan table
};

// Border thickness and repetition length of a border pattern.
struct BorderMetrics {
    int height = 1;
    int patternLength = 16;
};

// What the model needs from the configuration and language files, handed in
// by the caller. The base class answers with the built-in defaults, as if
// neither file were present.
class ModelEnvironment {
public:
    virtual ~ModelEnvironment() = default;

    // Text of a tree name key ("Screen", "Program", "Subtitle", ...); empty
    // when the language has none.
    virtual QString TreeNameText(const QString& key) const;
    // The text a new subtitle starts with.
    virtual QString DefaultSubtitleText() const;
    virtual ScanSectionValues ScanSection(int scanMode) const;
    virtual uint32_t DefaultBaudRate() const;
    // The zoom factor of the editing canvas remembered from the last run,
    // 1 to 6 (1 when none is remembered).
    virtual int RememberedZoom() const;
    // Height and repetition length of border pattern `border` on `screen`.
    virtual BorderMetrics BorderPattern(const CScreenInfo& screen, int border) const;
    // The text of `message` in the configured language, its arguments
    // filled; the built-in English text when the language has none.
    virtual QString MessageText(const Message& message) const;

    // Where the program's files are: the default project, the media
    // folder, the base of relative media paths. The working folder until
    // set; items take them when they are made.
    const AppPaths& Paths() const { return paths_; }
    void SetPaths(const AppPaths& paths) { paths_ = paths; }

    // The item kinds this environment makes; with none registered every
    // item is kept as read (CUnknownInfo).
    ItemFactory& Items() { return items_; }
    const ItemFactory& Items() const { return items_; }

    // The media files compiles of this environment's projects read, kept
    // while they are unchanged on disk; shared by every tree made with it.
    MediaCache& Media() const { return media_; }

private:
    AppPaths paths_;
    ItemFactory items_;
    mutable MediaCache media_;
};

// Tree name keys by node kind 0 to 10 ("Screen", "Program", "Subtitle", ...).
QString TreeNameKey(int kind);

} // namespace kavet
