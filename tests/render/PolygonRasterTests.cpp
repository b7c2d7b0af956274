// The surface draws polygons without the platform painter; its pixels must
// be the painter's, pixel for pixel, for every shape the effects draw and for
// odd ones.

#include "render/Surface.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kavet {
namespace {

using Shape = std::vector<QPoint>;

constexpr QRgb kBackground = 0xFF000000u;
constexpr Rgb kPenColor = MakeRgb(0xFF, 0x20, 0x00);
constexpr Rgb kBrushColor = MakeRgb(0xFF, 0xFF, 0xFF);

struct Drawing {
    int w;
    int h;
    Rect clip;
    int penWidth; // 0: no outline
    bool brush;
};

// Pixels in which the surface's drawing of `shapes` (one after another)
// differs from the painter's.
int DifferingPixels(const Drawing& d, const std::vector<Shape>& shapes)
{
    CSurface s(d.w, d.h);
    s.SetClip(d.clip);
    if (d.penWidth > 0) {
        s.SetPen(kPenColor, d.penWidth);
    } else {
        s.SetNullPen();
    }
    if (d.brush) {
        s.SetBrush(kBrushColor);
    } else {
        s.SetNullBrush();
    }
    std::vector<std::span<const QPoint>> spans(shapes.begin(), shapes.end());
    s.Polygons(spans);

    QImage reference(d.w, d.h, QImage::Format_RGB32);
    reference.fill(kBackground);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(QRect(d.clip.left, d.clip.top, d.clip.Width(), d.clip.Height()));
        painter.setPen(d.penWidth > 0 ? QPen(QColor(ToPixel(kPenColor)), d.penWidth) : QPen(Qt::NoPen));
        painter.setBrush(d.brush ? QBrush(QColor(ToPixel(kBrushColor))) : QBrush(Qt::NoBrush));
        for (const Shape& shape : shapes) {
            painter.drawPolygon(shape.data(), static_cast<int>(shape.size()), Qt::OddEvenFill);
        }
    }
    int differing = 0;
    for (int y = 0; y < d.h; ++y) {
        const auto* expected = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        const uint32_t* drawn = s.Pixels() + static_cast<size_t>(y) * d.w;
        for (int x = 0; x < d.w; ++x) {
            differing += drawn[x] != expected[x];
        }
    }
    return differing;
}

std::string Describe(const Drawing& d, const std::vector<Shape>& shapes)
{
    std::string text = std::to_string(d.w) + "x" + std::to_string(d.h) + " pen " + std::to_string(d.penWidth)
        + (d.brush ? " brush" : "") + " clip " + std::to_string(d.clip.left) + ","
        + std::to_string(d.clip.top) + "," + std::to_string(d.clip.right) + ","
        + std::to_string(d.clip.bottom) + ":";
    for (const Shape& shape : shapes) {
        text += " [";
        for (const QPoint& p : shape) {
            text += " " + std::to_string(p.x()) + "," + std::to_string(p.y());
        }
        text += " ]";
    }
    return text;
}

// The shapes of the wiping effects on a w x h area, step by step: four
// blades turning about the centre, a diamond, a fan and diagonal wipes.
std::vector<std::vector<Shape>> EffectShapes(int w, int h)
{
    std::vector<std::vector<Shape>> steps;
    const int cx = w / 2;
    const int cy = h / 2;
    const QPoint c(cx, cy);
    for (int s = 0; s <= (w + h) / 32 + 1; ++s) {
        const int a = 16 * s;
        steps.push_back({
            a < cx ? Shape { c, { cx, 0 }, { cx + a, 0 }, { cx + a, 0 } }
                   : Shape { c, { cx, 0 }, { w, 0 }, { w, a - cx } },
            a < cy ? Shape { c, { w, cy }, { w, cy + a }, { w, cy + a } }
                   : Shape { c, { w, cy }, { w, h }, { w + cy - a, h } },
            a < cx ? Shape { c, { cx, h }, { cx - a, h }, { cx - a, h } }
                   : Shape { c, { cx, h }, { 0, h }, { 0, h + cx - a } },
            a < cy ? Shape { c, { 0, cy }, { 0, cy - a }, { 0, cy - a } }
                   : Shape { c, { 0, cy }, { 0, 0 }, { a - cy, 0 } },
        });
    }
    const int k = w / h;
    for (int s = -h / 2; s <= h / 2; s += 2) {
        steps.push_back({ { { w / 2, s }, { k * s, h / 2 }, { w / 2, h - s }, { w - k * s, h / 2 } } });
    }
    for (int s = w / 2; s <= h + w; s += 4) {
        steps.push_back({ s > w ? Shape { { w / 2, h }, { 0, s - w }, { 0, 0 }, { w, 0 }, { w, s - w } }
                                : Shape { { w / 2, h }, { w - s, 0 }, { w - s, 0 }, { s, 0 }, { s, 0 } } });
    }
    // The diagonal wipes' triangles, every third step.
    auto down = [&](int v) { return static_cast<int>(std::trunc(v * (static_cast<double>(h) / w))); };
    for (int s = -w; s <= 2 * w; s += 24) {
        steps.push_back({ { { w, h }, { s, h }, { w, down(s) } } });
        steps.push_back({ { { 0, 0 }, { s + w, 0 }, { 0, down(s + w) } } });
        steps.push_back({ { { s - w, 0 }, { w, 0 }, { w, down(2 * w - s) } } });
        steps.push_back({ { { 0, h }, { s, h }, { 0, h - down(s) } } });
    }
    return steps;
}

