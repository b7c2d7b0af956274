#pragma once

#include "model/Geometry.h"

#include <QStringList>

namespace kavet {

constexpr int kFirstEffect = 1;
constexpr int kLastEffect = 59;
// Effects from this code on are drawn frame by frame by the system; the
// lower ones are played by the controller from the packed content.
constexpr int kFirstFrameEffect = 25;
constexpr int kDefaultEffect = 19;
constexpr int kRandomEffect = 2;

constexpr bool IsValidEffect(int code)
{
    return code >= kFirstEffect && code <= kLastEffect;
}
constexpr bool IsFrameEffect(int code)
{
    return code >= kFirstFrameEffect && code <= kLastEffect;
}
// Codes 17 to 20 scroll the whole content as one strip.
constexpr bool IsScrollEffect(int code)
{
    return code >= 17 && code <= 20;
}

// Step values of an effect: start, start + increment, ... up to end.
struct StepRange {
    int start = 0;
    int end = 0;
    int increment = 1;
    bool operator==(const StepRange&) const = default;
};

// The step range of `code` on an area and a source (content) of the given
// sizes. Codes outside 1 to 59 get a single step.
StepRange EffectStepRange(int code, Size area, Size source);

// |end - start| / |increment| + 1 for codes 1 to 59; 0 for any other code.
int EffectFrameCount(int code, Size area, Size source);

// Names of the effects in code order (position + 1 is the code), as the
// subtitle, rich text and picture editors list them.
const QStringList& EffectNames();
// The table editor's list, which shows the names of codes 37 and 38 the
// other way round.
QStringList TableEffectNames();
// The speed list of the item editors: "1(最快)", "2" ... "14", "15(最慢)".
QStringList SpeedNames();

} // namespace kavet
