#include "render/dial/DialChoices.h"

#include "render/datetime/DatePatterns.h"
#include "render/dial/DialPayload.h"

#include <climits>
#include <gtest/gtest.h>

namespace kavet::dial {
namespace {

TEST(DialChoicesTest, MovesAUnitOnePixelPerStepAndBack)
{
    struct Case {
        UnitMove move;
        int32_t dx;
        int32_t dy;
    };
    for (const Case& c :
        { Case { UnitMove::kUp, 3, 3 }, Case { UnitMove::kDown, 3, 5 }, Case { UnitMove::kLeft, 2, 4 },
            Case { UnitMove::kRight, 4, 4 }, Case { UnitMove::kReset, 0, 0 } }) {
        TextUnit unit;
        unit.dx = 3;
        unit.dy = 4;
        MoveUnit(unit, c.move);
        EXPECT_EQ(unit.dx, c.dx) << static_cast<int>(c.move);
        EXPECT_EQ(unit.dy, c.dy) << static_cast<int>(c.move);
    }
    // A stored offset beyond what the drawing takes stays within it.
    TextUnit far;
    far.dy = INT32_MIN;
    MoveUnit(far, UnitMove::kUp);
    EXPECT_EQ(far.dy, Bounded(INT32_MIN));
    far.dx = INT32_MAX;
    MoveUnit(far, UnitMove::kRight);
    EXPECT_EQ(far.dx, Bounded(INT32_MAX));
}

TEST(DialChoicesTest, EveryOfferedPatternIsOneTheControllerFillsIn)
{
    for (const QString& pattern : DialDatePatterns()) {
        const QString filled = date::FillDatePattern(pattern, QDate(2026, 3, 4));
        EXPECT_TRUE(filled.contains(QStringLiteral("03")) && filled.contains(QStringLiteral("04"))
            && !filled.contains(QLatin1Char('Y')))
            << pattern.toStdString();
        payload::Bytes section;
        EXPECT_TRUE(date::AppendPatternSection(section, DialControllerPattern(pattern)))
            << pattern.toStdString();
    }
    EXPECT_FALSE(date::IsEnglishWeek(DialWeekPatterns().front()));
    EXPECT_TRUE(date::IsEnglishWeek(DialWeekPatterns().back()));
}

} // namespace
} // namespace kavet::dial