// Areas from 1 x 1 to 200 x 100 at a stride, every step of each effect,
// whole and clipped.
TEST(PolygonRaster, EffectShapesMatchThePainter)
{
    for (int w = 1; w <= 200; w += (w < 8 ? 1 : 16)) {
        for (int h = 1; h <= 100; h += (h < 6 ? 1 : 10)) {
            // Every other area under a clip inside it.
            const Rect clip = (w + h) % 2 ? Rect { 0, 0, w, h } : Rect { w / 5, h / 4, w - w / 6, h - h / 3 };
            for (const std::vector<Shape>& shapes : EffectShapes(w, h)) {
                const Drawing d { w, h, clip, 1, true };
                ASSERT_EQ(DifferingPixels(d, shapes), 0) << Describe(d, shapes);
            }
        }
    }
}

// Odd shapes: degenerate (points, lines, repeated corners), crossing
// themselves, reaching far past the bitmap, with outline only or fill only.
TEST(PolygonRaster, OddShapesMatchThePainter)
{
    const std::vector<std::pair<Drawing, std::vector<Shape>>> cases = {
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 5, 5 }, { 5, 5 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 5, 5 }, { 5, 5 }, { 5, 5 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 2, 3 }, { 17, 3 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 2, 1 }, { 9, 8 }, { 16, 15 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 0, 0 }, { 19, 9 }, { 19, 0 }, { 0, 9 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { -50, -40 }, { 70, 5 }, { -30, 60 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { -5000, 3 }, { 9000, 4 }, { 10, 9000 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true },
            { { { -1000000, -1000000 }, { 1000000, 9 }, { -3, 1000000 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, false }, { { { 1, 1 }, { 18, 2 }, { 10, 8 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 0, true }, { { { 1, 1 }, { 18, 2 }, { 10, 8 } } } },
        { { 20, 10, { 3, 2, 15, 7 }, 1, true }, { { { 1, 1 }, { 18, 2 }, { 10, 8 }, { 1, 1 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 2, 2 }, { 12, 2 }, { 12, 8 }, { 2, 8 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 12, 2 }, { 12, 8 }, { 2, 8 }, { 2, 2 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 2, 2 }, { 12, 2 }, { 12, 8 }, { 2, 8 }, { 2, 2 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 2, true }, { { { 1, 1 }, { 18, 2 }, { 10, 8 } } } },
        { { 1, 1, { 0, 0, 1, 1 }, 1, true }, { { { 0, 0 }, { 1, 0 }, { 1, 1 } } } },
        { { 20, 10, { 0, 0, 20, 10 }, 1, true }, { { { 3, 1 }, { 3, 8 }, { 4, 1 }, { 4, 8 } } } },
        // The first corner repeated at the end, once or twice: the side
        // before it closes the outline.
        { { 48, 11, { 0, 0, 48, 11 }, 1, true }, { { { 16, 8 }, { 11, 7 }, { 16, 8 } } } },
        { { 76, 15, { 0, 0, 76, 15 }, 1, false },
            { { { 38, 0 }, { 19, 3 }, { 19, 18 }, { 38, 0 }, { 38, 0 } } } },
    };
    for (const auto& [d, shapes] : cases) {
        EXPECT_EQ(DifferingPixels(d, shapes), 0) << Describe(d, shapes);
    }
}

// Random polygons of two to eight corners in and around bitmaps of many
// sizes, under random clips.
TEST(PolygonRaster, RandomShapesMatchThePainter)
{
    std::mt19937 random(29);
    auto pick = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    for (int round = 0; round < 3000; ++round) {
        const int w = pick(1, 120);
        const int h = pick(1, 60);
        const int left = pick(0, w - 1);
        const int top = pick(0, h - 1);
        const Rect clip
            = round % 2 ? Rect { 0, 0, w, h } : Rect { left, top, pick(left + 1, w), pick(top + 1, h) };
        const Drawing d { w, h, clip, round % 7 == 0 ? 0 : 1, round % 5 != 0 };
        // Corners near the bitmap, far around it, or on a coarse grid
        // through its edges and centre (repeated corners, shared sides).
        const int kind = round % 3;
        const int reach = kind == 0 ? 3 * w : 4;
        std::vector<Shape> shapes(pick(1, 3));
        for (Shape& shape : shapes) {
            shape.resize(pick(2, 8));
            for (QPoint& p : shape) {
                p = kind == 2 ? QPoint(pick(-1, 5) * w / 4, pick(-1, 5) * h / 4)
                              : QPoint(pick(-reach, w + reach), pick(-reach, h + reach));
            }
        }
        ASSERT_EQ(DifferingPixels(d, shapes), 0) << Describe(d, shapes);
    }
}

} // namespace
} // namespace kavet
