#include "app/canvas/CanvasPages.h"

#include "render/CRenderInfo.h"
#include "render/picture/CAnimationInfo.h"

#include <algorithm>

namespace kavet::app {

namespace {

int PagesAlong(int content, int area)
{
    return area <= 0 ? 0 : std::max(1, static_cast<int>((int64_t { content } + area - 1) / area));
}

Size AreaSize(const CInfo& item)
{
    return { item.itemRect.Width(), item.itemRect.Height() };
}

} // namespace

int PageCount(const CInfo& item)
{
    if (const auto* animation = dynamic_cast<const CAnimationInfo*>(&item)) {
        return animation->LoadedFrames();
    }
    const auto* drawn = dynamic_cast<const CRenderInfo*>(&item);
    if (!drawn || drawn->contentBitmap.IsNull()) {
        return 0;
    }
    const Size content = drawn->contentBitmap.GetSize();
    const Size area = AreaSize(item);
    return content.width > area.width ? PagesAlong(content.width, area.width)
                                      : PagesAlong(content.height, area.height);
}

Rect PageRect(Size content, Size area, int page)
{
    if (content.width > area.width) {
        const int left = page * area.width;
        return { left, 0, std::min(content.width, left + area.width), std::min(content.height, area.height) };
    }
    const int top = page * area.height;
    return { 0, top, std::min(content.width, area.width), std::min(content.height, top + area.height) };
}

bool ShowPage(CInfo& item, int page)
{
    const int count = PageCount(item);
    if (count <= 0) {
        return false;
    }
    page = std::clamp(page, 0, count - 1);
    if (auto* animation = dynamic_cast<CAnimationInfo*>(&item)) {
        animation->RenderFrame(page);
        animation->currentFrame = page;
        return true;
    }
    auto& drawn = dynamic_cast<CRenderInfo&>(item);
    if (drawn.frameBitmap.IsNull() && !drawn.MakeFrameBitmap()) {
        return false;
    }
    drawn.frameBitmap.Fill(kBlack);
    drawn.frameBitmap.Copy(
        drawn.contentBitmap, PageRect(drawn.contentBitmap.GetSize(), AreaSize(item), page), QPoint(0, 0));
    drawn.currentFrame = page;
    return true;
}

} // namespace kavet::app
