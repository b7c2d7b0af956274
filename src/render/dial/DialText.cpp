#include "render/dial/DialText.h"

#include "render/datetime/DatePatterns.h"

namespace kavet::dial {

DialTexts TextsOn(const DialSettings& s, const QDate& day)
{
    DialTexts texts;
    if (s.fixedText.IsShown()) {
        texts.fixed = s.fixedText.text;
    }
    if (s.date.IsShown()) {
        texts.date = date::FillDatePattern(s.date.text, day);
    }
    if (s.week.IsShown()) {
        // dayOfWeek counts Monday as 1.
        texts.week = date::WeekdayName(day.dayOfWeek() - 1, date::IsEnglishWeek(s.week.text));
    }
    return texts;
}

TextPlaces PlaceTexts(const DialSettings& s, const DialTexts& texts, Size v, const MeasureInFont& measure)
{
    TextPlaces places;
    const auto centredX
        = [&](const TextUnit& unit, Size size) { return (v.width - size.width) / 2 + Bounded(unit.dx); };
    if (s.fixedText.IsShown() && !texts.fixed.isEmpty()) {
        const Size size = measure(s.fixedText.font, texts.fixed);
        places.fixed = Position { centredX(s.fixedText, size),
            (v.height / 2 - size.height) / 2 + Bounded(s.fixedText.dy) };
    }
    const int e = v.height / 2;
    if (s.date.IsShown()) {
        const Size size = measure(s.date.font, texts.date);
        const int f = s.week.IsShown() ? e - Bounded(s.week.font.height) : e;
        places.date = Position { centredX(s.date, size), e + (f - size.height) / 2 + Bounded(s.date.dy) };
    }
    if (s.week.IsShown()) {
        const Size size = measure(s.week.font, texts.week);
        const int dateHeight = Bounded(s.date.font.height);
        const int dy = Bounded(s.week.dy);
        const int y = s.date.IsShown() ? e + dateHeight + (e - dateHeight - size.height) / 2 + dy + 1
                                       : e + (e - size.height) / 2 + dy;
        places.week = Position { centredX(s.week, size), y };
    }
    return places;
}

} // namespace kavet::dial
