#pragma once

#include "model/Geometry.h"
#include "render/datetime/PayloadBytes.h"
#include "render/dial/DialGeometry.h"

namespace kavet::dial {

// The controller shows the hour and minute hands from 120 ready images:
// 0 to 59 the hour hand every twelve minutes, 60 to 119 the minute hand at
// each minute.
inline constexpr int kHandImageCount = 120;
inline constexpr int kHourHandImages = 60;

struct HandPose {
    bool minuteHand = false;
    int hour = 0;
    int minute = 0; // the second is always 0
};

HandPose PoseOfImage(int image);

// The part of the bitmap an image covers: the hand's polygon with its left
// edge moved down and its right edge up to multiples of 8 (so that its rows
// pack into whole bytes). Right and bottom are exclusive.
Rect HandBox(const HandPolygon& hand);

inline constexpr size_t kHandImageHeadSize = 4;

// The image's four-byte head: s x left, top, width and height (low bytes).
void AppendHandImageHead(const Rect& box, int pixelScale, payload::Bytes& out);

} // namespace kavet::dial
