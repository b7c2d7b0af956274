#include "render/dial/DialStyle.h"

#include "render/datetime/StyleFields.h"

namespace kavet::dial {

using style::Num;
using style::ToFontHeight;
using style::ToInt;

namespace {

constexpr int kFirstUnitField = 14;
constexpr int kUnitFieldCount = 10;

QString FlagText(int32_t value)
{
    return value != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

int32_t FlagFrom(const QString& text)
{
    return ToInt(text) != 0 ? 1 : 0;
}

void StoreUnit(const TextUnit& u, QStringList& out)
{
    out << Num(u.show) << u.text << u.font.face << Num(u.font.height) << Num(u.color) << Num(u.font.weight)
        << Num(u.font.italic) << Num(u.font.underline) << Num(u.dx) << Num(u.dy);
}

// `f` points at the unit's show field.
void LoadUnit(const QString* f, TextUnit& u)
{
    u.show = ToInt(f[0]);
    if (u.show < 0) {
        return;
    }
    u.text = f[1];
    u.font.SetFace(f[2]);
    u.font.height = ToFontHeight(f[3]);
    u.color = ToInt(f[4]);
    u.font.weight = ToInt(f[5]);
    u.font.italic = static_cast<uint8_t>(ToInt(f[6]));
    u.font.underline = static_cast<uint8_t>(ToInt(f[7]));
    u.dx = ToInt(f[8]);
    u.dy = ToInt(f[9]);
}

} // namespace

QStringList StoreDialStyle(const DialSettings& s)
{
    QStringList out { Num(s.dialShape), FlagText(s.showMinuteMarks), Num(s.hourMarkSize),
        Num(s.hourMarkColor), Num(s.hourMarkShape), Num(s.quarterMarkSize), Num(s.quarterMarkColor),
        Num(s.quarterMarkShape), Num(s.hourHandWidth), Num(s.hourHandColor), Num(s.minuteHandWidth),
        Num(s.minuteHandColor), Num(s.secondHandWidth), Num(s.secondHandColor) };
    for (const TextUnit* unit : { &s.fixedText, &s.date, &s.week }) {
        StoreUnit(*unit, out);
    }
    out << FlagText(s.spareFlag) << s.spareText;
    return out;
}

bool LoadDialStyle(const QStringList& f, DialSettings& s)
{
    if (f.size() != kDialStyleFieldCount) {
        return false;
    }
    s.dialShape = static_cast<uint8_t>(ToInt(f[0]));
    s.showMinuteMarks = FlagFrom(f[1]);
    int32_t* const numbers[] = { &s.hourMarkSize, &s.hourMarkColor, &s.hourMarkShape, &s.quarterMarkSize,
        &s.quarterMarkColor, &s.quarterMarkShape, &s.hourHandWidth, &s.hourHandColor, &s.minuteHandWidth,
        &s.minuteHandColor, &s.secondHandWidth, &s.secondHandColor };
    for (int i = 0; i < 12; ++i) {
        *numbers[i] = ToInt(f[2 + i]);
    }
    int first = kFirstUnitField;
    for (TextUnit* unit : { &s.fixedText, &s.date, &s.week }) {
        LoadUnit(f.constData() + first, *unit);
        first += kUnitFieldCount;
    }
    s.spareFlag = FlagFrom(f[44]);
    s.spareText = f[45];
    return true;
}

} // namespace kavet::dial
