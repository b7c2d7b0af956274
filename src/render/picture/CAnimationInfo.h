#pragma once

#include "render/CRenderInfo.h"

#include <QString>
#include <vector>

namespace kavet {

// An animation item (kind 8): a multi-frame GIF file played frame by
// frame, each frame scaled to the area.
class CAnimationInfo final : public CRenderInfo {
public:
    // An animation's style list: frameDelay, content, invert; loaded only
    // when it has exactly this many entries.
    static constexpr int kStyleFields = 3;
    static constexpr int kMaxFrameDelay = 255;
    // The files the editor offers to open.
    static constexpr const char* kFileFilter = "GIF Files (*.gif)";

    CAnimationInfo();

    int32_t frameDelay = 50; // hold time of each frame, 0 to 255
    Size frameSize; // area size the bitmaps were made for

    // Renders frame 0 and returns frameCount; 0 when the file is missing
    // or no frames are loaded.
    int Draw() override;
    // Every frame rendered and packed, in order; 0 when there is none.
    int GenerateData(std::vector<uint8_t>& out) override;
    void ExchangeStyle(bool store) override;
    // All frames, each packed at the area's size.
    int EstimateDataSize() override;
    int FrameDelay() const override { return frameDelay; }
    // After a project load: the animation file is decoded (the item stays,
    // empty, when it cannot be).
    bool AfterLoad() override;

    // Decodes the animation at `path` (relative paths are taken from the
    // program's directory) and counts its frames into frameCount. A file
    // of fewer than 2 frames is rejected: `content` becomes empty and the
    // frames are released. Both bitmaps are cleared black over the area
    // first. False with `error` when the file is refused.
    bool LoadAnimation(const QString& path, QString* error = nullptr);

    // The editor's choice of a file: decodes it, copies it into the
    // "Project" folder, deletes the previous media file unless it is the
    // one chosen, and draws. False with `error` when it is refused.
    bool ChooseAnimation(const QString& chosen, QString* error = nullptr);

    // Renders frame `index` into contentBitmap and frameBitmap; indices
    // outside the frames do nothing.
    void RenderFrame(int index);

    int LoadedFrames() const { return static_cast<int>(frames_.size()); }

private:
    bool MakeBitmaps();
    bool Accept(std::vector<CSurface>& frames, QString* error);

    std::vector<CSurface> frames_; // the decoded frames, each the whole canvas
};

} // namespace kavet
