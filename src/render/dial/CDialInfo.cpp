#include "render/dial/CDialInfo.h"

#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "render/datetime/DatePatterns.h"
#include "render/datetime/DatePayload.h"
#include "render/datetime/LocalTime.h"
#include "render/dial/DialDrawing.h"
#include "render/dial/DialPayload.h"
#include "render/dial/DialStyle.h"
#include "render/dial/DialText.h"
#include "render/dial/HandImages.h"

#include <QDateTime>

namespace kavet {

using namespace dial;

namespace {

Size Measure(const FontDescription& font, const QString& text)
{
    CSurface measure(1, 1);
    measure.SetFont(font);
    return { measure.TextWidth(text), measure.CellHeight() };
}

ColorModel ColorsOf(const CScreenInfo* screen)
{
    return screen != nullptr ? ColorModel::Of(*screen) : ColorModel {};
}

} // namespace

CDialInfo::CDialInfo()
    : now_([] { return QDateTime::currentSecsSinceEpoch(); })
{
    kind = kKindDial;
    effect = 1;
    settings.SetUnitFonts(font);
}

QDate CDialInfo::Today() const
{
    const auto local = LocalTime(now_());
    return local ? QDate(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday) : QDate(2000, 1, 1);
}

int CDialInfo::Draw()
{
    const auto local = LocalTime(now_());
    if (!local) {
        return DrawAt(0, 0, 0, QDate(2000, 1, 1));
    }
    return DrawAt(local->tm_hour, local->tm_min, local->tm_sec,
        QDate(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday));
}

bool CDialInfo::PrepareBitmaps()
{
    const Size area { itemRect.Width(), itemRect.Height() };
    if (contentBitmap.GetSize() != area || frameBitmap.GetSize() != area) {
        if (!contentBitmap.Create(area.width, area.height) || !frameBitmap.Create(area.width, area.height)) {
            return false;
        }
    }
    contentBitmap.Fill(kBlack);
    return true;
}

DialGeometry CDialInfo::Geometry()
{
    const DialGeometry geometry = MakeGeometry(visibleRect, settings);
    settings.centre = { geometry.centre.x(), geometry.centre.y() };
    settings.radius = geometry.radius;
    return geometry;
}

TextPlaces CDialInfo::PlaceTexts(const DialTexts& texts)
{
    const TextPlaces places
        = dial::PlaceTexts(settings, texts, { visibleRect.Width(), visibleRect.Height() }, Measure);
    if (places.date) {
        settings.datePos = *places.date;
    }
    if (places.week) {
        settings.weekPos = *places.week;
    }
    return places;
}

void CDialInfo::DrawFace(const DialPainter& painter, const DialTexts& texts, const TextPlaces& places)
{
    painter.DrawMarks(contentBitmap);
    if (settings.showMinuteMarks != 0) {
        painter.DrawMinuteDots(contentBitmap);
    }
    if (places.fixed) {
        painter.DrawText(contentBitmap, settings.fixedText, texts.fixed, *places.fixed);
    }
}

int CDialInfo::DrawAt(int hour, int minute, int second, const QDate& day)
{
    if (!PrepareBitmaps()) {
        return 0;
    }
    const DialGeometry geometry = Geometry();
    const DialPainter painter(settings, geometry, ColorsOf(Screen()), font);
    const DialTexts texts = TextsOn(settings, day);
    const TextPlaces places = PlaceTexts(texts);
    DrawFace(painter, texts, places);
    painter.DrawHand(contentBitmap, painter.HourHand(hour, minute, second), settings.hourHandColor);
    painter.DrawHand(contentBitmap, painter.MinuteHand(minute, second), settings.minuteHandColor);
    painter.DrawSecondHand(contentBitmap, second);
    if (places.date) {
        painter.DrawText(contentBitmap, settings.date, texts.date, *places.date);
    }
    if (places.week) {
        painter.DrawText(contentBitmap, settings.week, texts.week, *places.week);
    }
    // The dial is laid out in area pixels already, so the canvas frame is
    // the drawing itself.
    frameBitmap.Copy(contentBitmap, contentBitmap.Bounds(), QPoint(0, 0));
    frameCount = 1;
    return 1;
}

dial::HandPolygon CDialInfo::PoseHand(const DialPainter& painter, int image)
{
    const HandPose pose = PoseOfImage(image);
    return pose.minuteHand ? painter.MinuteHand(pose.minute, 0) : painter.HourHand(pose.hour, pose.minute, 0);
}

payload::Bytes CDialInfo::HandImage(const DialPainter& painter, int image)
{
    const HandPose pose = PoseOfImage(image);
    const HandPolygon hand = PoseHand(painter, image);
    contentBitmap.Fill(kBlack);
    painter.DrawHand(
        contentBitmap, hand, pose.minuteHand ? settings.minuteHandColor : settings.hourHandColor);
    const Rect box = HandBox(hand);
    payload::Bytes bytes;
    AppendHandImageHead(box, PixelScale(), bytes);
    CSurface part;
    if (part.Create(box.Width(), box.Height())) {
        part.Copy(contentBitmap, box, QPoint(0, 0));
        AppendPart(part, bytes, 1);
    }
    return bytes;
}

CDialInfo::GlyphTables CDialInfo::Glyphs() const
{
    const auto table = [](QStringList texts, const FontDescription& glyphFont, const QString& widest) {
        const Size size = Measure(glyphFont, widest);
        return GlyphTable { std::move(texts), glyphFont,
            { std::max(1, size.width), std::max(1, size.height) } };
    };
    // Digits and units are drawn in the item's own font.
    GlyphTables tables {
        std::nullopt,
        table(DialDigitTexts(settings.date.text), font, QStringLiteral("1")),
        table(date::UnitGlyphTexts(), font, QStringLiteral("年")),
    };
    if (settings.week.IsShown()) {
        const bool english = date::IsEnglishWeek(settings.week.text);
        tables.week
            = table(date::WeekdayGlyphTexts(english), settings.week.font, date::WeekdayCellText(english));
    }
    return tables;
}

void CDialInfo::AppendGlyphs(const GlyphTable& table, payload::Bytes& out) const
{
    CSurface glyph;
    if (!glyph.Create(table.cell.width, table.cell.height)) {
        return;
    }
    glyph.SetFont(table.font);
    glyph.SetTextColor(PixelScale() == 2 ? ColorFromIndex(settings.date.color) : kRed);
    for (const QString& text : table.texts) {
        glyph.Fill(kBlack);
        glyph.DrawTextLine(text, QPoint(0, 0));
        AppendPart(glyph, out, 0);
    }
}

int CDialInfo::GenerateData(std::vector<uint8_t>& out)
{
    out.clear();
    if (Screen() == nullptr || !PrepareBitmaps()) {
        return 0;
    }
    const DialGeometry geometry = Geometry();
    const DialPainter painter(settings, geometry, ColorsOf(Screen()), font);

    DialImages images;
    const DialTexts texts = TextsOn(settings, Today());
    DrawFace(painter, texts, PlaceTexts(texts));
    PackBitmap(contentBitmap, images.face, 1);
    for (int image = 0; image < kHandImageCount; ++image) {
        images.hands.push_back(HandImage(painter, image));
    }
    for (int second = 0; second < 60; ++second) {
        images.seconds[static_cast<size_t>(second)]
            = MakeSecondHand(geometry.centre, geometry.radius, second);
    }
    const GlyphTables tables = Glyphs();
    if (tables.week) {
        images.weekdayCell = tables.week->cell;
        AppendGlyphs(*tables.week, images.weekdayGlyphs);
    }
    AppendGlyphs(tables.digits, images.digitGlyphs);
    AppendGlyphs(tables.units, images.unitGlyphs);

    QString error;
    const bool built = BuildDialPayload(settings, PixelScale(), images, out, error);
    Draw();
    return built ? 1 : 0;
}

int CDialInfo::EstimateDataSize()
{
    // The size GenerateData gives, counted from the sizes of its parts
    // without drawing them.
    const Size area { itemRect.Width(), itemRect.Height() };
    if (Screen() == nullptr || !CSurface::Fits(area.width, area.height)) {
        return 0;
    }
    const QString pattern = settings.date.IsShown() ? DialControllerPattern(settings.date.text) : QString();
    if (pattern.size() > 255) {
        return 0; // GenerateData cannot describe it
    }
    size_t size = kFaceStart + PackedSize(area.width, area.height, Format(), 1);
    const DialGeometry geometry = MakeGeometry(visibleRect, settings);
    const DialPainter painter(settings, geometry, ColorsOf(Screen()), font);
    for (int image = 0; image < kHandImageCount; ++image) {
        const Rect box = HandBox(PoseHand(painter, image));
        size += kHandImageHeadSize + PartSize({ box.Width(), box.Height() }, 1);
    }
    size += 1 + static_cast<size_t>(pattern.size()) + 1;
    const GlyphTables tables = Glyphs();
    size += tables.week ? 2 + GlyphsSize(*tables.week) : 1;
    size += GlyphsSize(tables.digits) + GlyphsSize(tables.units);
    return static_cast<int>(size);
}

size_t CDialInfo::GlyphsSize(const GlyphTable& table) const
{
    return static_cast<size_t>(table.texts.size()) * PartSize(table.cell, 0);
}

void CDialInfo::ExchangeStyle(bool store)
{
    if (store) {
        styleFields = StoreDialStyle(settings);
    } else {
        LoadDialStyle(styleFields, settings);
    }
}

void RegisterDialItem(ItemFactory& factory)
{
    factory.Register(kKindDial, [](const ModelEnvironment&) { return std::make_unique<CDialInfo>(); });
}

} // namespace kavet
