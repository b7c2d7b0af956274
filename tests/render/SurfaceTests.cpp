#include "render/Divider.h"
#include "render/SummedArea.h"
#include "render/Surface.h"

#include <QPainter>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace kavet {
namespace {

int CountLit(const CSurface& s)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            n += s.GetPixel(x, y) != kBlack;
        }
    }
    return n;
}

TEST(Surface, NewBitmapsAreBlackAndSizesAreBounded)
{
    CSurface s(5, 3);
    EXPECT_EQ(CountLit(s), 0);
    EXPECT_EQ(s.Image().bytesPerLine(), 20); // no row padding
    CSurface bad;
    EXPECT_FALSE(bad.Create(0, 4));
    EXPECT_FALSE(bad.Create(65537, 1));
    EXPECT_TRUE(bad.IsNull());
}

TEST(Surface, LitPixelsWinWhenShrinking)
{
    CSurface source(8, 2);
    source.SetPixel(5, 1, kRed);
    source.SetPixel(0, 0, kGreen);
    CSurface target(2, 1);
    target.StretchLit(source, source.Bounds(), target.Bounds());
    EXPECT_EQ(target.GetPixel(0, 0), kGreen);
    EXPECT_EQ(target.GetPixel(1, 0), kRed);

    // Growing repeats pixels; a negative height mirrors.
    CSurface tall(2, 4);
    CSurface column(1, 2);
    column.SetPixel(0, 0, kRed);
    tall.StretchLit(column, column.Bounds(), { 0, 4, 2, 0 });
    EXPECT_EQ(tall.GetPixel(1, 3), kRed);
    EXPECT_EQ(tall.GetPixel(1, 2), kRed);
    EXPECT_EQ(tall.GetPixel(0, 0), kBlack);

    // A source rectangle away from the origin and partly outside the source.
    CSurface wide(6, 1);
    wide.SetPixel(4, 0, kRed);
    CSurface out(4, 1);
    out.StretchLit(wide, { 3, 0, 7, 1 }, out.Bounds());
    EXPECT_EQ(out.GetPixel(0, 0), kBlack);
    EXPECT_EQ(out.GetPixel(1, 0), kRed);
    EXPECT_EQ(out.GetPixel(3, 0), kBlack);
}

TEST(Surface, ShapesFollowTheContextAndTheEvenOddRule)
{
    CSurface s(20, 20);
    s.Rectangle({ 2, 2, 8, 8 }); // white brush, black pen
    EXPECT_EQ(s.GetPixel(2, 2), kBlack);
    EXPECT_EQ(s.GetPixel(3, 3), kWhite);
    EXPECT_EQ(s.GetPixel(7, 7), kBlack);
    EXPECT_EQ(s.GetPixel(8, 8), kBlack);

    // A pentagram: its centre is inside twice, so even-odd leaves it empty.
    CSurface star(40, 40);
    star.SetNullPen();
    star.SetBrush(kRed);
    const QPoint points[] = { { 20, 0 }, { 32, 39 }, { 0, 14 }, { 39, 14 }, { 8, 39 } };
    star.Polygon(points);
    EXPECT_EQ(star.GetPixel(20, 22), kBlack);
    EXPECT_EQ(star.GetPixel(20, 6), kRed);
    EXPECT_GT(CountLit(star), 200);
}

TEST(Surface, CopiesClipToBothBitmapsAndTheClipRectangle)
{
    CSurface source(4, 4);
    source.Fill(kRed);
    CSurface target(6, 6);
    target.Copy(source, { -2, -2, 4, 4 }, QPoint(0, 0)); // source starts above-left
    EXPECT_EQ(target.GetPixel(1, 1), kBlack);
    EXPECT_EQ(target.GetPixel(2, 2), kRed);
    EXPECT_EQ(target.GetPixel(5, 5), kRed);

    target.Fill(kBlack);
    target.SetClip({ 0, 0, 3, 3 });
    target.Copy(source, source.Bounds(), QPoint(1, 1));
    EXPECT_EQ(CountLit(target), 4);
    target.ClearClip();

    target.Fill(kBlack);
    target.SetPixel(0, 0, kGreen);
    target.Scroll(2, 3);
    EXPECT_EQ(target.GetPixel(2, 3), kGreen);
}

