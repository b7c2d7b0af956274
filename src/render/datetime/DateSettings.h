#pragma once

#include "model/FontDescription.h"
#include "model/Geometry.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace kavet::date {

struct Position {
    int x = 0;
    int y = 0;
    bool operator==(const Position&) const = default;
};

// The own fields of a date and time item (kind 7), with a new item's values.
struct DateSettings {
    int32_t showDate = 0;
    QString dateFormat = QStringLiteral("YYYY-MM-DD");
    int32_t dateColor = 0;
    int32_t showWeek = 0;
    QString weekFormat = QStringLiteral("星期");
    int32_t weekColor = 0;
    int32_t showTime = 1;
    QString timeFormat = QStringLiteral("HH:mm");
    int32_t timeColor = 0;
    int32_t multiLine = 0;
    // Set by the last drawing.
    Size contentSize;
    Position datePos;
    Position weekPos;
    Position timePos;
};

inline constexpr int kDateStyleFieldCount = 15;

// The 15 style fields: multiLine, font height, face, bold, italic,
// underline, then date, weekday and time, each as shown flag, pattern and
// colour.
QStringList StoreDateStyle(const DateSettings& settings, const FontDescription& font);

// Takes the fields only when there are exactly 15; otherwise returns false
// and leaves both records as they were.
bool LoadDateStyle(const QStringList& fields, DateSettings& settings, FontDescription& font);

} // namespace kavet::date
