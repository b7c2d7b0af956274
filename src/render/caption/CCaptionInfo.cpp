/*
 * A subtitle item. Draw lays the text out into pages and sizes a content bitmap that holds all of
 * them: side by side, stacked, or as one long line, depending on the effect. It draws the text
 * with per-character colours and copies the first item-sized frame into the frame bitmap.
 * frameCount is how many item-sized areas the content covers. contentBitmap and contentSize carry
 * over between draws, so an unchanged size with a non-scroll effect reuses the bitmap.
 * ExchangeStyle converts the settings to and from 14 text fields.
 */
#include "render/caption/CCaptionInfo.h"

#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/LeadingInt.h"
#include "render/EffectCatalogue.h"
#include "render/caption/CaptionDrawing.h"
#include "render/caption/CaptionLayout.h"
#include "render/caption/CaptionStyle.h"

#include <algorithm>

namespace kavet {

namespace {

bool Fits(Size size)
{
    // Both sides must be between 1 and kMaxSide.
    return size.width >= 1 && size.height >= 1 && size.width <= CSurface::kMaxSide
        && size.height <= CSurface::kMaxSide;
}

} // namespace

CCaptionInfo::CCaptionInfo()
{
    kind = kKindSubtitle;
}

Rect CCaptionInfo::DrawingRect() const
{
    const Rect area { 0, 0, itemRect.Width(), itemRect.Height() };
    // An empty visibleRect means the whole item area can be drawn. Otherwise visibleRect is
    // clamped to the area: with a 64×32 item, {-2,4,70,30} becomes {0,4,64,30}.
    if (visibleRect.Width() <= 0 || visibleRect.Height() <= 0) {
        return area;
    }
    return { std::max(visibleRect.left, 0), std::max(visibleRect.top, 0),
        std::min(visibleRect.right, area.right), std::min(visibleRect.bottom, area.bottom) };
}

Size CCaptionInfo::Measure(const QString& text) const
{
    // Draw sets measurer_'s font and spacing before the layout measures with it.
    return measurer_.MeasureText(text, kTextLeft, 0);
}

std::optional<Message> CCaptionInfo::DrawMessage() const
{
    // A message exists only after a Draw whose content bitmap could not be made, and it carries
    // only the key.
    if (!tooLong_) {
        return std::nullopt;
    }
    Message message;
    message.key = QString::fromLatin1(kTooLongKey);
    return message;
}

QString CCaptionInfo::SingleLineText(const QString& typed)
{
    // Trailing whitespace is cut first. Then every CR and LF is removed, joining the lines with
    // nothing between them: "ab\r\ncd \n" becomes "abcd".
    qsizetype end = typed.size();
    while (end > 0 && typed[end - 1].isSpace()) {
        --end;
    }
    QString text = typed.left(end);
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

bool CCaptionInfo::MakeBitmaps(Size size)
{
    // The bitmap is remade when the size changes, when there is no bitmap yet, and always for
    // scroll effects.
    const bool remake = size != contentSize || IsScrollEffect(effect) || contentBitmap.IsNull();
    if (remake) {
        // The size is kept even when no bitmap can be made for it, so that
        // the compiler refuses an oversized subtitle by its size.
        contentSize = size;
        if (!Fits(size) || !contentBitmap.Create(size.width, size.height)) {
            return false;
        }
    }
    // The frame bitmap is rebuilt only when the item's size changes.
    if (frameBitmap.GetSize() != Size { itemRect.Width(), itemRect.Height() }) {
        return MakeFrameBitmap();
    }
    return true;
}

void CCaptionInfo::PrepareContexts(Rgb textColor)
{
    // Both surfaces get the same settings, so text widths measured on one match what is drawn on
    // the other.
    for (CSurface* surface : { &contentBitmap, &frameBitmap }) {
        surface->ResetShapes();
        surface->SetCharacterSpacing(charSpacing);
        surface->SetFont(font);
        surface->SetTextColor(textColor);
    }
}

int CCaptionInfo::Draw()
{
    // These are reset first, so every early return leaves 0 frames and no too-long message.
    tooLong_ = false;
    frameCount = 0;
    currentFrame = 0;
    const Size area { itemRect.Width(), itemRect.Height() };
    if (area.width <= 0 || area.height <= 0) {
        contentBitmap = CSurface();
        contentSize = {};
        return 0;
    }
    const Rect visible = DrawingRect();
    measurer_.SetFont(font);
    measurer_.SetCharacterSpacing(charSpacing);
    const auto measure = [this](const QString& text) { return Measure(text); };
    // The layout depends on the measurer being set up just above.
    pages_ = CaptionLayout::LayoutPages(content, effect, { area, visible.Width(), font.height }, measure);
    const Size size = CaptionLayout::ContentSize(pages_, effect, area, measure);
    if (size.width < 1) {
        contentBitmap = CSurface(); // an area too narrow for one byte of pixels
        contentSize = {};
        return 0;
    }
    // An oversized or failed bitmap sets tooLong_ for DrawMessage, and 0 frames are returned.
    if (!MakeBitmaps(size)) {
        tooLong_ = true;
        contentBitmap = CSurface();
        return 0;
    }

    CharacterColors colors = MakeCharacterColors();
    // With random colours, the base text colour comes from the colour index; otherwise it is the
    // next colour of the sequence.
    PrepareContexts(colors.IsRandom() ? ColorFromIndex(color) : colors.Next());
    contentBitmap.Fill(kBlack);
    frameBitmap.FillRect(visible, kBlack);
    DrawPages(visible, colors);
    AdjustVertically();
    frameBitmap.Copy(contentBitmap, { 0, 0, area.width, area.height }, QPoint(0, 0));

    const int64_t contentPixels = static_cast<int64_t>(contentSize.width) * contentSize.height;
    const int64_t areaPixels = static_cast<int64_t>(area.width) * area.height;
    // This is a ceiling division in 64 bits. A 100×32 content on a 64×32 item gives 3200 / 2048,
    // rounded up to 2 frames.
    frameCount = static_cast<int32_t>((contentPixels + areaPixels - 1) / areaPixels);
    if (onDrawn) {
        onDrawn(*this);
    }
    return frameCount;
}

void CCaptionInfo::DrawPages(const Rect& visible, CharacterColors& colors)
{
    const int w = itemRect.Width();
    const int h = itemRect.Height();
    const int f = font.height;
    // Each page is one line, centred in its own item-wide slot at x = w × t and centred
    // vertically. With w 64 and a page 40 wide, page 2 starts at x 140.
    if (IsSidewaysPagedEffect(effect)) {
        for (int t = 0; t < pages_.size(); ++t) {
            const int x = w * t + (w - contentBitmap.TextWidth(pages_[t])) / 2;
            CaptionDrawing::DrawLine(contentBitmap, pages_[t], QPoint(x, (h - f) / 2), colors);
        }
    } else if (IsVerticalScrollEffect(effect)) {
        int y = 0;
        for (const QString& page : pages_) {
            for (const QString& line : page.split(u'\n')) {
                CaptionDrawing::DrawLine(contentBitmap, line, QPoint(visible.left, y), colors);
                y += f;
            }
        }
    } else if (IsSidewaysScrollEffect(effect)) {
        // The whole text is drawn as one line, centred vertically.
        CaptionDrawing::DrawLine(contentBitmap, content, QPoint(visible.left, (h - f) / 2), colors);
    } else {
        DrawPaged(visible, colors);
    }
}

// Each page is drawn centred into the frame, and the part the border leaves
// visible goes to the page's place in the content.
void CCaptionInfo::DrawPaged(const Rect& visible, CharacterColors& colors)
{
    const int w = itemRect.Width();
    const int h = itemRect.Height();
    const int f = font.height;
    for (int i = 0; i < pages_.size(); ++i) {
        // The visible area is cleared before each page, so no earlier page shows through.
        frameBitmap.FillRect(visible, kBlack);
        const QStringList lines = pages_[i].split(u'\n');
        // This centres the block of lines: with h 32, two lines and f 12, top is 4.
        const int top = (h - static_cast<int>(lines.size()) * f) / 2;
        for (int k = 0; k < lines.size(); ++k) {
            const int x = (w - frameBitmap.TextWidth(lines[k])) / 2;
            CaptionDrawing::DrawLine(frameBitmap, lines[k], QPoint(x, top + k * f), colors);
        }
        // Page i goes to row i × h, so the pages stack down the content.
        contentBitmap.Copy(frameBitmap, visible, QPoint(visible.left, i * h + visible.top));
    }
}

void CCaptionInfo::ExchangeStyle(bool store)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    if (store) {
        styleFields = { font.face, QString::number(font.height), flag(font.weight >= 700),
            flag(font.italic != 0), flag(font.underline != 0), CaptionStyle::ColorText(color),
            QString::number(charSpacing), content, QString::number(effect), QString::number(speed),
            QString::number(holdTime), QString::number(verticalStretch), QString::number(verticalOffset),
            QString::number(randomColors) };
        return;
    }
    // With too few fields, nothing is changed.
    if (styleFields.size() < kStyleFields) {
        return;
    }
    const QStringList& f = styleFields;
    const auto number = [](const QString& text) { return ParseLeadingInt(text); };
    const auto isOne = [](const QString& text) { return text == QStringLiteral("1"); };
    font.SetFace(f[0]);
    // Height and spacing are clamped. Strikeout is always cleared. Vertical stretch and offset are
    // taken as parsed.
    font.height = std::clamp(number(f[1]), 1, kMaxFontHeight);
    font.weight = isOne(f[2]) ? 700 : 400;
    font.italic = isOne(f[3]) ? 1 : 0;
    font.underline = isOne(f[4]) ? 1 : 0;
    font.strikeout = 0;
    color = CaptionStyle::ParseColorText(f[5]);
    charSpacing = std::clamp(number(f[6]), -kMaxCharSpacing, kMaxCharSpacing);
    content = f[7];
    effect = EffectInRange(number(f[8]));
    speed = SpeedInRange(number(f[9]));
    holdTime = HoldTimeInRange(number(f[10]));
    verticalStretch = number(f[11]);
    verticalOffset = number(f[12]);
    // randomColors is read only when the count is exactly kStyleFieldsWithRandom; otherwise it
    // keeps its value.
    if (styleFields.size() == kStyleFieldsWithRandom) {
        randomColors = static_cast<uint8_t>(number(f[13]));
    }
}

void RegisterCaptionItem(ItemFactory& factory)
{
    factory.Register(kKindSubtitle, [](const ModelEnvironment&) { return std::make_unique<CCaptionInfo>(); });
}

} // namespace kavet
