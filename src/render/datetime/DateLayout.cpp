#include "render/datetime/DateLayout.h"

#include "render/datetime/DatePatterns.h"

#include <algorithm>
#include <array>

namespace kavet::date {

DateParts MakeDateParts(const DateSettings& s, const QDateTime& moment)
{
    DateParts parts;
    if (s.showDate != 0) {
        parts.date = FillDatePattern(s.dateFormat, moment.date());
    }
    if (s.showWeek != 0) {
        parts.week = WeekdayName(moment.date().dayOfWeek() - 1, IsEnglishWeek(s.weekFormat));
    }
    if (s.showTime != 0) {
        parts.time = FillTimePattern(s.timeFormat, moment.time());
    }
    return parts;
}

QString SingleLineText(const DateParts& parts)
{
    QString line = parts.date + u' ' + parts.week + u' ' + parts.time;
    qsizetype first = 0;
    while (first < line.size() && line[first] == u' ') {
        ++first;
    }
    qsizetype last = line.size();
    while (last > first && line[last - 1] == u' ') {
        --last;
    }
    line = line.mid(first, last - first);
    line.replace(QStringLiteral("  "), QStringLiteral(" "));
    return line;
}

namespace {

DateLayout MultiLineLayout(
    const DateSettings& s, const DateParts& parts, const MeasureText& measure, int areaHeight)
{
    const std::array<const QString*, 3> texts { &parts.date, &parts.week, &parts.time };
    std::array<Size, 3> sizes;
    DateLayout layout;
    for (size_t i = 0; i < texts.size(); ++i) {
        sizes[i] = measure(*texts[i]);
        layout.contentSize.width = std::max(layout.contentSize.width, RoundUpTo8(sizes[i].width));
        layout.contentSize.height += sizes[i].height;
    }
    layout.contentSize.height = std::max(layout.contentSize.height, areaHeight);

    const int shown = (s.showDate != 0) + (s.showWeek != 0) + (s.showTime != 0);
    if (shown == 0) {
        return layout;
    }
    const int rowHeight = layout.contentSize.height / shown;
    const std::array<Position*, 3> positions { &layout.datePos, &layout.weekPos, &layout.timePos };
    int row = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]->isEmpty()) {
            continue;
        }
        positions[i]->x = (layout.contentSize.width - sizes[i].width) / 2;
        positions[i]->y = row * rowHeight + (rowHeight - sizes[i].height) / 2;
        ++row;
    }
    return layout;
}

DateLayout OneLineLayout(const DateParts& parts, const MeasureText& measure, int areaHeight, int fontHeight)
{
    const Size line = measure(SingleLineText(parts));
    DateLayout layout;
    layout.contentSize = { RoundUpTo8(line.width), std::max(line.height, areaHeight) };
    const int y = (layout.contentSize.height - fontHeight) / 2;
    int x = 0;
    const std::array<std::pair<const QString*, Position*>, 3> order { { { &parts.date, &layout.datePos },
        { &parts.week, &layout.weekPos }, { &parts.time, &layout.timePos } } };
    for (const auto& [text, position] : order) {
        if (text->isEmpty()) {
            continue;
        }
        *position = { x, y };
        x += measure(*text + u' ').width;
    }
    return layout;
}

} // namespace

DateLayout LayoutDate(
    const DateSettings& s, const DateParts& parts, const MeasureText& measure, int areaHeight, int fontHeight)
{
    return s.multiLine == 1 ? MultiLineLayout(s, parts, measure, areaHeight)
                            : OneLineLayout(parts, measure, areaHeight, fontHeight);
}

} // namespace kavet::date
