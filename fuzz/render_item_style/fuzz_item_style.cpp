// Feeds arbitrary text as the style fields of the date, timing, lunar and
// clock dial items (fields separated by "{)&(}"), then lays out and describes every
// item that loaded: a stored list must load again to the same list, and
// every offset a description holds must lie inside it.
#include "model/StyleText.h"
#include "render/datetime/DateLayout.h"
#include "render/datetime/DatePayload.h"
#include "render/datetime/TimingLayout.h"
#include "render/datetime/TimingPayload.h"
#include "render/datetime/TimingValue.h"
#include "render/dial/DialGeometry.h"
#include "render/dial/DialPayload.h"
#include "render/dial/DialStyle.h"
#include "render/dial/DialText.h"
#include "render/dial/HandImages.h"
#include "render/lunar/LunarDate.h"
#include "render/lunar/LunarItem.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace kavet;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

uint32_t BE32(const payload::Bytes& b, size_t at)
{
    return (uint32_t { b[at] } << 24) | (uint32_t { b[at + 1] } << 16) | (uint32_t { b[at + 2] } << 8)
        | b[at + 3];
}

Size Measure(const QString& text)
{
    int width = 0;
    for (const QChar c : text) {
        width += c.unicode() < 0x80 ? 8 : 16;
    }
    return { width, 16 };
}

void Date(const QStringList& fields)
{
    date::DateSettings s;
    FontDescription font;
    if (!date::LoadDateStyle(fields, s, font)) {
        return;
    }
    const QStringList stored = date::StoreDateStyle(s, font);
    date::DateSettings again;
    FontDescription againFont;
    Check(date::LoadDateStyle(stored, again, againFont) && date::StoreDateStyle(again, againFont) == stored);

    const date::DateLayout layout = date::LayoutDate(
        s, date::MakeDateParts(s, QDateTime(QDate(2024, 5, 7), QTime(9, 5, 3))), Measure, 16, 16);
    s.datePos = layout.datePos;
    s.weekPos = layout.weekPos;
    s.timePos = layout.timePos;
    date::DateGlyphs glyphs;
    glyphs.digitGlyphs.assign(12 * 16, 1);
    glyphs.unitGlyphs.assign(15 * 32, 2);
    glyphs.weekdayGlyphs.assign(7 * 96, 3);
    for (const int k : { 1, 2 }) {
        payload::Bytes out;
        QString error;
        if (date::BuildDatePayload(s, k, glyphs, out, error)) {
            Check(BE32(out, date::kDigitOffsetSlot) + glyphs.digitGlyphs.size()
                == BE32(out, date::kUnitOffsetSlot));
            Check(BE32(out, date::kUnitOffsetSlot) + glyphs.unitGlyphs.size() == out.size());
        } else {
            Check(out.empty() && !error.isEmpty());
        }
    }
}

void Timing(const QStringList& fields)
{
    timing::TimingSettings s;
    FontDescription font;
    if (!timing::LoadTimingStyle(fields, s, font)) {
        return;
    }
    const QStringList stored = timing::StoreTimingStyle(s, font);
    timing::TimingSettings again;
    FontDescription againFont;
    Check(timing::LoadTimingStyle(stored, again, againFont)
        && timing::StoreTimingStyle(again, againFont) == stored);

    const int64_t now = 1715056496;
    timing::LimitTarget(s, now);
    const QString value = timing::TimingValueText(s, timing::ComputeTimingValue(s.target, now));
    const timing::TimingLayout layout = timing::LayoutTiming(s, value, Measure);
    s.titlePos = layout.titlePos;
    s.valuePos = layout.valuePos;
    timing::TimingGlyphs glyphs;
    glyphs.digitGlyphs.assign(160, 1);
    payload::Bytes out;
    timing::BuildTimingPayload(s, 2, glyphs, out);
    Check(BE32(out, timing::kDigitOffsetSlot) + glyphs.digitGlyphs.size() == out.size());
}

void Lunar(const QStringList& fields)
{
    int32_t color = 0;
    FontDescription font;
    if (!lunar::LoadLunarStyle(fields, color, font)) {
        return;
    }
    const QStringList stored = lunar::StoreLunarStyle(color, font);
    int32_t againColor = 0;
    FontDescription againFont;
    Check(lunar::LoadLunarStyle(stored, againColor, againFont)
        && lunar::StoreLunarStyle(againColor, againFont) == stored);
    Check(lunar::LunarHeader(font.height, color, 1).size() == lunar::kGlyphsStart);
    // The first three fields as a date: any numbers, never a crash.
    lunar::CanvasText(lunar::SolarToLunar(font.height, color, font.italic));
}

void Dial(const QStringList& fields)
{
    dial::DialSettings s;
    if (!dial::LoadDialStyle(fields, s)) {
        return;
    }
    const QStringList stored = dial::StoreDialStyle(s);
    dial::DialSettings again;
    Check(dial::LoadDialStyle(stored, again) && dial::StoreDialStyle(again) == stored);

    const dial::DialTexts texts = dial::TextsOn(s, QDate(2024, 5, 7));
    const dial::TextPlaces places = dial::PlaceTexts(
        s, texts, { 64, 64 }, [](const FontDescription&, const QString& text) { return Measure(text); });
    s.datePos = places.date.value_or(s.datePos);
    s.weekPos = places.week.value_or(s.weekPos);
    const dial::DialGeometry g = dial::MakeGeometry(Rect { 0, 0, 64, 64 }, s);
    dial::DialImages images;
    for (int i = 0; i < dial::kHandImageCount; ++i) {
        const dial::HandPose pose = dial::PoseOfImage(i);
        const dial::HandPolygon hand = pose.minuteHand
            ? dial::MakeHandPolygon(g.centre, dial::MinuteHandAngle(pose.minute, 0),
                dial::MinuteHandReach(g.radius, s.minuteHandWidth))
            : dial::MakeHandPolygon(g.centre, dial::HourHandAngle(pose.hour, pose.minute, 0),
                dial::HourHandReach(g.radius, s.hourHandWidth));
        const Rect box = dial::HandBox(hand);
        Check(box.Width() % 8 == 0 && box.Width() > 0 && box.Height() > 0);
        images.hands.emplace_back();
        dial::AppendHandImageHead(box, 2, images.hands.back());
        (void)dial::MarkPoint(g, static_cast<float>(i) * dial::Pi() / 60.0F);
    }
    for (int second = 0; second < 60; ++second) {
        images.seconds[static_cast<size_t>(second)] = dial::MakeSecondHand(g.centre, g.radius, second);
    }
    images.digitGlyphs.assign(12 * 16, 1);
    images.unitGlyphs.assign(15 * 32, 2);
    images.weekdayGlyphs.assign(7 * 96, 3);
    payload::Bytes out;
    QString error;
    if (dial::BuildDialPayload(s, 2, images, out, error)) {
        Check(BE32(out, 0) == dial::kHandTableStart);
        Check(BE32(out, dial::kHandTableStart) == dial::kFaceStart);
        Check(BE32(out, dial::kDigitOffsetSlot) + images.digitGlyphs.size()
            == BE32(out, dial::kUnitOffsetSlot));
        Check(BE32(out, dial::kUnitOffsetSlot) + images.unitGlyphs.size() == out.size());
    } else {
        Check(out.empty() && !error.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool zone = [] {
        setenv("TZ", "CST-8", 1);
        tzset();
        return true;
    }();
    (void)zone;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList fields = StyleText::Split(text);
    Date(fields);
    Timing(fields);
    Lunar(fields);
    Dial(fields);
    return 0;
}
