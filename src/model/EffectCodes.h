#pragma once

namespace kavet {

// Display effect codes and the families they fall into. The render core's
// effect catalogue (render/EffectCatalogue.h) adds what each effect does;
// everything that asks which family a code is in asks here.
constexpr int kFirstEffect = 1;
constexpr int kLastEffect = 59;
constexpr int kEffectCount = kLastEffect - kFirstEffect + 1;
constexpr int kDefaultEffect = 19;
// Effect 1 shows the content at once.
constexpr int kImmediateEffect = 1;
constexpr int kRandomEffect = 2;
// Effects from this code on are drawn frame by frame by the system; the
// lower ones are played by the controller from the packed content.
constexpr int kFirstFrameEffect = 25;

constexpr bool IsValidEffect(int code)
{
    return code >= kFirstEffect && code <= kLastEffect;
}
constexpr bool IsFrameEffect(int code)
{
    return code >= kFirstFrameEffect && code <= kLastEffect;
}
// Effects 13 to 20 move the content: it is packed as one strip.
constexpr bool IsMovingEffect(int code)
{
    return code >= 13 && code <= 20;
}
// Effects 13 and 14 stop once per screen while moving up or down: pages sit
// one above the other.
constexpr bool IsVerticalPagedEffect(int code)
{
    return code == 13 || code == 14;
}
// Effects 15 and 16 stop once per screen while moving sideways: pages sit
// side by side.
constexpr bool IsSidewaysPagedEffect(int code)
{
    return code == 15 || code == 16;
}
// Effects 17 and 18 scroll the content up or down as one column.
constexpr bool IsVerticalScrollEffect(int code)
{
    return code == 17 || code == 18;
}
// Effects 19 and 20 scroll the content sideways as one row.
constexpr bool IsSidewaysScrollEffect(int code)
{
    return code == 19 || code == 20;
}
// Codes 17 to 20 scroll the whole content as one strip.
constexpr bool IsScrollEffect(int code)
{
    return IsVerticalScrollEffect(code) || IsSidewaysScrollEffect(code);
}

} // namespace kavet
