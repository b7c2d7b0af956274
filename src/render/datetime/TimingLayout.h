#pragma once

#include "render/datetime/TextMeasure.h"
#include "render/datetime/TimingSettings.h"

namespace kavet::timing {

struct TimingLayout {
    Size contentSize;
    Position titlePos;
    Position valuePos;
};

// Where title and value go on the content bitmap. The size does not depend
// on the area.
TimingLayout LayoutTiming(
    const TimingSettings& settings, const QString& valueText, const MeasureText& measure);

} // namespace kavet::timing
