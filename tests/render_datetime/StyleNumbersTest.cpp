// Colour and font height fields of date, timing and lunar styles: any
// number a style text holds loads within the valid range, and the payload
// bytes made from them are computed without overflow.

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

// The colour and font height an item kind loads from a style list.
struct Loaded {
    int color = 0;
    int fontHeight = 0;
};

// One kind: where its colour and font height sit in its style list, how it
// loads, and the payload byte it sends for a colour set on the item.
struct StyleKind {
    const char* name;
    std::function<QStringList()> newStyle;
    int colorField;
    int fontHeightField;
    std::function<Loaded(const QStringList&)> load;
    std::function<uint8_t(int)> colorByte;
};

// Loads a style list with `load` into fresh settings and reads the colour
// field `color` of them.
template<typename Settings>
std::function<Loaded(const QStringList&)> LoadInto(
    bool (*load)(const QStringList&, Settings&, FontDescription&), int32_t Settings::*color)
{
    return [load, color](const QStringList& f) {
        Settings s;
        FontDescription font;
        EXPECT_TRUE(load(f, s, font));
        return Loaded { s.*color, font.height };
    };
}

std::vector<StyleKind> Kinds()
{
    return {
        { "date", [] { return date::StoreDateStyle({}, {}); }, 8, 1,
            LoadInto(&date::LoadDateStyle, &date::DateSettings::dateColor),
            [](int color) {
                date::DateSettings s;
                s.dateColor = color;
                Bytes out;
                QString error;
                EXPECT_TRUE(date::BuildDatePayload(s, 1, {}, out, error));
                return out.at(22);
            } },
        { "timing", [] { return timing::StoreTimingStyle({}, {}); }, 1, 5,
            LoadInto(&timing::LoadTimingStyle, &timing::TimingSettings::valueColor),
            [](int color) {
                timing::TimingSettings s;
                s.valueColor = color;
                Bytes out;
                timing::BuildTimingPayload(s, 1, {}, out);
                return out.at(6);
            } },
        { "lunar", [] { return lunar::StoreLunarStyle(0, {}); }, 0, 2,
            [](const QStringList& f) {
                int32_t color = 0;
                FontDescription font;
                EXPECT_TRUE(lunar::LoadLunarStyle(f, color, font));
                return Loaded { color, font.height };
            },
            [](int color) { return lunar::LunarHeader(16, color, 1).at(8); } },
    };
}

TEST(StyleNumbers, ColorsLoadWithinTheRangeAndSendTheLowByteOfColorPlusOne)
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
    for (const StyleKind& kind : Kinds()) {
        for (const auto& c : loads) {
            QStringList fields = kind.newStyle();
            fields[kind.colorField] = QString::fromLatin1(c.text);
            EXPECT_EQ(kind.load(fields).color, c.loaded) << kind.name << " " << c.text;
        }
        for (const auto& c : bytes) {
            EXPECT_EQ(kind.colorByte(c.color), c.byte) << kind.name << " " << c.color;
        }
    }
}

TEST(StyleNumbers, FontHeightsLoadWithinOneToAThousandPixels)
{
    const struct {
        const char* text;
        int loaded;
    } cases[] = { { "16", 16 }, { "1000", 1000 }, { "1001", 1000 }, { "2147483647", 1000 }, { "0", 1 },
        { "-2147483648", 1 } };
    for (const StyleKind& kind : Kinds()) {
        for (const auto& c : cases) {
            QStringList fields = kind.newStyle();
            fields[kind.fontHeightField] = QString::fromLatin1(c.text);
            EXPECT_EQ(kind.load(fields).fontHeight, c.loaded) << kind.name << " " << c.text;
        }
    }
    // The lunar header's sizes are the pixel scale times the font height.
    const Bytes header = lunar::LunarHeader(style::kMaxFontHeight, 0, 2);
    EXPECT_EQ((header[0] << 8) | header[1], 2 * style::kMaxFontHeight);
}

} // namespace
} // namespace kavet
