/*
 * Derives a program's default schedule from `now`: start now, end at midnight two years on, hours
 * spanning the whole day.
 */
#include "model/CProgramInfo.h"

namespace kavet {

CProgramInfo::CProgramInfo(const QDateTime& now)
    : startDate(now)
    , endDate(QDateTime(now.date().addYears(2), QTime(0, 0, 0)))
    , startTime(QDateTime(now.date(), QTime(0, 0, 0)))
    , endTime(QDateTime(now.date(), QTime(23, 59, 59)))
{
}

} // namespace kavet
