#include "render/dial/DialChoices.h"

namespace kavet::dial {

const QStringList& DialDatePatterns()
{
    static const QStringList patterns { QStringLiteral("YYYY年MM月DD日"), QStringLiteral("YY年MM月DD日"),
        QStringLiteral("MM/DD/YYYY"), QStringLiteral("YYYY/MM/DD"), QStringLiteral("YYYY-MM-DD"),
        QStringLiteral("YYYY.MM.DD") };
    return patterns;
}

const QStringList& DialWeekPatterns()
{
    static const QStringList patterns { QStringLiteral("星期"), QStringLiteral("Mon") };
    return patterns;
}

void MoveUnit(TextUnit& unit, UnitMove move)
{
    // Offsets stay within the range the drawing takes them in.
    switch (move) {
    case UnitMove::kUp:
        unit.dy = Bounded(Bounded(unit.dy) - 1);
        break;
    case UnitMove::kDown:
        unit.dy = Bounded(Bounded(unit.dy) + 1);
        break;
    case UnitMove::kLeft:
        unit.dx = Bounded(Bounded(unit.dx) - 1);
        break;
    case UnitMove::kRight:
        unit.dx = Bounded(Bounded(unit.dx) + 1);
        break;
    case UnitMove::kReset:
        unit.dx = 0;
        unit.dy = 0;
        break;
    }
}

} // namespace kavet::dial
