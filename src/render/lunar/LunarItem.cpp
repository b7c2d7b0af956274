#include "render/lunar/LunarItem.h"

#include "render/datetime/StyleFields.h"

namespace kavet::lunar {

using namespace payload;

QStringList StoreLunarStyle(int32_t color, const FontDescription& font)
{
    return { style::Num(color), font.face, style::Num(font.height),
        font.weight == 700 ? QStringLiteral("1") : QStringLiteral("0"), style::Num(font.italic),
        style::Num(font.underline) };
}

bool LoadLunarStyle(const QStringList& f, int32_t& color, FontDescription& font)
{
    if (f.size() != kLunarStyleFieldCount) {
        return false;
    }
    color = style::ToColor(f[0]);
    font.SetFace(f[1]);
    font.height = style::ToFontHeight(f[2]);
    font.weight = style::WeightFromBold(f[3]);
    font.italic = style::IsOne(f[4]) ? 1 : 0;
    font.underline = style::IsOne(f[5]) ? 1 : 0;
    return true;
}

QStringList GlyphTexts()
{
    QStringList texts;
    for (const QChar c : QStringLiteral("月初一二三四五六七八九十廿")) {
        texts << QString(c);
    }
    return texts;
}

Bytes LunarHeader(int fontHeight, int32_t color, int k)
{
    Bytes header;
    BigEndian::Append16(header, int64_t { k } * fontHeight);
    BigEndian::Append16(header, int64_t { k } * fontHeight);
    BigEndian::Append32(header, kGlyphsStart);
    BigEndian::Append8(header, k == 2 ? 1 : int64_t { color } + 1);
    return header;
}

void BuildLunarPayload(int fontHeight, int32_t color, int k, const Bytes& glyphs, Bytes& out)
{
    out = LunarHeader(fontHeight, color, k);
    Append(out, glyphs);
}

int EstimateLunarDataSize(int colors, Size cell)
{
    return kGlyphCount * (colors + 1) * (cell.width * cell.height / 8) + kGlyphsStart;
}

} // namespace kavet::lunar
