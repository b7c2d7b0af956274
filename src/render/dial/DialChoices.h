#pragma once

#include "render/dial/DialSettings.h"

#include <QStringList>

namespace kavet::dial {

// What a dial's fields may be set to when it is edited.

// The date patterns offered, in the order shown.
const QStringList& DialDatePatterns();
// The weekday patterns: Chinese names, then English ("Mon").
const QStringList& DialWeekPatterns();

// Mark shapes run from kMarkCircle to kMarkLine.
inline constexpr int kMarkShapes = kMarkLine + 1;
// Mark sizes (radius of a dot) and hand widths; 0 draws as the thinnest.
inline constexpr int kMaxMarkSize = 20;
inline constexpr int kMaxHandWidth = 20;

// How a text unit moves from its default place: one pixel per step, or
// back to it.
enum class UnitMove { kUp, kDown, kLeft, kRight, kReset };
void MoveUnit(TextUnit& unit, UnitMove move);

} // namespace kavet::dial
