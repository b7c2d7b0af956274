#pragma once

#include "render/dial/DialSettings.h"

#include <QStringList>

namespace kavet::dial {

inline constexpr int kDialStyleFieldCount = 46;

// The dial's fields as style texts, in their stored order.
QStringList StoreDialStyle(const DialSettings& settings);

// Takes the fields from a list of exactly 46 texts; any other count leaves
// `settings` unchanged and returns false. A text unit whose show value is
// negative keeps its other fields.
bool LoadDialStyle(const QStringList& fields, DialSettings& settings);

} // namespace kavet::dial