TEST(Surface, AndKeepsOnlyWhatBothShow)
{
    CSurface mask(4, 2);
    mask.Fill(kWhite);
    mask.SetPixel(1, 0, kBlack);
    CSurface content(3, 2);
    content.Fill(kYellow);
    mask.AndWith(content);
    EXPECT_EQ(mask.GetPixel(0, 0), kYellow);
    EXPECT_EQ(mask.GetPixel(1, 0), kBlack);
    EXPECT_EQ(mask.GetPixel(3, 1), kBlack); // outside the content
}

TEST(Surface, HalftoneStretchAverages)
{
    CSurface source(2, 1);
    source.SetPixel(0, 0, kWhite);
    CSurface target(1, 1);
    target.StretchHalftone(source, source.Bounds(), target.Bounds());
    const int red = RedOf(target.GetPixel(0, 0));
    EXPECT_GT(red, 64);
    EXPECT_LT(red, 192);
}

// The average of the source pixels that fall on each target pixel, worked
// out pixel by pixel: target column t takes the source columns from
// t * sw / tw up to (t + 1) * sw / tw (at least one), rows alike; pixels
// outside the source bitmap count as black; channels rounded to nearest.
QImage NaiveHalftone(const CSurface& source, const Rect& from, int tw, int th)
{
    QImage out(tw, th, QImage::Format_RGB32);
    auto span = [](int t, int s, int total) {
        const int a = static_cast<int>(int64_t { t } * s / total);
        return std::pair { a, std::max(static_cast<int>(int64_t { t + 1 } * s / total), a + 1) };
    };
    for (int ty = 0; ty < th; ++ty) {
        const auto [y0, y1] = span(ty, from.Height(), th);
        for (int tx = 0; tx < tw; ++tx) {
            const auto [x0, x1] = span(tx, from.Width(), tw);
            uint64_t sum[3] = {};
            for (int y = from.top + y0; y < from.top + y1; ++y) {
                for (int x = from.left + x0; x < from.left + x1; ++x) {
                    if (x >= 0 && y >= 0 && x < source.Width() && y < source.Height()) {
                        const QRgb p = source.Pixels()[y * source.Width() + x];
                        sum[0] += qRed(p);
                        sum[1] += qGreen(p);
                        sum[2] += qBlue(p);
                    }
                }
            }
            const uint64_t count = uint64_t(x1 - x0) * (y1 - y0);
            out.setPixel(tx, ty,
                qRgb(int((sum[0] + count / 2) / count), int((sum[1] + count / 2) / count),
                    int((sum[2] + count / 2) / count)));
        }
    }
    return out;
}

