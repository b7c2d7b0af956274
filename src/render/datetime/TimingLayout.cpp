#include "render/datetime/TimingLayout.h"

#include <algorithm>

namespace kavet::timing {

namespace {

// Title above the value; the value is right-aligned under it.
TimingLayout TwoLineLayout(const TimingSettings& s, const QString& valueText, const MeasureText& measure)
{
    const Size title = measure(s.title);
    const Size value = measure(valueText);
    // Both lines use the item's font; the value's height keeps an empty
    // title from collapsing the rows.
    const int rowHeight = std::max(title.height, value.height);
    TimingLayout layout;
    layout.contentSize = { std::max(title.width, value.width), 2 * rowHeight };
    const int width = layout.contentSize.width;
    int x = 0;
    if (s.titleAlign == kAlignCentre) {
        x = (width - title.width) / 2;
    } else if (s.titleAlign == kAlignRight) {
        x = width - title.width;
    }
    layout.titlePos = { x, 0 };
    layout.valuePos = { width - value.width, rowHeight };
    return layout;
}

// Title and value on one line; the value starts at the title's width
// rounded up to a multiple of 8.
TimingLayout OneLineLayout(const TimingSettings& s, const QString& valueText, const MeasureText& measure)
{
    const Size line = measure(s.title + valueText);
    const int valueX = RoundUpTo8(measure(s.title).width);
    // The content holds the value where it is drawn, past the rounding.
    const int width = std::max(RoundUpTo8(line.width), RoundUpTo8(valueX + measure(valueText).width));
    TimingLayout layout;
    layout.contentSize = { width, line.height };
    layout.titlePos = { 0, 0 };
    layout.valuePos = { valueX, 0 };
    return layout;
}

} // namespace

TimingLayout LayoutTiming(const TimingSettings& s, const QString& valueText, const MeasureText& measure)
{
    return s.twoLines == 1 ? TwoLineLayout(s, valueText, measure) : OneLineLayout(s, valueText, measure);
}

} // namespace kavet::timing
