#pragma once

#include "render/PackBitmap.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <functional>
#include <vector>

namespace kavet {

class CScreenInfo;

// What the LEDs of a sign show for a bitmap: the colour of every LED, read
// back from the bytes the bitmap packs to, so that whatever packing loses
// (a colour plane, a threshold, pixels past the last whole byte) is lost
// here too. On sub-pixel screens every pixel drives 2 x 2 LEDs.
struct LedGrid {
    int width = 0; // LEDs across
    int height = 0; // LEDs down
    int ledsPerPixel = 1; // LEDs along each side of one bitmap pixel
    std::vector<QRgb> colors; // row by row; black for a dark LED
};

// The LED view's colours: the board between the LEDs and a dark LED.
constexpr QRgb kLedBoard = 0xFF101010u;
constexpr QRgb kLedDark = 0xFF2C2C2Cu;

// Packs `pixels` (32-bit RGB) as one page in `format` and reads the LED
// colours back from the packed bytes.
LedGrid ReadBackLeds(const QImage& pixels, PackFormat format);

// The dot of one LED in a cell of `width` x `height` display pixels: row by
// row, true where the dot is. The dot is round and leaves a gap to the
// next cell when the cell is 2 pixels or more.
std::vector<bool> LedDot(int width, int height);

// Paints `leds` as round dots onto `target`, the LED grid's top left corner
// at `at` (display pixels), each bitmap pixel `zoom` display pixels wide:
// an LED whose colour is black shows as a dark LED. Only the LEDs of the
// bitmap pixels inside `part` are painted (all when it is null), and only
// inside the target.
void PaintLeds(QImage& target, QPoint at, const LedGrid& leds, int zoom, const QRect& part = QRect());

// Copies the LEDs of the bitmap pixels `part` of `from` into `to`, pixel
// (0, 0) of `from` landing on pixel `at` of `to`; both grids must have the
// same LEDs per pixel.
void CopyLeds(const LedGrid& from, const QRect& part, LedGrid& to, QPoint at);

// The LED view of a bitmap: `pixels` packed in `format`, each pixel shown
// as `zoom` x `zoom` display pixels of round LEDs on a dark board.
QImage RenderLedView(const QImage& pixels, const PackFormat& format, int zoom);

// The LED view of a whole screen's pixels as text and shapes pack on it.
using LedViewFunction = std::function<QImage(const QImage& screenPixels, int zoom)>;
LedViewFunction LedViewFor(const CScreenInfo& screen);

// Each pixel enlarged to `zoom` x `zoom` (the plain view).
QImage ScalePixels(const QImage& pixels, int zoom);

} // namespace kavet
