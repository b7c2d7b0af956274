#pragma once

#include "model/Geometry.h"

namespace kavet {
class CInfo;
}

namespace kavet::app {

// The pages of an item as the canvas steps through them: the area-sized
// parts of its drawn content (laid side by side or stacked), or the frames
// of an animation. Widget-free.
int PageCount(const CInfo& item);

// The part of content of `content` size holding page `page` of an area of
// `area` size: pages lie side by side when the content is wider than the
// area, else stacked.
Rect PageRect(Size content, Size area, int page);

// Shows page `page` (cut to the pages there are) in the item's frame and
// makes it the current one; false when the item has no pages to step.
bool ShowPage(CInfo& item, int page);

} // namespace kavet::app
