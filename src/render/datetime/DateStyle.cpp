#include "render/datetime/DateSettings.h"
#include "render/datetime/StyleFields.h"

namespace kavet::date {

using style::IsOne;
using style::Num;
using style::ToColor;
using style::ToFontHeight;
using style::ToInt;

QStringList StoreDateStyle(const DateSettings& s, const FontDescription& font)
{
    return { Num(s.multiLine), Num(font.height), font.face, style::BoldText(font), Num(font.italic),
        Num(font.underline), Num(s.showDate), s.dateFormat, Num(s.dateColor), Num(s.showWeek), s.weekFormat,
        Num(s.weekColor), Num(s.showTime), s.timeFormat, Num(s.timeColor) };
}

bool LoadDateStyle(const QStringList& f, DateSettings& s, FontDescription& font)
{
    if (f.size() != kDateStyleFieldCount) {
        return false;
    }
    s.multiLine = ToInt(f[0]);
    font.height = ToFontHeight(f[1]);
    font.SetFace(f[2]);
    font.weight = style::WeightFromBold(f[3]);
    font.italic = IsOne(f[4]) ? 1 : 0;
    font.underline = IsOne(f[5]) ? 1 : 0;
    s.showDate = ToInt(f[6]);
    s.dateFormat = f[7];
    s.dateColor = ToColor(f[8]);
    s.showWeek = ToInt(f[9]);
    s.weekFormat = f[10];
    s.weekColor = ToColor(f[11]);
    s.showTime = ToInt(f[12]);
    s.timeFormat = f[13];
    s.timeColor = ToColor(f[14]);
    return true;
}

} // namespace kavet::date
