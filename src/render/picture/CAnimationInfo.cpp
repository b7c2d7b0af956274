#include "render/picture/CAnimationInfo.h"

#include "model/AppPaths.h"
#include "model/CScreenInfo.h"
#include "model/EffectCodes.h"
#include "model/ItemKind.h"
#include "model/LeadingInt.h"
#include "render/picture/MediaFile.h"
#include "render/picture/PictureDecoder.h"
#include "render/picture/PictureLayout.h"

#include <QFileInfo>
#include <algorithm>

namespace kavet {

namespace {

void SetError(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
}

bool Decode(const QString& resolved, std::vector<CSurface>& frames, QString* error, MediaCache* media)
{
    std::vector<QImage> images;
    if (!PictureDecoder::DecodeFrames(resolved, images, error, media)) {
        return false;
    }
    frames.resize(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        if (!PictureLayout::CopyImage(images[i], frames[i])) {
            SetError(error, QStringLiteral("not enough memory for the animation"));
            return false;
        }
        images[i] = QImage();
    }
    return true;
}

} // namespace

CAnimationInfo::CAnimationInfo()
{
    kind = kKindAnimation;
    effect = kImmediateEffect;
}

bool CAnimationInfo::MakeBitmaps()
{
    const Size area { itemRect.Width(), itemRect.Height() };
    if (area == frameSize && contentBitmap.GetSize() == area && frameBitmap.GetSize() == area) {
        return true;
    }
    frameSize = {};
    if (!contentBitmap.Create(area.width, area.height) || !MakeFrameBitmap()) {
        contentBitmap = CSurface();
        frameBitmap = CSurface();
        return false;
    }
    frameSize = area;
    return true;
}

bool CAnimationInfo::Accept(std::vector<CSurface>& frames, QString* error)
{
    if (frames.size() < 2) {
        content.clear();
        frames_.clear();
        frameCount = 0;
        SetError(error, QStringLiteral("an animation needs at least 2 frames"));
        return false;
    }
    frames_ = std::move(frames);
    frameCount = static_cast<int32_t>(frames_.size());
    return true;
}

bool CAnimationInfo::LoadAnimation(const QString& path, QString* error)
{
    if (MakeBitmaps()) {
        contentBitmap.Fill(kBlack);
        frameBitmap.Fill(kBlack);
    }
    frames_.clear();
    frameCount = 0;
    currentFrame = 0;
    std::vector<CSurface> frames;
    if (path.isEmpty() || !Decode(paths.Resolve(path), frames, error, media)) {
        if (path.isEmpty()) {
            SetError(error, QStringLiteral("no animation file"));
        }
        return false;
    }
    return Accept(frames, error);
}

bool CAnimationInfo::ChooseAnimation(const QString& chosen, QString* error)
{
    std::vector<CSurface> frames;
    if (chosen.isEmpty() || !Decode(paths.Resolve(chosen), frames, error, media)) {
        return false; // not an animation: nothing changes
    }
    if (!Accept(frames, error)) {
        return false;
    }
    const QString kept = MediaFile::CopyIntoProject(chosen, paths);
    MediaFile::DeletePrevious(content, kept, paths);
    content = kept;
    unreadableMedia.clear();
    Draw();
    return true;
}

bool CAnimationInfo::AfterLoad()
{
    // A file that cannot be used keeps its name (Accept forgets it for the
    // editor's sake), so that a save does not lose it.
    const QString named = content;
    unreadableMedia.clear();
    if (!LoadAnimation(named) && !named.isEmpty()) {
        content = named;
        unreadableMedia = named;
    }
    return true;
}

void CAnimationInfo::RenderFrame(int index)
{
    if (index < 0 || index >= static_cast<int>(frames_.size()) || contentBitmap.IsNull()) {
        return;
    }
    const CSurface& frame = frames_[static_cast<size_t>(index)];
    const Rect area { 0, 0, itemRect.Width(), itemRect.Height() };
    contentBitmap.ResetShapes();
    contentBitmap.FillRect(area, kBlack);
    contentBitmap.StretchHalftone(frame, frame.Bounds(), area);
    frameBitmap.Copy(contentBitmap, area, QPoint(0, 0));
}

int CAnimationInfo::Draw()
{
    const QString path = paths.Resolve(content);
    if (content.isEmpty() || !QFileInfo(path).isFile()) {
        return 0;
    }
    if (itemRect.Width() <= 0 || itemRect.Height() <= 0 || !MakeBitmaps()) {
        return 0;
    }
    RenderFrame(0);
    currentFrame = 0;
    return frameCount;
}

int CAnimationInfo::GenerateData(std::vector<uint8_t>& out)
{
    out.clear();
    if (Draw() <= 0) {
        return 0;
    }
    std::vector<uint8_t> frame;
    for (int i = 0; i < frameCount; ++i) {
        RenderFrame(i);
        if (PackBitmap(contentBitmap, frame, 1) == 0) {
            out.clear();
            return 0;
        }
        out.insert(out.end(), frame.begin(), frame.end());
    }
    RenderFrame(currentFrame);
    return static_cast<int>(out.size());
}

void CAnimationInfo::ExchangeStyle(bool store)
{
    if (store) {
        styleFields = { QString::number(frameDelay), content, QString::number(invert) };
        return;
    }
    if (styleFields.size() != kStyleFields) {
        return;
    }
    frameDelay = std::clamp(ParseLeadingInt(styleFields[0]), 0, kMaxFrameDelay);
    content = styleFields[1];
    invert = ParseLeadingInt(styleFields[2]);
}

int CAnimationInfo::EstimateDataSize()
{
    const CScreenInfo* screen = Screen();
    const int64_t planes = (screen ? screen->Colors : 0) + 1;
    const int64_t frame = static_cast<int64_t>(frameSize.width) * frameSize.height / 8;
    return static_cast<int>(std::min<int64_t>(planes * frame * frameCount, INT32_MAX));
}

} // namespace kavet
