#include "render/picture/CImageInfo.h"

#include "model/AppPaths.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/LeadingInt.h"
#include "render/EffectCatalogue.h"
#include "render/picture/CAnimationInfo.h"
#include "render/picture/MediaFile.h"
#include "render/picture/PictureDecoder.h"
#include "render/picture/PictureLayout.h"

namespace kavet {

namespace {

Message PromptMessage(const char* key)
{
    Message message;
    message.key = QString::fromLatin1(key);
    return message;
}

} // namespace

CImageInfo::CImageInfo()
{
    kind = kKindPicture;
}

bool CImageInfo::LoadPicture(const QString& path, QString* error)
{
    QImage image;
    if (path.isEmpty()) {
        if (error) {
            *error = QStringLiteral("no picture file");
        }
        return false;
    }
    if (!PictureDecoder::DecodePicture(paths.Resolve(path), image, error, media)) {
        return false;
    }
    SetPicture(image);
    if (picture.IsNull() && error) {
        *error = QStringLiteral("not enough memory for the picture");
    }
    return !picture.IsNull();
}

void CImageInfo::SetPicture(const QImage& image)
{
    if (!PictureLayout::CopyImage(image, picture)) {
        picture = CSurface();
    }
}

bool CImageInfo::AfterLoad()
{
    unreadableMedia.clear();
    if (content.isEmpty()) {
        return LoadPicture(content); // nothing names a file: nothing to keep
    }
    if (!LoadPicture(content)) {
        unreadableMedia = content;
    }
    return true;
}

std::optional<Message> CImageInfo::ChoosePicture(const QString& chosen)
{
    QImage image;
    if (chosen.isEmpty() || !PictureDecoder::DecodePicture(paths.Resolve(chosen), image)) {
        return PromptMessage(kLoadFailedKey);
    }
    const QString kept = MediaFile::CopyIntoProject(chosen, paths);
    MediaFile::DeletePrevious(content, kept, paths);
    content = kept;
    unreadableMedia.clear();
    SetPicture(image);
    Draw();
    return std::nullopt;
}

std::optional<Message> CImageInfo::DrawMessage() const
{
    return tooLarge_ ? std::optional<Message>(PromptMessage(kTooLargeKey)) : std::nullopt;
}

int CImageInfo::Draw()
{
    tooLarge_ = false;
    frameCount = 0;
    currentFrame = 0;
    if (picture.IsNull()) {
        contentBitmap = CSurface();
        contentSize = {};
        return -1;
    }
    const Size area { itemRect.Width(), itemRect.Height() };
    if (area.width <= 0 || area.height <= 0) {
        contentBitmap = CSurface();
        contentSize = {};
        return 0;
    }
    const Rect visible = PictureLayout::DrawingRect(visibleRect, area);
    const PictureLayout::Plan plan
        = PictureLayout::MakePlan(zoomMode, effect, picture.GetSize(), area, visible.left);
    contentSize = plan.ContentSize();
    if (!plan.ContentFits() || !contentBitmap.Create(plan.ContentSize().width, plan.ContentSize().height)) {
        tooLarge_ = true;
        contentBitmap = CSurface();
        return 0;
    }
    if (plan.zoomed == picture.GetSize()) {
        PictureLayout::DrawPages(picture, plan, zoomMode, effect, area, visible, contentBitmap);
    } else {
        CSurface scaled;
        if (!scaled.Create(plan.zoomed.width, plan.zoomed.height)) {
            tooLarge_ = true;
            contentBitmap = CSurface();
            return 0;
        }
        PictureLayout::Scale(
            scaled, picture, picture.Bounds(), { 0, 0, plan.zoomed.width, plan.zoomed.height }, zoomMode);
        PictureLayout::DrawPages(scaled, plan, zoomMode, effect, area, visible, contentBitmap);
    }
    AdjustVertically();
    if (!MakeFrameBitmap()) {
        contentBitmap = CSurface();
        return 0;
    }
    frameBitmap.Copy(contentBitmap, { 0, 0, area.width, area.height }, QPoint(0, 0));
    frameCount = plan.frameCount;
    if (onDrawn) {
        onDrawn(*this);
    }
    return frameCount;
}

void CImageInfo::ExchangeStyle(bool store)
{
    if (store) {
        styleFields = { content, QString::number(zoomMode), QString::number(effect), QString::number(speed),
            QString::number(holdTime), QString::number(invert) };
        return;
    }
    if (styleFields.size() == kStyleFields) {
        LoadCommonStyle(true);
    }
}

void CImageInfo::LoadCommonStyle(bool withInvert)
{
    const QStringList& f = styleFields;
    const auto number = [](const QString& text) { return ParseLeadingInt(text); };
    content = f[0];
    const int zoom = number(f[1]);
    zoomMode = zoom >= PictureLayout::kOwnSize && zoom <= PictureLayout::kFitArea ? zoom : 0;
    effect = EffectInRange(number(f[2]));
    speed = SpeedInRange(number(f[3]));
    holdTime = HoldTimeInRange(number(f[4]));
    if (withInvert) {
        invert = number(f[5]);
    }
    // Stretch and offset are not stored: a loaded item starts without them.
    verticalStretch = 0;
    verticalOffset = 0;
}

void RegisterPictureItems(ItemFactory& factory)
{
    factory.Register(kKindPicture, [](const ModelEnvironment&) { return std::make_unique<CImageInfo>(); });
    factory.Register(
        kKindAnimation, [](const ModelEnvironment&) { return std::make_unique<CAnimationInfo>(); });
}

} // namespace kavet
