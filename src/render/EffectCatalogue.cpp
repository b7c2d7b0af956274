/*
 * Describes each display effect as a range of steps, driven by a rule table indexed by effect
 * code, and provides the lists of names the editors show. Each rule names a start term, an end
 * term and an increment. Evaluate turns the terms into numbers from the area and content sizes, so
 * the same effect takes more steps on a larger area. EffectFrameCount derives its count from the
 * same range that the renderer steps through. The speed and table-effect name lists are built from
 * fixed strings.
 */
#include "render/EffectCatalogue.h"

#include <array>
#include <cstdlib>

namespace kavet {

namespace {

// The quantities step ranges are made of.
enum class Term : uint8_t {
    Zero,
    W,
    H,
    HalfW,
    HalfH,
    NegHalfH,
    EvenH, // H rounded up to even
    NegEvenH,
    EvenSH, // source height rounded up to even
    SW,
    Sixteen,
    Ten,
    // Example: a 64x32 area gives 96 / 32 + 1 = 4.
    Windmill, // (W + H) / 32 + 1
    Deg360,
    NegDeg360,
    TwoW,
    NegW,
    // Example: 16 gives 15, and 15 stays 15.
    OddH, // H when odd, else H - 1
    HalfHPlus1,
    HalfWPlus1,
    HalfWPlus60,
    HPlusW,
    FiftyNine,
};

// Terms are evaluated anew for each area and source size; the increment is fixed and its sign sets
// the direction of the steps.
struct RangeRule {
    Term start;
    Term end;
    int increment;
};

constexpr int Even(int v)
{
    // Adds the low bit, so 7 becomes 8 and 8 stays 8.
    return v + (v & 1);
}

int Evaluate(Term term, Size area, Size source)
{
    const int w = area.width;
    const int h = area.height;
    switch (term) {
    case Term::Zero:
        return 0;
    case Term::W:
        return w;
    case Term::H:
        return h;
    case Term::HalfW:
        return w / 2;
    case Term::HalfH:
        return h / 2;
    case Term::NegHalfH:
        return -(h / 2);
    case Term::EvenH:
        return Even(h);
    case Term::NegEvenH:
        return -Even(h);
    case Term::EvenSH:
        return Even(source.height);
    case Term::SW:
        return source.width;
    case Term::Sixteen:
        return 16;
    case Term::Ten:
        return 10;
    case Term::Windmill:
        return (w + h) / 32 + 1;
    case Term::Deg360:
        return 360;
    case Term::NegDeg360:
        return -360;
    case Term::TwoW:
        return 2 * w;
    case Term::NegW:
        return -w;
    case Term::OddH:
        // The odd test uses the low bit.
        return (h & 1) ? h : h - 1;
    case Term::HalfHPlus1:
        return h / 2 + 1;
    case Term::HalfWPlus1:
        return w / 2 + 1;
    case Term::HalfWPlus60:
        return w / 2 + 60;
    case Term::HPlusW:
        return h + w;
    case Term::FiftyNine:
        return 59;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

using T = Term;
// Indexed by effect code; entry 0 is unused.
constexpr std::array<RangeRule, kLastEffect + 1> kRanges = { {
    { T::Zero, T::Zero, 1 }, // 0
    { T::Zero, T::W, 3 }, // 1
    { T::Zero, T::W, 2 }, // 2
    { T::Zero, T::H, 2 }, // 3
    { T::Zero, T::H, 2 }, // 4
    { T::Zero, T::W, 2 }, // 5
    { T::Zero, T::W, 2 }, // 6
    { T::Zero, T::HalfH, 1 }, // 7
    { T::Zero, T::HalfH, 2 }, // 8
    { T::Zero, T::HalfW, 1 }, // 9
    { T::Zero, T::HalfW, 1 }, // 10
    { T::Zero, T::Sixteen, 1 }, // 11
    { T::Zero, T::Sixteen, 1 }, // 12
    { T::Zero, T::EvenH, 2 }, // 13
    { T::Zero, T::EvenH, 2 }, // 14
    { T::Zero, T::W, 2 }, // 15
    { T::Zero, T::W, 2 }, // 16
    { T::Zero, T::EvenSH, 2 }, // 17
    { T::Zero, T::EvenSH, 2 }, // 18
    { T::Zero, T::SW, 2 }, // 19
    { T::Zero, T::SW, 2 }, // 20
    { T::Zero, T::EvenH, 2 }, // 21
    { T::Zero, T::EvenH, 2 }, // 22
    { T::Zero, T::W, 2 }, // 23
    { T::Zero, T::W, 2 }, // 24
    { T::Zero, T::W, 8 }, // 25
    { T::Zero, T::EvenH, 2 }, // 26
    { T::Zero, T::Ten, 1 }, // 27
    { T::Zero, T::Sixteen, 1 }, // 28
    { T::Zero, T::Windmill, 1 }, // 29
    { T::HalfH, T::NegHalfH, -2 }, // 30
    { T::Zero, T::H, 2 }, // 31
    { T::Zero, T::Deg360, 15 }, // 32
    { T::Zero, T::NegDeg360, -15 }, // 33
    { T::Zero, T::EvenH, 2 }, // 34
    { T::Zero, T::EvenH, 2 }, // 35
    { T::Zero, T::EvenH, 2 }, // 36
    { T::Zero, T::H, 2 }, // 37
    { T::Zero, T::EvenH, 2 }, // 38
    { T::Zero, T::EvenH, 2 }, // 39
    { T::W, T::NegW, -8 }, // 40
    { T::TwoW, T::Zero, -8 }, // 41
    { T::Zero, T::TwoW, 8 }, // 42
    { T::NegW, T::W, 8 }, // 43
    { T::Zero, T::EvenH, 2 }, // 44
    { T::NegEvenH, T::Zero, 2 }, // 45
    { T::Zero, T::OddH, 2 }, // 46
    { T::NegEvenH, T::Zero, 2 }, // 47
    { T::NegHalfH, T::HalfH, 2 }, // 48
    { T::Zero, T::HalfHPlus1, 1 }, // 49
    { T::Zero, T::HalfW, 4 }, // 50
    { T::Zero, T::HalfWPlus1, 4 }, // 51
    { T::HalfH, T::NegHalfH, -2 }, // 52
    { T::HalfH, T::Zero, -1 }, // 53
    { T::Zero, T::HalfWPlus60, 4 }, // 54
    { T::HalfW, T::Zero, -4 }, // 55
    { T::Zero, T::HalfH, 1 }, // 56
    { T::HalfW, T::W, 4 }, // 57
    { T::HalfW, T::HPlusW, 4 }, // 58
    { T::Zero, T::FiftyNine, 1 }, // 59
} };

} // namespace

StepRange EffectStepRange(int code, Size area, Size source)
{
    // Codes that are not valid effects use entry 0, which gives the single step 0.
    const RangeRule& rule = kRanges[IsValidEffect(code) ? code : 0];
    return { Evaluate(rule.start, area, source), Evaluate(rule.end, area, source), rule.increment };
}

int EffectFrameCount(int code, Size area, Size source)
{
    if (!IsValidEffect(code)) {
        return 0;
    }
    const StepRange r = EffectStepRange(code, area, source);
    // Integer division drops a partial last step; for example, code 1 on a 64-wide area steps 0,
    // 3, ... 63, which is 64 / 3 + 1 = 22 frames, and code 33 runs 0 to -360 by -15, which is 25
    // frames.
    return std::abs(r.end - r.start) / std::abs(r.increment) + 1;
}

const QStringList& EffectNames()
{
    // Built on first use and shared afterwards, as a function-local static.
    static const QStringList names = {
        QStringLiteral("静止显示"),
        QStringLiteral("随机显示"),
        QStringLiteral("向上拉幕"),
        QStringLiteral("向下拉幕"),
        QStringLiteral("向左拉幕"),
        QStringLiteral("向右拉幕"),
        QStringLiteral("上下闭合"),
        QStringLiteral("上下对开"),
        QStringLiteral("左右闭合"),
        QStringLiteral("左右对开"),
        QStringLiteral("垂直百叶"),
        QStringLiteral("水平百叶"),
        QStringLiteral("向上移动(每屏停顿)"),
        QStringLiteral("向下移动(每屏停顿)"),
        QStringLiteral("向左移动(每屏停顿)"),
        QStringLiteral("向右移动(每屏停顿)"),
        QStringLiteral("向上连移"),
        QStringLiteral("向下连移"),
        QStringLiteral("向左连移"),
        QStringLiteral("向右连移"),
        QStringLiteral("向上镭射"),
        QStringLiteral("向下镭射"),
        QStringLiteral("向左镭射"),
        QStringLiteral("向右镭射"),
        QStringLiteral("拉伸"),
        QStringLiteral("交叉"),
        QStringLiteral("星出"),
        QStringLiteral("花朵开开"),
        QStringLiteral("风车"),
        QStringLiteral("菱形展开"),
        QStringLiteral("翻转"),
        QStringLiteral("顺时针旋转"),
        QStringLiteral("逆时针旋转"),
        QStringLiteral("飘雪(一)"),
        QStringLiteral("飘雪(二)"),
        QStringLiteral("左上角展开(直线)"),
        QStringLiteral("右上角展开(直线)"),
        QStringLiteral("左下角展开(直线)"),
        QStringLiteral("右下角展开(直线)"),
        QStringLiteral("左上角展开(斜线)"),
        QStringLiteral("左下角展开(斜线)"),
        QStringLiteral("右上角展开(斜线)"),
        QStringLiteral("右下角展开(斜线)"),
        QStringLiteral("左上角移动"),
        QStringLiteral("左下角移动"),
        QStringLiteral("右上角移动"),
        QStringLiteral("右下角移动"),
        QStringLiteral("四周向中间(菱形)"),
        QStringLiteral("四周向中间(矩形)"),
        QStringLiteral("四周向中间(圆形)"),
        QStringLiteral("四周向中间(十字)"),
        QStringLiteral("中间向四周(菱形)"),
        QStringLiteral("中间向四周(矩形)"),
        QStringLiteral("中间向四周(圆形)"),
        QStringLiteral("中间向四周(十字)"),
        QStringLiteral("由小变大"),
        QStringLiteral("画卷打开"),
        QStringLiteral("扇形打开"),
        QStringLiteral("闪烁"),
    };
    return names;
}

QStringList TableEffectNames()
{
    return TableEffectNames(EffectNames());
}

// Takes the list by value, so the caller's list is not modified.
QStringList TableEffectNames(QStringList names)
{
    // Positions 36 and 37 hold codes 37 and 38; a list too short to contain both is returned
    // unchanged.
    if (names.size() > 37) {
        names.swapItemsAt(36, 37);
    }
    return names;
}

QStringList SpeedNames()
{
    // Fifteen entries, matching kFastestSpeed to kSlowestSpeed.
    QStringList names { QStringLiteral("1(最快)") };
    for (int speed = 2; speed <= 14; ++speed) {
        names << QString::number(speed);
    }
    names << QStringLiteral("15(最慢)");
    return names;
}

} // namespace kavet
