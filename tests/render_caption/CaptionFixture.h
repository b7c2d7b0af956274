#pragma once

#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ModelEnvironment.h"
#include "render/caption/CCaptionInfo.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace kavet::testing {

// A subtitle made through the item factory in an area of its own.
struct CaptionFixture {
    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area { 2, &screen, env };
    CCaptionInfo* item = nullptr;

    CaptionFixture(int width, int height, int colors = 0)
    {
        screen.Colors = static_cast<uint8_t>(colors);
        RegisterCaptionItem(env.Items());
        area.SetRect({ 0, 0, width, height }, 1);
        item = dynamic_cast<CCaptionInfo*>(area.CreateItem(2));
    }

    int Draw(const QString& text, int effect)
    {
        item->content = text;
        item->effect = static_cast<uint8_t>(effect);
        return item->Draw();
    }
};

// Lit columns (any channel) of rows top to bottom - 1 of a bitmap.
struct Ink {
    int left = -1;
    int right = -1; // exclusive
    int top = -1;
    int bottom = -1;
    bool Empty() const { return left < 0; }
};

inline Ink InkOf(const CSurface& s, const Rect& part)
{
    Ink ink;
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
            if ((s.Pixels()[static_cast<size_t>(y) * s.Width() + x] & 0xFFFFFF) == 0) {
                continue;
            }
            if (ink.Empty()) {
                ink = { x, x + 1, y, y + 1 };
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

// Ten CJK characters: with the 16-pixel Song face each is 16 pixels wide,
// so a 64-pixel line holds four.
inline const QString kTenCharacters = QStringLiteral("字幕显示测试文本内容");

} // namespace kavet::testing