// Both ways of the smooth stretch (straight from the source, and from its
// running totals) give the exact rounded averages: shrinking by small and
// very large factors (the three ways of dividing), growing, mirrored, and
// with the source rectangle reaching outside the bitmap.
TEST(Surface, HalftoneStretchGivesTheRoundedAverages)
{
    struct Case {
        Size source;
        Rect from;
        Size target;
    };
    const Case cases[] = {
        { { 512, 128 }, { 0, 0, 512, 128 }, { 200, 50 } },
        { { 100, 140 }, { 0, 0, 100, 140 }, { 20, 20 } }, // 5 x 7 pixels each
        { { 130, 110 }, { 0, 0, 130, 110 }, { 10, 10 } }, // 13 x 11 pixels each
        { { 512, 128 }, { 0, 0, 512, 128 }, { 7, 3 } }, // counts above 2048
        { { 300, 300 }, { 0, 0, 300, 300 }, { 1, 1 } }, // a count above 65536
        { { 40, 20 }, { 0, 0, 40, 20 }, { 97, 41 } }, { { 40, 20 }, { -10, -5, 50, 30 }, { 33, 17 } },
        { { 600, 2 }, { 0, 0, 600, 2 }, { 1, 300 } }, // one wide row, shrunk to a column and stretched tall
        { { 2, 600 }, { 0, 0, 2, 600 }, { 2, 1 } }, // 600 rows in one target row
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        CSurface source(c.source.width, c.source.height);
        for (int y = 0; y < c.source.height; ++y) {
            for (int x = 0; x < c.source.width; ++x) {
                source.SetPixel(x, y, MakeRgb(random() & 0xFF, random() & 0xFF, random() & 0xFF));
            }
        }
        const QImage expected = NaiveHalftone(source, c.from, c.target.width, c.target.height);
        const SummedArea totals(source);
        for (const bool mirrored : { false, true }) {
            const Rect to = mirrored ? Rect { c.target.width, c.target.height, 0, 0 }
                                     : Rect { 0, 0, c.target.width, c.target.height };
            CSurface direct(c.target.width, c.target.height);
            direct.StretchHalftone(source, c.from, to);
            CSurface fromTotals(c.target.width, c.target.height);
            fromTotals.StretchHalftone(totals, c.from, to);
            const QImage want = mirrored ? expected.mirrored(true, true) : expected;
            for (int y = 0; y < c.target.height; ++y) {
                for (int x = 0; x < c.target.width; ++x) {
                    const QRgb pixel = want.pixel(x, y) | 0xFF000000u;
                    ASSERT_EQ(direct.Pixels()[y * c.target.width + x], pixel)
                        << c.source.width << "x" << c.source.height << " to " << c.target.width << "x"
                        << c.target.height << (mirrored ? " mirrored" : "") << " at " << x << "," << y;
                    ASSERT_EQ(fromTotals.Pixels()[y * c.target.width + x], pixel)
                        << "from totals, " << c.source.width << "x" << c.source.height << " to "
                        << c.target.width << "x" << c.target.height << (mirrored ? " mirrored" : "") << " at "
                        << x << "," << y;
                }
            }
        }
    }
}

// Upright and level lines of a one-pixel pen, inside, across and beyond the
// edges and the clip, either end first, light the painter's pixels; slanted
// and wide ones as well.
TEST(Surface, LinesDrawThePaintersPixels)
{
    struct Case {
        Size size;
        Rect clip;
    };
    const Case cases[] = {
        { { 128, 32 }, { 0, 0, 128, 32 } },
        { { 9, 5 }, { 0, 0, 9, 5 } },
        { { 1, 1 }, { 0, 0, 1, 1 } },
        { { 40, 30 }, { 6, 4, 31, 22 } },
    };
    for (const Case& c : cases) {
        const int w = c.size.width;
        const int h = c.size.height;
        std::vector<std::pair<QPoint, QPoint>> lines;
        for (int x : { -1, 0, w / 2, w - 1, w }) {
            lines.push_back({ { x, 0 }, { x, h } });
            lines.push_back({ { x, h - 1 }, { x, 1 } });
            lines.push_back({ { x, -7 }, { x, h + 7 } });
            lines.push_back({ { x, h / 2 }, { x, h / 2 } });
        }
        for (int y : { -1, 0, h / 2, h - 1, h }) {
            lines.push_back({ { 0, y }, { w, y } });
            lines.push_back({ { w - 1, y }, { 1, y } });
            lines.push_back({ { -9, y }, { w + 9, y } });
        }
        lines.push_back({ { 0, 0 }, { w, h } });
        for (int penWidth : { 1, 2 }) {
            for (const auto& [from, to] : lines) {
                CSurface s(w, h);
                s.SetClip(c.clip);
                s.SetPen(kWhite, penWidth);
                s.Line(from, to);
                QImage reference(w, h, QImage::Format_RGB32);
                reference.fill(0xFF000000u);
                QPainter painter(&reference);
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setClipRect(QRect(c.clip.left, c.clip.top, c.clip.Width(), c.clip.Height()));
                painter.setPen(QPen(QColor(0xFFFFFFFFu), penWidth));
                painter.drawLine(from, to);
                painter.end();
                int differing = 0;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        differing += s.GetPixel(x, y) != FromPixel(reference.pixel(x, y));
                    }
                }
                EXPECT_EQ(differing, 0) << w << "x" << h << " pen " << penWidth << " from " << from.x() << ","
                                        << from.y() << " to " << to.x() << "," << to.y();
            }
        }
    }
}

