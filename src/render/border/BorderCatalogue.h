#pragma once

#include "model/Rgb.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kavet {

class CScreenInfo;

// One of the four pieces of a border shape: `rows` strings for a
// horizontal strip (one per row, position 0 first) or `columns` strings for
// a vertical strip. 'X' is the entry's colour, 'R', 'G', 'Y' fixed colours,
// '.' black.
struct BorderShape {
    int height; // rows of a horizontal strip, columns of a vertical one
    int length; // one repetition along the strip
    std::array<std::vector<QString>, 4> pieces; // top, bottom, left, right
};

enum BorderSide { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

struct BorderEntry {
    int index; // position in the full catalogue
    int scan15Index; // position on sub-pixel screens, -1 when left out
    int shape; // 1 to 24
    uint32_t color; // RGB, red in the low byte
    int height;
    int patternLength;
};

namespace BorderCatalogue {

inline constexpr int kEntries = 48;
// The entries' colours, as the model names them.
using kavet::kGreen;
using kavet::kRed;
using kavet::kYellow;

const BorderEntry& Entry(int index);
// The entry that `border` names on `screen` (the sub-pixel numbering on
// sub-pixel screens); shape 1 in red for any other value.
const BorderEntry& EntryFor(const CScreenInfo& screen, int border);
// The catalogue indices offered for `screen`, in list order: the 20 red
// entries on one-colour screens, the 40 entries of height 4 or less on scan
// mode 15 screens, else all 48.
std::vector<int> OfferedEntries(const CScreenInfo& screen);
// The piece of `shape` for one side, with rows (or columns) repeated up
// to `height` for the shapes that have a single row.
std::vector<QString> Piece(int shape, BorderSide side, int height);
// The colour a shape letter stands for in an entry of colour `entryColor`;
// 0 (black) for '.'.
uint32_t LetterColor(QChar letter, uint32_t entryColor);

} // namespace BorderCatalogue

} // namespace kavet
