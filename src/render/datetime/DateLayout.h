#pragma once

#include "render/datetime/DateSettings.h"
#include "render/datetime/TextMeasure.h"

#include <QDateTime>

namespace kavet::date {

// The three texts of a date item at one moment; a part that is not shown
// is empty.
struct DateParts {
    QString date;
    QString week;
    QString time;
};

DateParts MakeDateParts(const DateSettings& settings, const QDateTime& moment);

// The one-line text: the parts joined by spaces, without leading and
// trailing spaces, double spaces made single.
QString SingleLineText(const DateParts& parts);

struct DateLayout {
    Size contentSize;
    Position datePos;
    Position weekPos;
    Position timePos;
};

// Where the parts go on the item's content bitmap. `areaHeight` is the
// lower bound of the content height; `fontHeight` the font's cell height.
DateLayout LayoutDate(const DateSettings& settings, const DateParts& parts, const MeasureText& measure,
    int areaHeight, int fontHeight);

} // namespace kavet::date
