#include "render/lunar/CLunarInfo.h"

#include "model/CScreenInfo.h"
#include "model/EffectCodes.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "render/lunar/LunarDate.h"
#include "render/lunar/LunarItem.h"

namespace kavet {

namespace {

int RoundUpTo8(int value)
{
    return (value + 7) / 8 * 8;
}

} // namespace

CLunarInfo::CLunarInfo()
{
    kind = kKindLunar;
    effect = kImmediateEffect;
    color = 0;
}

QString CLunarInfo::TextFor(const QDate& day)
{
    return lunar::CanvasText(
        day.isValid() ? lunar::SolarToLunar(day.year(), day.month(), day.day()) : std::nullopt);
}

int CLunarInfo::Draw()
{
    const QString text = TextFor(today_());
    CSurface measure(1, 1);
    measure.SetFont(font);
    const Size size { RoundUpTo8(measure.TextWidth(text)), measure.CellHeight() };
    if (size != contentSize || contentBitmap.IsNull()) {
        if (!contentBitmap.Create(size.width, size.height) || !frameBitmap.Create(size.width, size.height)) {
            return 0;
        }
        contentSize = size;
    }
    contentBitmap.Fill(kBlack);
    contentBitmap.SetFont(font);
    contentBitmap.SetTextColor(ColorFromIndex(color));
    contentBitmap.DrawTextLine(text, QPoint(0, 0));
    frameBitmap.Copy(contentBitmap, Rect { 0, 0, size.width, size.height }, QPoint(0, 0));
    frameCount = 1;
    return 1;
}

Size CLunarInfo::GlyphCell() const
{
    CSurface measure(1, 1);
    measure.SetFont(font);
    const int width = measure.TextWidth(lunar::kCellText);
    return { PixelScale() == 1 ? RoundUpTo8(width) : width, measure.CellHeight() };
}

int CLunarInfo::GenerateData(std::vector<uint8_t>& out)
{
    out.clear();
    const Size cell = GlyphCell();
    CSurface glyph;
    if (!Screen() || !glyph.Create(cell.width, cell.height)) {
        return 0;
    }
    glyph.SetFont(font);
    glyph.SetTextColor(PixelScale() == 1 ? kRed : ColorFromIndex(color));
    std::vector<uint8_t> glyphs;
    for (const QString& character : lunar::GlyphTexts()) {
        glyph.Fill(kBlack);
        glyph.DrawTextLine(character, QPoint(0, 0));
        AppendPart(glyph, glyphs, 0);
    }
    lunar::BuildLunarPayload(font.height, color, PixelScale(), glyphs, out);
    return 1;
}

void CLunarInfo::ExchangeStyle(bool store)
{
    if (store) {
        styleFields = lunar::StoreLunarStyle(color, font);
    } else {
        lunar::LoadLunarStyle(styleFields, color, font);
    }
}

int CLunarInfo::EstimateDataSize()
{
    return lunar::EstimateLunarDataSize(Screen() ? Screen()->Colors : 0, GlyphCell());
}

void RegisterLunarItem(ItemFactory& factory)
{
    factory.Register(kKindLunar, [](const ModelEnvironment&) { return std::make_unique<CLunarInfo>(); });
}

} // namespace kavet
