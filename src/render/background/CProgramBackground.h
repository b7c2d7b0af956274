#pragma once

#include "model/AppPaths.h"
#include "model/CProgramInfo.h"
#include "render/CRenderInfo.h"
#include "render/background/BackgroundPictures.h"

#include <QImage>
#include <QString>
#include <array>
#include <map>
#include <vector>

namespace kavet {

class MessageSink;

// The background of a program, made on the fly from the program's settings
// for one compile step or one opening of the background editor. It renders
// one tile per frame (a grid cell row, an element or the whole screen) and
// turns the frames into the controller's background block. Its CInfo
// operations do nothing; kind 255 and effect 19 make the tiles pack as
// whole planes.
class CProgramBackground : public CRenderInfo {
public:
    enum Kind : uint8_t {
        kNone = 0,
        kClassic = 1,
        kOwnPicture = 2,
        kRandomElements = 3,
        kStillGradient = 4,
        kMovingGradient = 5
    };

    // The frame count is one byte: more frames are cut to this many.
    static constexpr int kMaxFrames = 255;
    // Message (section "Prompt") when a background was cut to 255 frames.
    static constexpr const char* kTooManyFramesKey
        = "TheBackgroundHasMoreThan255FramesOnlyTheFirst255AreSent";
    // Built-in elements 0 to 23: 16 x 16, red on white.
    static constexpr int kBuiltInElements = 24;
    static constexpr int kElementSide = 16;

    // `width` x `height` is the screen in LED pixels; element and picture
    // files are looked up through `paths`.
    CProgramBackground(
        const CProgramInfo& program, const CScreenInfo& screen, int width, int height, const AppPaths& paths);

    int Draw() override { return 0; }
    int GenerateData(std::vector<uint8_t>& out) override
    {
        out.clear();
        return 0;
    }
    void ExchangeStyle(bool) override { }

    // Loads the picture or the elements, derives the geometry and the frame
    // count and renders frame 0. 0 when ready, otherwise the decoder's
    // error (1 + QImageReader::ImageReaderError); ErrorText says why.
    int PrepareBackground();
    // Renders frame i into the tile; nothing when i is not below frameTotal.
    void RenderBackgroundFrame(int i);
    // Dark pixels stay, near-white ones become black and pure reds colour c.
    void RecolorTile(int c);
    // Replaces `out` by the background block for `scanMode` and returns its
    // length. A background cut to 255 frames is reported to `sink`.
    int GenerateBackgroundData(int scanMode, std::vector<uint8_t>& out, MessageSink* sink = nullptr);
    // Paints frame `frame` onto `picture` (black first) as the background
    // editor previews it.
    void PaintPreview(int frame, CSurface& picture);

    const QString& ErrorText() const { return errorText_; }
    // True when the last PrepareBackground cut the frames to 255.
    bool FramesCapped() const { return framesCapped_; }
    const CSurface& Tile() const { return tile_; }
    CSurface& Tile() { return tile_; }

    // Where the files of the elements live, relative to the program's
    // directory ("%d" is the number).
    static QString AnimatedElementPath(int number); // kind 1, number 1 to 24
    static QString BuiltInElementPath(int number); // 0 to 23
    static QString ImportedElementPath(int number); // 24 and above

    // Working copy of the program's settings.
    uint8_t backgroundKind = kNone;
    QString FilePath;
    int32_t bgHorizontalAlign = 0;
    int32_t bgVerticalAlign = 0;
    int32_t elementsPerRow = 0;
    int32_t elementsPerColumn = 0;
    std::array<uint8_t, 7> bgColors { 1, 1, 1, 1, 1, 1, 1 };
    uint8_t bgSpeed = 0;
    uint8_t bgMovement = 1;

    // Geometry and frames.
    int tileWidth = kElementSide;
    int tileHeight = kElementSide;
    int cellsPerTile = 1;
    int cellWidth = 0;
    int elementWidth = 0;
    int elementHeight = 0;
    int pictureFrames = 0;
    int frameTotal = 0;
    int currentColor = 0;

    int GridColumns() const { return gridColumns_; }
    int GridRows() const { return gridRows_; }

private:
    int PreparePicture();
    void PrepareElements();
    void DeriveClassicGeometry(int pictureWidth, int pictureHeight);
    void RenderPictureFrame(int i);
    void RenderElementFrame(int i);
    void StepColor(int i);
    int ColorsInUse() const;
    int NextColorInUse(int after) const;
    const QImage& Element(int number);
    QString Locate(const QString& path) const;

    Size screen_;
    // Cells across and down the screen: the settings, or what the picture
    // decides when they are 0.
    int gridColumns_ = 0;
    int gridRows_ = 0;
    AppPaths paths_;
    QString errorText_;
    bool framesCapped_ = false;
    CSurface tile_;
    PictureFrames picture_;
    std::vector<int> elementNumbers_;
    std::map<int, QImage> elements_;
    FastRandom random_;
};

// The background block of `program` on `screen` (`width` x `height` LED
// pixels) for the compiler: empty when the program has no background.
// Element and picture files are looked up through `paths`.
std::vector<uint8_t> MakeBackgroundData(const CProgramInfo& program, const CScreenInfo& screen, int width,
    int height, const AppPaths& paths, MessageSink* sink = nullptr);

} // namespace kavet
