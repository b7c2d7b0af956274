#pragma once

#include "model/MessageSink.h"
#include "render/CRenderInfo.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace kavet {

class ItemFactory;

// A picture item (kind 4): an image file scaled by its zoom mode and cut
// into area-sized pages that the controller plays with a display effect.
// Table items show their drawn table the same way (they derive from it).
class CImageInfo : public CRenderInfo {
public:
    // Message (section "Prompt") when a chosen file cannot be decoded.
    static constexpr const char* kLoadFailedKey = "FalidToLoadBitmap";
    // Message when the laid-out picture is too large for a bitmap.
    static constexpr const char* kTooLargeKey
        = "TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords";
    // A picture's style list: content, zoomMode, effect, speed, holdTime,
    // invert; loaded only when it has exactly this many entries.
    static constexpr int kStyleFields = 6;
    // The files the editor offers to open.
    static constexpr const char* kFileFilter = "Pictures Files (*.jpg *.bmp *.png *.jpeg *.gif *.tiff)";

    CImageInfo();

    CSurface picture; // the decoded image at its own size
    int32_t zoomMode = 0; // 0 own size, 1 height, 2 width, 3 both to the area

    // Lays the picture out into contentBitmap (the first page into
    // frameBitmap) and returns frameCount; -1 without a picture, 0 when
    // the area is empty or the content too large for a bitmap.
    int Draw() override;
    void ExchangeStyle(bool store) override;
    int EstimateDataSize() override { return EstimateContentDataSize(); }
    // The size the last Draw laid out, also when it was too large to make,
    // so that the compiler can refuse it by name.
    Size ContentSize() const override { return contentSize; }
    // After a project load: the picture file is decoded. A file that is
    // missing or cannot be decoded keeps the item, marked in
    // `unreadableMedia`; false (the item is dropped) only when no file is
    // named at all.
    bool AfterLoad() override;

    // Decodes the file at `path` (relative paths are taken from the
    // program's directory) into `picture`. False with `error`, and the
    // picture unchanged, when it cannot be decoded.
    bool LoadPicture(const QString& path, QString* error = nullptr);
    // Makes `image` the picture (a null image clears it).
    void SetPicture(const QImage& image);

    // The editor's choice of a file: decodes it, copies it into the
    // "Project" folder, deletes the previous media file unless it is the
    // one chosen, and draws. A file that cannot be decoded changes nothing
    // and gives the message to show.
    std::optional<Message> ChoosePicture(const QString& chosen);

    // The message the last Draw asks the editor to show, if any.
    std::optional<Message> DrawMessage() const override;

    Size contentSize; // content size of the last layout

    // Called at the end of every Draw that laid the picture out (the
    // property pane refreshes the area editor).
    std::function<void(CImageInfo&)> onDrawn;

protected:
    // Loads the style fields shared by pictures and tables, in their order.
    void LoadCommonStyle(bool withInvert);

private:
    bool tooLarge_ = false;
};

// Registers pictures (kind 4) and animations (kind 8) with `factory`.
void RegisterPictureItems(ItemFactory& factory);

} // namespace kavet
