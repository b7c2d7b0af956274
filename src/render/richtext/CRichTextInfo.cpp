/*
 * Draws a rich text item from its document, which is held in holder_. Its settings live in a
 * six-entry style list. Draw reads the file and then calls Render. Render sizes the content, makes
 * the bitmaps, draws the pages, and puts the first area into frameBitmap. The editors call Render
 * alone after changing the document. tooLong_ is set while bitmaps are made and read by
 * DrawMessage. ExchangeStyle moves the fields between the list and the item's members.
 */
#include "render/richtext/CRichTextInfo.h"

#include "model/AppPaths.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/LeadingInt.h"
#include "render/EffectCatalogue.h"
#include "render/richtext/RichTextEditing.h"
#include "render/richtext/RichTextPaging.h"

#include <QFileInfo>

namespace kavet {

CRichTextInfo::CRichTextInfo()
{
    kind = kKindRichText;
    // All six fields exist from the start, so the index accessors have entries to read and write.
    styleFields = QStringList(kStyleFields, QString());
}

QString CRichTextInfo::StyleField(int index) const
{
    return index < styleFields.size() ? styleFields[index] : QString();
}

void CRichTextInfo::SetStyleField(int index, const QString& value)
{
    // The list is padded to six entries before writing, so the index must be below kStyleFields.
    while (styleFields.size() < kStyleFields) {
        styleFields.append(QString());
    }
    styleFields[index] = value;
}

QString CRichTextInfo::LineMode() const
{
    return StyleField(kLineModeField);
}

void CRichTextInfo::SetLineMode(const QString& mode)
{
    SetStyleField(kLineModeField, mode);
}

int CRichTextInfo::VerticalAlign() const
{
    return ParseLeadingInt(StyleField(kAlignField));
}

void CRichTextInfo::SetVerticalAlign(int align)
{
    SetStyleField(kAlignField, QString::number(align));
}

std::optional<Message> CRichTextInfo::DrawMessage() const
{
    // Only an oversized content gives a message, and that message carries just its key.
    if (!tooLong_) {
        return std::nullopt;
    }
    Message message;
    message.key = QString::fromLatin1(kTooLongKey);
    return message;
}

void CRichTextInfo::ReleaseBitmaps()
{
    contentBitmap = CSurface();
    frameBitmap = CSurface();
}

int CRichTextInfo::Fail()
{
    ReleaseBitmaps();
    frameCount = -1;
    return frameCount;
}

int CRichTextInfo::Draw()
{
    // Cleared first, so an earlier oversize message does not outlive a redraw.
    tooLong_ = false;
    if (content.isEmpty() || !LoadDocument()) {
        // Nothing of an earlier drawing may be sent for a file that is gone.
        ReleaseBitmaps();
        frameCount = 0;
        return 0;
    }
    return Render();
}

bool CRichTextInfo::LoadDocument()
{
    const QString path = paths.Resolve(content);
    // Without the environment's media cache, only a regular file is opened
    // (a pipe could block); the cache checks that itself.
    if (media == nullptr && !QFileInfo(path).isFile()) {
        return false;
    }
    return holder_.Load(path, nullptr, media);
}

bool CRichTextInfo::AfterLoad()
{
    // Earlier marks are cleared first. The item is kept even when its file cannot be read.
    unreadableMedia.clear();
    if (!content.isEmpty() && !LoadDocument()) {
        unreadableMedia = content;
    }
    return true;
}

bool CRichTextInfo::MakeBitmaps()
{
    // The product is formed in 64 bits. A 65536x4096 content is 2^28 pixels, over the 2^27 limit,
    // so it is refused as too long.
    const int64_t pixels = int64_t { contentSize.width } * contentSize.height;
    if (contentSize.width > CSurface::kMaxSide || contentSize.height > CSurface::kMaxSide
        || pixels > kMaxContentPixels) {
        tooLong_ = true;
        return false;
    }
    // The frame bitmap is made only once the content bitmap exists.
    return contentBitmap.Create(contentSize.width, contentSize.height) && MakeFrameBitmap();
}

int CRichTextInfo::Render()
{
    // Reset here too, because the editors call Render without Draw.
    tooLong_ = false;
    const QString mode = LineMode();
    const bool multiLine = mode == QLatin1String(kMultiLine);
    RichTextPaging::Frame frame;
    frame.area = { itemRect.Width(), itemRect.Height() };
    // An empty visible rectangle means the whole area is used.
    frame.visible
        = visibleRect.Width() > 0 ? visibleRect : Rect { 0, 0, frame.area.width, frame.area.height };
    frame.effect = effect;
    frame.singleLine = !multiLine;
    if (mode == QLatin1String(kSingleLine)) {
        // A single line has no breaks, whoever wrote the file.
        RichTextEditing::RemoveLineBreaks(holder_.Document());
    }
    // The size is recomputed only for the two known modes. Any other mode keeps the contentSize
    // left by the last layout.
    if (multiLine || mode == QLatin1String(kSingleLine)) {
        contentSize = RichTextPaging::ContentSize(holder_, frame);
    }
    if (!MakeBitmaps()) {
        return Fail();
    }
    // An empty document keeps its fresh bitmaps but reports no frames.
    if (holder_.TextLength() == 0) {
        frameCount = 0;
        return 0;
    }
    const int pages = RichTextPaging::DrawPages(holder_, frame, VerticalAlign(), contentBitmap, frameBitmap);
    if (pages < 0) {
        return Fail();
    }
    AdjustVertically();
    // The frame bitmap shows the first area of the content.
    frameBitmap.Copy(contentBitmap, { 0, 0, frame.area.width, frame.area.height }, QPoint(0, 0));
    if (multiLine) {
        currentFrame = 0;
    }
    // A drawing that reports no pages still counts as one frame.
    frameCount = pages == 0 ? 1 : pages;
    if (onDrawn) {
        onDrawn(*this);
    }
    return frameCount;
}

void CRichTextInfo::ExchangeStyle(bool store)
{
    if (store) {
        // Only fields 0, 3, 4 and 5 are written here; the line mode and alignment setters already
        // keep fields 1 and 2 in the list.
        SetStyleField(0, content);
        SetStyleField(3, QString::number(effect));
        SetStyleField(4, QString::number(speed));
        SetStyleField(5, QString::number(holdTime));
        return;
    }
    // A list of any other length leaves every member unchanged.
    if (styleFields.size() != kStyleFields) {
        return;
    }
    content = styleFields[0];
    // The parsed numbers pass through the in-range helpers before they are used.
    effect = EffectInRange(ParseLeadingInt(styleFields[3]));
    speed = SpeedInRange(ParseLeadingInt(styleFields[4]));
    holdTime = HoldTimeInRange(ParseLeadingInt(styleFields[5]));
    // Loading a style resets the vertical stretch and offset to zero.
    verticalStretch = 0;
    verticalOffset = 0;
}

void RegisterRichTextItem(ItemFactory& factory)
{
    // Each item is made new; the environment is not used.
    factory.Register(
        kKindRichText, [](const ModelEnvironment&) { return std::make_unique<CRichTextInfo>(); });
}

} // namespace kavet
