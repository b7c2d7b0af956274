#include "render/Divider.h"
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
