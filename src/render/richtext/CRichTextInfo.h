#pragma once

#include "model/MessageSink.h"
#include "render/CRenderInfo.h"
#include "render/richtext/RichTextLayout.h"

#include <functional>
#include <optional>

namespace kavet {

class ItemFactory;

// A rich text item (kind 3): an RTF document in the "Project" folder, laid
// out either in paragraphs cut into area-sized pages (multi-line) or as one
// running line (single-line), and then sent like a picture.
class CRichTextInfo : public CRenderInfo {
public:
    // Style fields: content, line mode, vertical alignment, effect, speed,
    // hold time. A list of any other length is not loaded.
    static constexpr int kStyleFields = 6;
    static constexpr int kLineModeField = 1;
    static constexpr int kAlignField = 2;
    // Line modes (style field 1), chosen when the item is made.
    static constexpr const char* kMultiLine = "M";
    static constexpr const char* kSingleLine = "S";
    // Message (section "Prompt") when the content is too large for a bitmap.
    static constexpr const char* kTooLongKey
        = "TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords";
    // Content bitmaps beyond this many pixels are refused like oversized ones.
    static constexpr int64_t kMaxContentPixels = int64_t { 1 } << 27;

    CRichTextInfo();

    Size contentSize; // computed by the last content size step

    // Reads the document from `content` afresh and draws it. Returns
    // frameCount: 0 when the file is missing or the document is empty, -1
    // when the bitmaps cannot be made or the alignment is unknown.
    int Draw() override;
    void ExchangeStyle(bool store) override;
    int EstimateDataSize() override { return EstimateContentDataSize(); }
    Size ContentSize() const override { return contentSize; }
    // After a project load: a text file that is missing or cannot be read
    // marks the item in `unreadableMedia`; the item always stays.
    bool AfterLoad() override;

    // Draws the holder's document as it stands (the editors call this after
    // every change, without reading the file).
    int Render();

    // Style field 1 ("M" or "S") and field 2 (0 top, 1 centre, 2 bottom).
    QString LineMode() const;
    void SetLineMode(const QString& mode);
    bool IsSingleLine() const { return LineMode() == QLatin1String(kSingleLine); }
    int VerticalAlign() const;
    void SetVerticalAlign(int align);

    // The document and its layout engine.
    RichTextLayout& Holder() { return holder_; }
    const RichTextLayout& Holder() const { return holder_; }

    // The message the last Draw asks the editor to show, if any.
    std::optional<Message> DrawMessage() const override;

    // Called at the end of every Draw that drew pages (the property pane
    // refreshes the area editor).
    std::function<void(CRichTextInfo&)> onDrawn;

private:
    QString StyleField(int index) const;
    void SetStyleField(int index, const QString& value);
    bool MakeBitmaps();
    void ReleaseBitmaps();
    int Fail();
    // Reads the item's file into its document; false when it cannot.
    bool LoadDocument();

    RichTextLayout holder_;
    bool tooLong_ = false;
};

// Registers rich text items (kind 3) with `factory`.
void RegisterRichTextItem(ItemFactory& factory);

} // namespace kavet
