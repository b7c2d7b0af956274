#pragma once

#include "model/FontDescription.h"

#include <QFontDatabase>
#include <QString>
#include <cstdint>
#include <vector>

namespace kavet::test {

// The 16-pixel bitmap font of tests/fixtures/fonts (made by
// make_cell_font.py): every glyph fills its cell, 8 x 16 below U+0100 and
// 16 x 16 above, so "A" and "1" measure 8 x 16 and "年" 16 x 16.
inline FontDescription CellTestFont()
{
    static const int id
        = QFontDatabase::addApplicationFont(QStringLiteral(KAVET_FIXTURES_DIR "/fonts/CellTest16.bdf"));
    FontDescription font;
    font.SetFace(id >= 0 ? QStringLiteral("CellTest") : QStringLiteral("missing test font"));
    font.height = 16;
    return font;
}

// The rows of the test font's glyph for `c`, one byte per 8 pixels: row y
// of a narrow glyph is (c + y) mod 256; of a wide one (c >> 8), (c + y)
// mod 256. The space is blank.
inline std::vector<uint8_t> CellRows(QChar c)
{
    const int code = c.unicode();
    std::vector<uint8_t> rows;
    for (int y = 0; y < 16; ++y) {
        if (code >= 0x100) {
            rows.push_back(static_cast<uint8_t>(code >> 8));
        }
        rows.push_back(code == ' ' ? 0 : static_cast<uint8_t>(code + y));
    }
    return rows;
}

} // namespace kavet::test
