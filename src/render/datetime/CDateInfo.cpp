#include "render/datetime/CDateInfo.h"

#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "render/datetime/DateLayout.h"
#include "render/datetime/DatePatterns.h"
#include "render/datetime/DatePayload.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace kavet {

CDateInfo::CDateInfo()
    : now_([] { return QDateTime::currentDateTime(); })
{
    kind = kKindDate;
    effect = 1;
}

int CDateInfo::Draw()
{
    CSurface measure(1, 1);
    measure.SetFont(font);
    const auto measureText = [&](const QString& text) {
        return Size { measure.TextWidth(text), measure.CellHeight() };
    };
    const date::DateParts parts = date::MakeDateParts(settings, now_());
    const date::DateLayout layout
        = date::LayoutDate(settings, parts, measureText, itemRect.Height(), measure.CellHeight());
    const Size size = layout.contentSize;
    // The size is kept even when no bitmap can be made for it, so that the
    // compiler refuses an oversized item by its size. With no part shown
    // the content is 0 pixels wide; the bitmaps then keep one black column.
    const bool resize = size != settings.contentSize || contentBitmap.IsNull() || frameBitmap.IsNull();
    settings.contentSize = size;
    const int width = std::max(1, size.width);
    if (resize && (!contentBitmap.Create(width, size.height) || !frameBitmap.Create(width, size.height))) {
        return 0;
    }
    contentBitmap.Fill(kBlack);
    contentBitmap.SetFont(font);
    // Parts that are not shown are empty texts and draw nothing.
    const std::array<std::tuple<const QString*, date::Position, int>, 3> drawn { {
        { &parts.date, layout.datePos, settings.dateColor },
        { &parts.week, layout.weekPos, settings.weekColor },
        { &parts.time, layout.timePos, settings.timeColor },
    } };
    for (const auto& [text, at, colorIndex] : drawn) {
        contentBitmap.SetTextColor(ColorFromIndex(colorIndex));
        contentBitmap.DrawTextLine(*text, QPoint(at.x, at.y));
    }
    settings.datePos = layout.datePos;
    settings.weekPos = layout.weekPos;
    settings.timePos = layout.timePos;
    frameBitmap.Fill(kBlack);
    frameBitmap.Copy(contentBitmap, contentBitmap.Bounds(), QPoint(0, 0));
    frameCount = 1;
    return 1;
}

bool CDateInfo::AppendGlyphs(const QStringList& texts, Size cell, std::vector<uint8_t>& out) const
{
    CSurface glyph;
    if (!glyph.Create(cell.width, cell.height)) {
        return false;
    }
    glyph.SetFont(font);
    // Plane-packed glyphs take the colour byte of each part; sub-pixel
    // glyphs carry their colour in the pixels.
    glyph.SetTextColor(PixelScale() == 1 ? kRed : ColorFromIndex(settings.dateColor));
    for (const QString& text : texts) {
        glyph.Fill(kBlack);
        glyph.DrawTextLine(text, QPoint(0, 0));
        AppendPart(glyph, out, 0);
    }
    return true;
}

int CDateInfo::GenerateData(std::vector<uint8_t>& out)
{
    out.clear();
    if (Screen() == nullptr) {
        return 0;
    }
    CSurface measure(1, 1);
    measure.SetFont(font);
    const auto measured = [&](const QString& text) {
        return Size { measure.TextWidth(text), measure.CellHeight() };
    };
    const bool english = date::IsEnglishWeek(settings.weekFormat);

    date::DateGlyphs glyphs;
    glyphs.narrow = measured(QStringLiteral("A"));
    glyphs.wide = measured(QStringLiteral("年"));
    glyphs.weekdayCell = date::GlyphCell(measured(date::WeekdayCellText(english)), PixelScale());
    if (settings.showWeek != 0
        && !AppendGlyphs(date::WeekdayGlyphTexts(english), glyphs.weekdayCell, glyphs.weekdayGlyphs)) {
        return 0;
    }
    if (!AppendGlyphs(date::DigitGlyphTexts(settings.dateFormat),
            date::GlyphCell(measured(QStringLiteral("1")), PixelScale()), glyphs.digitGlyphs)
        || !AppendGlyphs(
            date::UnitGlyphTexts(), date::GlyphCell(glyphs.wide, PixelScale()), glyphs.unitGlyphs)) {
        return 0;
    }
    QString error;
    if (!date::BuildDatePayload(settings, PixelScale(), glyphs, out, error)) {
        return 0;
    }
    ShowContentInArea();
    return static_cast<int>(out.size());
}

void CDateInfo::ShowContentInArea()
{
    if (!MakeFrameBitmap()) {
        return; // an empty area has nothing to show
    }
    const Rect area { 0, 0, itemRect.Width(), itemRect.Height() };
    const Rect visible = visibleRect.Width() > 0 && visibleRect.Height() > 0 ? visibleRect : area;
    frameBitmap.StretchLit(contentBitmap, area, visible);
}

void CDateInfo::ExchangeStyle(bool store)
{
    if (store) {
        styleFields = date::StoreDateStyle(settings, font);
    } else {
        date::LoadDateStyle(styleFields, settings, font);
    }
}

void RegisterDateItem(ItemFactory& factory)
{
    factory.Register(kKindDate, [](const ModelEnvironment&) { return std::make_unique<CDateInfo>(); });
}

} // namespace kavet
