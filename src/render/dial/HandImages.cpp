#include "render/dial/HandImages.h"

#include <algorithm>

namespace kavet::dial {

namespace {

int FloorTo8(int value)
{
    return value >= 0 ? value / 8 * 8 : -((-value + 7) / 8 * 8);
}

int CeilTo8(int value)
{
    return -FloorTo8(-value);
}

} // namespace

HandPose PoseOfImage(int image)
{
    if (image < kHourHandImages) {
        return { false, image / 5, image % 5 * 12 };
    }
    return { true, 0, image - kHourHandImages };
}

Rect HandBox(const HandPolygon& hand)
{
    const auto [minX, maxX] = std::minmax({ hand[0].x(), hand[1].x(), hand[2].x(), hand[3].x() });
    const auto [minY, maxY] = std::minmax({ hand[0].y(), hand[1].y(), hand[2].y(), hand[3].y() });
    // The outline covers the corner pixels themselves, so the box takes them in.
    return { FloorTo8(minX), minY, CeilTo8(maxX + 1), maxY + 1 };
}

void AppendHandImageHead(const Rect& box, int scale, payload::Bytes& out)
{
    const int64_t s = scale;
    BigEndian::Append8(out, s * box.left);
    BigEndian::Append8(out, s * box.top);
    BigEndian::Append8(out, s * box.Width());
    BigEndian::Append8(out, s * box.Height());
}

} // namespace kavet::dial