// Ellipses up to twice as wide as the largest area side of an effect, much
// larger than the bitmap, at places that cut them on every side.
TEST(Surface, LargeEllipsesDrawThePaintersPixels)
{
    const Size sizes[] = { { 129, 3 }, { 200, 31 }, { 248, 62 }, { 256, 256 }, { 255, 130 }, { 257, 40 } };
    const QPoint places[] = { { -60, -10 }, { 0, 0 }, { -120, 20 }, { -200, -100 } };
    for (const Size& size : sizes) {
        for (const QPoint& at : places) {
            CSurface s(128, 32);
            s.SetBrush(kWhite);
            s.SetPen(kRed, 1);
            s.Ellipse({ at.x(), at.y(), at.x() + size.width, at.y() + size.height });
            QImage reference(128, 32, QImage::Format_RGB32);
            reference.fill(0xFF000000u);
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(QColor(ToPixel(kRed)), 1));
            painter.setBrush(QColor(0xFFFFFFFFu));
            painter.drawEllipse(QRect(at.x(), at.y(), size.width - 1, size.height - 1));
            painter.end();
            int differing = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 128; ++x) {
                    differing += s.GetPixel(x, y) != FromPixel(reference.pixel(x, y));
                }
            }
            EXPECT_EQ(differing, 0) << size.width << "x" << size.height << " at " << at.x() << "," << at.y();
        }
    }
}

// Many ellipses of every small size, overlapping and crossing the edges and
// the clip, drawn as the platform painter draws them one by one.
TEST(Surface, EllipsesDrawThePaintersPixels)
{
    std::mt19937 random(11);
    for (int penWidth : { 1, 0, 2 }) {
        for (const Rect clip : { Rect { 0, 0, 90, 70 }, Rect { 7, 5, 61, 43 } }) {
            CSurface s(90, 70);
            s.SetClip(clip);
            if (penWidth > 0) {
                s.SetPen(kBlack, penWidth);
            } else {
                s.SetNullPen();
            }
            QImage reference(90, 70, QImage::Format_RGB32);
            reference.fill(0xFF000000u);
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
            painter.setPen(penWidth > 0 ? QPen(QColor(0xFF000000u), penWidth) : QPen(Qt::NoPen));
            std::vector<CSurface::FilledEllipse> ellipses;
            for (int w = 1; w <= 40; ++w) {
                for (int h = 1; h <= 40; h += 1 + (w + h) % 5) {
                    const int x = static_cast<int>(random() % 110) - 20;
                    const int y = static_cast<int>(random() % 90) - 20;
                    const Rgb fill = random() % 2 ? kWhite : MakeRgb(0x20, random() & 0xFF, 0x90);
                    // Either corner first: the box is normalised.
                    const Rect box = random() % 4 ? Rect { x, y, x + w, y + h } : Rect { x + w, y + h, x, y };
                    ellipses.push_back({ box, fill });
                    painter.setBrush(QColor(ToPixel(fill)));
                    painter.drawEllipse(QRect(x, y, w - 1, h - 1));
                }
            }
            painter.end();
            s.Ellipses(ellipses);
            int differing = 0;
            for (int y = 0; y < 70; ++y) {
                for (int x = 0; x < 90; ++x) {
                    differing += s.GetPixel(x, y) != FromPixel(reference.pixel(x, y));
                }
            }
            EXPECT_EQ(differing, 0) << "pen " << penWidth << " clip " << clip.left << "," << clip.top;
        }
    }
}

// Stars and the halftone stretch divide by multiplication: the results must
// be those of / and % for every divisor and value, extremes included.
TEST(Divider, MatchesTheOperators)
{
    std::mt19937 random(5);
    for (uint32_t divisor :
        { 1u, 2u, 3u, 7u, 16u, 32u, 100u, 129u, 512u, 65535u, 0x7FFFFFFFu, 0xFFFFFFFFu }) {
        const Divider d(divisor);
        for (int i = 0; i < 2000; ++i) {
            const uint32_t value
                = i < 3 ? std::array<uint32_t, 3> { 0u, divisor - 1, 0xFFFFFFFFu }[i] : random();
            ASSERT_EQ(d.Quotient(value), value / divisor) << value << " / " << divisor;
            ASSERT_EQ(d.Remainder(value), value % divisor) << value << " % " << divisor;
        }
    }
}

} // namespace
} // namespace kavet
