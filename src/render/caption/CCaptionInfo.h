#pragma once

#include "model/MessageSink.h"
#include "render/CRenderInfo.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace kavet {

class ItemFactory;

// A subtitle (kind 2): one line of text in one font and colour that the
// controller shows page by page, moving, or as frames drawn here.
class CCaptionInfo : public CRenderInfo {
public:
    // Message (section "Prompt") when the content is too large for a bitmap.
    static constexpr const char* kTooLongKey
        = "TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords";
    // The text of a subtitle made without a language text.
    static constexpr const char* kDefaultText = "请输入字幕";
    // Fields 0 to 12 load from this many style fields; randomColors only
    // from exactly one more.
    static constexpr int kStyleFields = 13;
    static constexpr int kStyleFieldsWithRandom = 14;
    // Loaded font heights and spacings are kept within these bounds, far
    // beyond what the editor offers (5 to 300, 0 to 19).
    static constexpr int kMaxFontHeight = FontDescription::kMaxHeight;
    static constexpr int kMaxCharSpacing = 1000;

    CCaptionInfo();

    Size contentSize; // size of contentBitmap from the last layout (kept when too large)
    int32_t charSpacing = 0; // extra pixels after every character

    // Lays the text out, draws it into contentBitmap (the first frame into
    // frameBitmap) and returns frameCount; 0 when there is nothing to draw
    // or the content is too large (DrawMessage then says why).
    int Draw() override;
    void ExchangeStyle(bool store) override;
    int EstimateDataSize() override { return EstimateContentDataSize(); }
    // The size the last layout asked for, also when it was too large to
    // make, so that the compiler can refuse it by name.
    Size ContentSize() const override { return contentSize; }

    // The message the last Draw asks the editor to show, if any.
    std::optional<Message> DrawMessage() const override;
    // The text editor's rule: trailing white space removed, then every
    // "\r" and "\n" deleted.
    static QString SingleLineText(const QString& typed);
    // The pages of the last Draw.
    const QStringList& Pages() const { return pages_; }
    // The part of the area the content is drawn into: visibleRect, or the
    // whole area when no border narrows it.
    Rect DrawingRect() const;

    // Called at the end of every Draw (the property pane refreshes the
    // area editor).
    std::function<void(CCaptionInfo&)> onDrawn;

private:
    bool MakeBitmaps(Size size);
    void DrawPages(const Rect& visible, CharacterColors& colors);
    void DrawPaged(const Rect& visible, CharacterColors& colors);
    void PrepareContexts(Rgb textColor);
    Size Measure(const QString& text) const;

    QStringList pages_;
    bool tooLong_ = false;
    CSurface measurer_; // font and spacing only, for measuring
};

// Registers subtitles (kind 2) with `factory`.
void RegisterCaptionItem(ItemFactory& factory);

} // namespace kavet
