#pragma once

#include "model/EffectCodes.h"
#include "model/Geometry.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>

namespace kavet {

// Speed 1 is the fastest, 15 the slowest; hold times are 0 to 255.
constexpr int kFastestSpeed = 1;
constexpr int kSlowestSpeed = 15;
constexpr int kMaxHoldTime = 255;

// Effect, speed and hold time of a loaded style text cut into their ranges,
// so that a damaged or hand-edited project never wraps a value into its
// byte (300 would otherwise become 44).
constexpr uint8_t EffectInRange(int code)
{
    return static_cast<uint8_t>(std::clamp(code, kFirstEffect, kLastEffect));
}
constexpr uint8_t SpeedInRange(int speed)
{
    return static_cast<uint8_t>(std::clamp(speed, kFastestSpeed, kSlowestSpeed));
}
constexpr uint8_t HoldTimeInRange(int holdTime)
{
    return static_cast<uint8_t>(std::clamp(holdTime, 0, kMaxHoldTime));
}

// Step values of an effect: start, start + increment, ... up to end.
struct StepRange {
    int start = 0;
    int end = 0;
    int increment = 1;
    bool operator==(const StepRange&) const = default;
};

// The step range of `code` on an area and a source (content) of the given
// sizes. Codes that are not valid effects get a single step.
StepRange EffectStepRange(int code, Size area, Size source);

// |end - start| / |increment| + 1 for valid codes; 0 for any other code.
int EffectFrameCount(int code, Size area, Size source);

// Names of the effects in code order (position + 1 is the code), as the
// subtitle, rich text and picture editors list them.
const QStringList& EffectNames();
// The table editor's list, which shows the names of codes 37 and 38 the
// other way round.
QStringList TableEffectNames();
// The same exchange over `names` (the effect list of a language file).
QStringList TableEffectNames(QStringList names);
// The speed list of the item editors: "1(最快)", "2" ... "14", "15(最慢)".
QStringList SpeedNames();

} // namespace kavet
