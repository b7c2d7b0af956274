#include "render/datetime/CTimingInfo.h"

#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "render/datetime/TextMeasure.h"
#include "render/datetime/TimingLayout.h"
#include "render/datetime/TimingPayload.h"
#include "render/datetime/TimingValue.h"

#include <QDateTime>

namespace kavet {

CTimingInfo::CTimingInfo()
    : now_([] { return QDateTime::currentSecsSinceEpoch(); })
{
    kind = kKindTiming;
    effect = 1;
    settings.target = now_() + timing::kNewTargetDistance;
}

int CTimingInfo::Draw()
{
    const int64_t now = now_();
    limited_ = timing::LimitTarget(settings, now);
    const QString value = timing::TimingValueText(settings, timing::ComputeTimingValue(settings.target, now));
    CSurface measure(1, 1);
    measure.SetFont(font);
    const auto measureText = [&](const QString& text) {
        return Size { measure.TextWidth(text), measure.CellHeight() };
    };
    const timing::TimingLayout layout = timing::LayoutTiming(settings, value, measureText);
    const Size size = layout.contentSize;
    if (size != contentBitmap.GetSize()
        && (!contentBitmap.Create(size.width, size.height) || !frameBitmap.Create(size.width, size.height))) {
        return 0;
    }
    contentBitmap.Fill(kBlack);
    contentBitmap.SetFont(font);
    contentBitmap.SetTextColor(ColorFromIndex(settings.titleColor));
    contentBitmap.DrawTextLine(settings.title, QPoint(layout.titlePos.x, layout.titlePos.y));
    contentBitmap.SetTextColor(ColorFromIndex(settings.valueColor));
    contentBitmap.DrawTextLine(value, QPoint(layout.valuePos.x, layout.valuePos.y));
    frameBitmap.Copy(contentBitmap, Rect { 0, 0, size.width, size.height }, QPoint(0, 0));
    settings.contentSize = size;
    settings.titlePos = layout.titlePos;
    settings.valuePos = layout.valuePos;
    frameCount = 1;
    return 1;
}

std::optional<Message> CTimingInfo::DrawMessage() const
{
    if (!limited_) {
        return std::nullopt;
    }
    Message message;
    message.key = QString::fromLatin1(timing::kTimeIntervalOver999);
    return message;
}

void CTimingInfo::AppendImage(const QString& text, std::vector<uint8_t>& out) const
{
    CSurface image(1, 1);
    image.SetFont(font);
    const int measured = image.TextWidth(text);
    const int width = PixelScale() == 1 ? RoundUpTo8(measured) : measured;
    if (width <= 0 || !image.Create(width, image.CellHeight())) {
        return; // an empty text has no image
    }
    image.SetFont(font);
    image.Fill(kBlack);
    image.SetTextColor(PixelScale() == 1 ? kRed : ColorFromIndex(settings.valueColor));
    image.DrawTextLine(text, QPoint(0, 0));
    AppendPart(image, out, 0);
}

int CTimingInfo::GenerateData(std::vector<uint8_t>& out)
{
    out.clear();
    if (!Screen()) {
        return 0;
    }
    CSurface measure(1, 1);
    measure.SetFont(font);
    timing::TimingGlyphs glyphs;
    glyphs.narrow = Size { measure.TextWidth(QStringLiteral("A")), measure.CellHeight() };
    glyphs.titleWidth = measure.TextWidth(settings.title);
    const QString units[] = { settings.dayUnit, settings.hourUnit, settings.minuteUnit, settings.secondUnit };
    for (size_t i = 0; i < 4; ++i) {
        glyphs.unitWidths[i] = measure.TextWidth(units[i]);
    }
    // Digits share the cell of "1": draw each into it.
    const int cellWidth = measure.TextWidth(QStringLiteral("1"));
    CSurface cell;
    if (!cell.Create(
            PixelScale() == 1 ? RoundUpTo8(cellWidth) : std::max(1, cellWidth), measure.CellHeight())) {
        return 0;
    }
    cell.SetFont(font);
    cell.SetTextColor(PixelScale() == 1 ? kRed : ColorFromIndex(settings.valueColor));
    for (const QString& digit : timing::TimingDigitTexts()) {
        cell.Fill(kBlack);
        cell.DrawTextLine(digit, QPoint(0, 0));
        AppendPart(cell, glyphs.digitGlyphs, 0);
    }
    if (!settings.title.isEmpty()) {
        AppendImage(settings.title, glyphs.titleImage);
    }
    for (const QString& unit : units) {
        AppendImage(unit, glyphs.unitImages);
    }
    timing::BuildTimingPayload(settings, PixelScale(), glyphs, out);
    return 1;
}

void CTimingInfo::ExchangeStyle(bool store)
{
    if (store) {
        styleFields = timing::StoreTimingStyle(settings, font);
    } else {
        timing::LoadTimingStyle(styleFields, settings, font);
    }
}

void RegisterTimingItem(ItemFactory& factory)
{
    factory.Register(kKindTiming, [](const ModelEnvironment&) { return std::make_unique<CTimingInfo>(); });
}

} // namespace kavet
