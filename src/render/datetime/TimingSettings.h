#pragma once

#include "model/FontDescription.h"
#include "model/Geometry.h"
#include "render/datetime/DateSettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace kavet::timing {

using date::Position;

inline constexpr int64_t kSecondsPerDay = 86400;
// A new item counts down to 30 days after its creation.
inline constexpr int64_t kNewTargetDistance = 30 * kSecondsPerDay;

enum TitleAlign : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// The own fields of a timing item (kind 9), with a new item's values;
// `target` is seconds since 1970 and is set by the creator.
struct TimingSettings {
    int32_t twoLines = 0;
    int32_t titleAlign = kAlignLeft;
    int32_t showUnits = 1;
    int32_t valueColor = 0;
    int32_t titleColor = 0;
    int64_t target = 0;
    QString title;
    int32_t showDays = 1;
    QString dayUnit = QStringLiteral("天");
    int32_t showHours = 0;
    QString hourUnit = QStringLiteral("时");
    int32_t showMinutes = 0;
    QString minuteUnit = QStringLiteral("分");
    int32_t showSeconds = 0;
    QString secondUnit = QStringLiteral("秒");
    // Set by the last drawing.
    Size contentSize;
    Position valuePos;
    Position titlePos;
};

inline constexpr int kTimingStyleFieldCount = 20;

// "yyyy-MM-dd HH:mm:ss" of a moment in local time; empty when the platform
// cannot convert it.
QString TargetText(int64_t target);
// The years a target text holds: four digits, so that a target saves as
// the 19 characters it is loaded from.
inline constexpr int kFirstTargetYear = 1;
inline constexpr int kLastTargetYear = 9999;

// The moment of a 19-character "%d-%d-%d %d:%d:%d" text in local time, the
// platform deciding daylight saving; nothing for any other text. Moments
// before or after the years kFirstTargetYear to kLastTargetYear (also by
// months, days or times that carry over) are held at their ends.
std::optional<int64_t> ParseTargetText(const QString& text);

// The 20 style fields: target, value colour, title, title colour, face,
// font height, bold, italic, underline, title alignment, units shown, then
// for days, hours, minutes and seconds the shown flag and the unit text,
// and the two-line flag.
QStringList StoreTimingStyle(const TimingSettings& settings, const FontDescription& font);

// Takes the fields only when there are exactly 20, else returns false and
// changes nothing. A target text that cannot be read keeps the target.
bool LoadTimingStyle(const QStringList& fields, TimingSettings& settings, FontDescription& font);

} // namespace kavet::timing
