/*
 * A fixed table of 48 border entries and 24 border shapes written as text. Entry and EntryFor turn
 * a border number into an entry: the catalogue index on ordinary screens, the sub-pixel number on
 * sub-pixel screens. OfferedEntries lists the numbers a screen may choose from. Piece hands out
 * one side of a shape, padded to the entry's height. The shapes are parsed once, on the first call
 * to Shapes(), and LetterColor turns each shape letter into a colour when the drawer paints it.
 */
#include "render/border/BorderCatalogue.h"

#include "model/CScreenInfo.h"
#include "model/ScanMode.h"

#include <QStringList>

namespace kavet::BorderCatalogue {

namespace {

// The 48 entries: index, sub-pixel index, shape, colour, height, length.
constexpr uint32_t R = kRed, G = kGreen, Y = kYellow, M = 0; // M: several colours
// Entries 0–19 are red, 20–30 green, 31–41 yellow and 42–47 several colours. The eight entries
// with scan15Index -1 are exactly those of height 5 or more (16–19, 29, 30, 40, 41). The other 40
// are numbered 0–39 in catalogue order for sub-pixel screens.
const BorderEntry kCatalogue[kEntries] = {
    { 0, 0, 1, R, 1, 8 },
    { 1, 1, 2, R, 1, 16 },
    { 2, 2, 3, R, 1, 8 },
    { 3, 3, 4, R, 1, 16 },
    { 4, 4, 5, R, 1, 8 },
    { 5, 5, 1, R, 2, 8 },
    { 6, 6, 2, R, 2, 16 },
    { 7, 7, 6, R, 2, 8 },
    { 8, 8, 7, R, 2, 8 },
    { 9, 9, 8, R, 3, 8 },
    { 10, 10, 9, R, 3, 8 },
    { 11, 11, 10, R, 3, 8 },
    { 12, 12, 11, R, 4, 8 },
    { 13, 13, 12, R, 4, 8 },
    { 14, 14, 13, R, 4, 8 },
    { 15, 15, 14, R, 4, 8 },
    { 16, -1, 15, R, 5, 8 },
    { 17, -1, 16, R, 6, 8 },
    { 18, -1, 17, R, 7, 8 },
    { 19, -1, 18, R, 7, 16 },
    { 20, 16, 1, G, 1, 8 },
    { 21, 17, 2, G, 1, 16 },
    { 22, 18, 4, G, 1, 16 },
    { 23, 19, 5, G, 1, 8 },
    { 24, 20, 1, G, 2, 8 },
    { 25, 21, 2, G, 2, 16 },
    { 26, 22, 12, G, 4, 8 },
    { 27, 23, 13, G, 4, 8 },
    { 28, 24, 14, G, 4, 8 },
    { 29, -1, 15, G, 5, 8 },
    { 30, -1, 18, G, 7, 16 },
    { 31, 25, 1, Y, 1, 8 },
    { 32, 26, 2, Y, 1, 16 },
    { 33, 27, 4, Y, 1, 16 },
    { 34, 28, 5, Y, 1, 8 },
    { 35, 29, 1, Y, 2, 8 },
    { 36, 30, 2, Y, 2, 16 },
    { 37, 31, 12, Y, 4, 8 },
    { 38, 32, 13, Y, 4, 8 },
    { 39, 33, 14, Y, 4, 8 },
    { 40, -1, 15, Y, 5, 8 },
    { 41, -1, 18, Y, 7, 16 },
    { 42, 34, 19, M, 1, 32 },
    { 43, 35, 20, M, 1, 32 },
    { 44, 36, 21, M, 1, 8 },
    { 45, 37, 22, M, 2, 32 },
    { 46, 38, 23, M, 2, 16 },
    { 47, 39, 24, M, 3, 16 },
};

// Any number that names no entry gets this: shape 1 in red, height 1, length 8. Its index of -1
// never matches a catalogue search.
const BorderEntry kFallback = { -1, -1, 1, R, 1, 8 };

// The shapes, one line each: top | bottom | left | right. Rows (or
// columns) are separated by "/"; "=top", "=bottom" and "=left" repeat
// another piece.
const char* const kShapes[24] = {
    "XXXX.... | ....XXXX | ....XXXX | XXXX....",
    "XXXXXXXX........ | ........XXXXXXXX | ........XXXXXXXX | XXXXXXXX........",
    "XX..XX.. | ..XX..XX | ..XX..XX | XX..XX..",
    "XXXXXXXX..XX.... | ....XX..XXXXXXXX | ....XX..XXXXXXXX | XXXXXXXX..XX....",
    "XXXXXXXX | XXXXXXXX | XXXXXXXX | XXXXXXXX",
    "XXXX..../....XXXX | XXXX..../....XXXX | ....XXXX/XXXX.... | ....XXXX/XXXX....",
    "XXXXXXXX/....XXXX | XXXX..../XXXXXXXX | XXXXXXXX/XXXX.... | ....XXXX/XXXXXXXX",
    ".X...X../XXX.XXX./.X...X.. | ..X...X./.XXX.XXX/..X...X. | ..X...X./.XXX.XXX/..X...X. | "
    ".X...X../XXX.XXX./.X...X..",
    "....X.../XXXXXX../....X... | ...X..../..XXXXXX/...X.... | ...X..../..XXXXXX/...X.... | "
    "....X.../XXXXXX../....X...",
    "XX..XX../.X...X../.XX..XX. | .XX..XX./..X...X./..XX..XX | ..XX..XX/..X...X./.XX..XX. | "
    ".XX..XX./.X...X../XX..XX..",
    "X...X.../.X...X../..X...X./...X...X | X...X.../.X...X../..X...X./...X...X | "
    "...X...X/..X...X./.X...X../X...X... | ...X...X/..X...X./.X...X../X...X...",
    "XXXXXXX./.XXXXX../..XXX.../...X.... | ...X..../..XXX.../.XXXXX../XXXXXXX. | "
    "XXXXXXX./.XXXXX../..XXX.../...X.... | ...X..../..XXX.../.XXXXX../XXXXXXX.",
    "...X..../..XXX.../.XXXXX../XXXXXXX. | XXXXXXX./.XXXXX../..XXX.../...X.... | "
    "...X..../..XXX.../.XXXXX../XXXXXXX. | XXXXXXX./.XXXXX../..XXX.../...X....",
    "...XXXXX/...X...X/...X...X/XXXX...X | X...XXXX/X...X.../X...X.../XXXXX... | "
    "XXXXX.../X...X.../X...X.../X...XXXX | XXXX...X/...X...X/...X...X/...XXXXX",
    "..X...../.XXX..../XXXXX.../.XXX..../..X..... | =top | =top | =top",
    "XXXXXXXX/X...X.../.X...X../..X...X./...X...X/XXXXXXXX | =top | "
    "XXXXXXXX/...X...X/..X...X./.X...X../X...X.../XXXXXXXX | =left",
    "..XXX.../.X...X../X.X.X.X./X.....X./X..X..X./.X...X../..XXX... | "
    "...XXX../..X...X./.X..X..X/.X.....X/.X.X.X.X/..X...X./...XXX.. | "
    "...XXX../..X...X./.X.X.X.X/.X.....X/.X..X..X/..X...X./...XXX.. | "
    "..XXX.../.X...X../X..X..X./X.....X./X.X.X.X./.X...X../..XXX...",
    "......X........./....XXXXX......./..XXXXXXXXX...../XXXXXXXXXXXXX.../"
    "..XXXXXXXXX...../....XXXXX......./......X......... | "
    ".........X....../.......XXXXX..../.....XXXXXXXXX../...XXXXXXXXXXXXX/"
    ".....XXXXXXXXX../.......XXXXX..../.........X...... | =bottom | =top",
    "RRRRRRR...GGGGGGG...YYYYYYY..... | .....YYYYYYY...GGGGGGG...RRRRRRR | =bottom | =top",
    "RRRRRRRRGGGGGGGGYYYYYYYY........ | ........YYYYYYYYGGGGGGGGRRRRRRRR | =bottom | "
    "RRRRRRRR........GGGGGGGGYYYYYYYY",
    "RRGGYY.. | ..YYGGRR | =bottom | =top",
    "RRRRRRRRYYYYYYYYGGGGGGGG......../RRRRRRRRYYYYYYYYGGGGGGGG........ | "
    "........GGGGGGGGYYYYYYYYRRRRRRRR/........GGGGGGGGYYYYYYYYRRRRRRRR | =bottom | =top",
    "RGGGGY..YRRRRG../RGGGGY..YRRRRG.. | ..GRRRRY..YGGGGR/..GRRRRY..YGGGGR | =bottom | =top",
    ".R....G....Y..../RRR..GGG..YYY.../.R....G....Y.... | ....Y....G....R./...YYY..GGG..RRR/....Y....G....R. "
    "| "
    "=bottom | =top",
};

// Splits the line at '|' into top, bottom, left and right, and each side at '/' into rows. A side
// starting with '=' copies a side that was already parsed, so it may only refer to an earlier
// side. Any '=' text other than "=top" or "=bottom" is read as "=left".
std::array<std::vector<QString>, 4> ParseShape(const char* line)
{
    const QStringList sides = QString::fromLatin1(line).split(u'|');
    std::array<std::vector<QString>, 4> pieces;
    for (int side = 0; side < 4; ++side) {
        const QString text = sides.value(side).trimmed();
        if (text.startsWith(u'=')) {
            const int other = text == u"=top" ? kTop : text == u"=bottom" ? kBottom : kLeft;
            pieces[side] = pieces[other];
            continue;
        }
        for (const QString& row : text.split(u'/')) {
            pieces[side].push_back(row.trimmed());
        }
    }
    return pieces;
}

// The function-local static is built on first use, and the language makes that initialisation
// thread-safe. Every later call returns the same parsed table.
const std::array<std::array<std::vector<QString>, 4>, 24>& Shapes()
{
    static const auto shapes = [] {
        std::array<std::array<std::vector<QString>, 4>, 24> parsed;
        for (int i = 0; i < 24; ++i) {
            parsed[i] = ParseShape(kShapes[i]);
        }
        return parsed;
    }();
    return shapes;
}

} // namespace

const BorderEntry& Entry(int index)
{
    // Negative and too-large indices both give kFallback instead of reading outside the table.
    return index >= 0 && index < kEntries ? kCatalogue[index] : kFallback;
}

const BorderEntry& EntryFor(const CScreenInfo& screen, int border)
{
    // On ordinary screens the border number is simply the catalogue index.
    if (!scanmode::IsSubPixel(screen.ScanMode)) {
        return Entry(border);
    }
    // On sub-pixel screens the number is matched against scan15Index by a linear search. For
    // example, border 16 finds catalogue entry 20 (green, shape 1). The >= 0 test keeps a border
    // of -1 from matching the entries that are left out.
    for (const BorderEntry& entry : kCatalogue) {
        if (entry.scan15Index >= 0 && entry.scan15Index == border) {
            return entry;
        }
    }
    return kFallback;
}

std::vector<int> OfferedEntries(const CScreenInfo& screen)
{
    std::vector<int> offered;
    for (const BorderEntry& entry : kCatalogue) {
        // Sub-pixel screens offer the 40 entries that have a sub-pixel number. Other screens offer
        // only indices below 20 (the red ones) when Colors is 0, and all 48 otherwise.
        const bool offer = scanmode::IsSubPixel(screen.ScanMode) ? entry.scan15Index >= 0
                                                                 : screen.Colors != 0 || entry.index < 20;
        if (offer) {
            offered.push_back(entry.index);
        }
    }
    return offered;
}

std::vector<QString> Piece(int shape, BorderSide side, int height)
{
    // Shape numbers outside 1–24 fall back to shape 1 rather than indexing past the table.
    if (shape < 1 || shape > 24) {
        shape = 1;
    }
    // The rows are copied, so the padding below never changes the cached table.
    std::vector<QString> rows = Shapes()[shape - 1][side];
    // The last row is repeated until there are `height` rows. For example, entry 5 uses shape 1,
    // which has one row per side, at height 2, so it gets that row twice. A piece with more rows
    // than `height` is returned whole.
    while (static_cast<int>(rows.size()) < height) {
        rows.push_back(rows.back());
    }
    return rows;
}

uint32_t LetterColor(QChar letter, uint32_t entryColor)
{
    // 'X' takes the entry's colour, so in the several-colour entries (M = 0) an 'X' would be
    // black. Any other character, '.' included, is black.
    switch (letter.unicode()) {
    case u'X':
        return entryColor;
    case u'R':
        return kRed;
    case u'G':
        return kGreen;
    case u'Y':
        return kYellow;
    default:
        return 0;
    }
}

} // namespace kavet::BorderCatalogue
