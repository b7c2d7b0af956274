// Colour fields of date, timing and lunar styles: any number a style text
// holds loads within the colour range, and the payload's colour byte (the
// low byte of colour + 1) is computed without overflow.

#include "render/datetime/DatePayload.h"
#include "render/datetime/DateSettings.h"
#include "render/datetime/StyleFields.h"
#include "render/datetime/TimingPayload.h"
#include "render/datetime/TimingSettings.h"
#include "render/lunar/LunarItem.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace kavet {
namespace {

using payload::Bytes;

// One kind: where its colour sits in its style list, how it loads, and the
// payload byte it sends for a colour set on the item.
struct ColorKind {
    const char* name;
    std::function<QStringList()> newStyle;
    int field;
    std::function<int(const QStringList&)> load;
    std::function<uint8_t(int)> payloadByte;
};

std::vector<ColorKind> Kinds()
{
    return {
        { "date", [] { return date::StoreDateStyle({}, {}); }, 8,
            [](const QStringList& f) {
                date::DateSettings s;
                FontDescription font;
                EXPECT_TRUE(date::LoadDateStyle(f, s, font));
                return s.dateColor;
            },
            [](int color) {
                date::DateSettings s;
                s.dateColor = color;
                Bytes out;
                QString error;
                EXPECT_TRUE(date::BuildDatePayload(s, 1, {}, out, error));
                return out.at(22);
            } },
        { "timing", [] { return timing::StoreTimingStyle({}, {}); }, 1,
            [](const QStringList& f) {
                timing::TimingSettings s;
                FontDescription font;
                EXPECT_TRUE(timing::LoadTimingStyle(f, s, font));
                return s.valueColor;
            },
            [](int color) {
                timing::TimingSettings s;
                s.valueColor = color;
                Bytes out;
                timing::BuildTimingPayload(s, 1, {}, out);
                return out.at(6);
            } },
        { "lunar", [] { return lunar::StoreLunarStyle(0, {}); }, 0,
            [](const QStringList& f) {
                int32_t color = 0;
                FontDescription font;
                EXPECT_TRUE(lunar::LoadLunarStyle(f, color, font));
                return color;
            },
            [](int color) { return lunar::LunarHeader(16, color, 1).at(8); } },
    };
}

TEST(ColorFields, LoadWithinTheRangeAndSendTheLowByteOfColorPlusOne)
{
    const struct {
        const char* text;
        int loaded;
    } loads[] = { { "2", 2 }, { "16777215", style::kMaxColor }, { "2147483647", style::kMaxColor },
        { "99999999999", style::kMaxColor }, { "-1", 0 }, { "-2147483648", 0 } };
    const struct {
        int color;
        uint8_t byte;
    } bytes[] = { { 0, 1 }, { 6, 7 }, { 0x0000FF, 0x00 }, { style::kMaxColor, 0x00 }, { INT_MAX, 0x00 },
        { INT_MIN, 0x01 } };
    for (const ColorKind& kind : Kinds()) {
        for (const auto& c : loads) {
            QStringList fields = kind.newStyle();
            fields[kind.field] = QString::fromLatin1(c.text);
            EXPECT_EQ(kind.load(fields), c.loaded) << kind.name << " " << c.text;
        }
        for (const auto& c : bytes) {
            EXPECT_EQ(kind.payloadByte(c.color), c.byte) << kind.name << " " << c.color;
        }
    }
}

} // namespace
} // namespace kavet
