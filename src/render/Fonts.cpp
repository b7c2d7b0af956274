#include "render/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <algorithm>

namespace kavet {

namespace {

const QString kSongFace = QStringLiteral("AR PL UMing CN");
// Bitmap strikes of the Song faces cover the small sizes LED text uses.
constexpr int kBitmapStrikeLimit = 24;

QFont BaseFont(const QString& family, int pixelSize, const FontDescription& desc)
{
    QFont font(family);
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight <= 0 ? 400 : desc.weight, 1, 1000)));
    font.setItalic(desc.italic != 0);
    font.setUnderline(desc.underline != 0);
    font.setStrikeOut(desc.strikeout != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    int strategy = QFont::NoAntialias | QFont::NoSubpixelAntialias;
    if (desc.height <= kBitmapStrikeLimit) {
        strategy |= QFont::PreferBitmap;
    }
    font.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy));
    return font;
}

struct Cell {
    int pixelSize = 1;
    int ascent = 0;
    int descent = 0;
};

// Some faces report metrics smaller than their glyphs: take the ink of tall
// (accented, CJK) and deep glyphs into account.
Cell CellOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("字幕显示ÅÉgjpqy|"));
    return { font.pixelSize(), std::max(metrics.ascent(), -ink.top()),
        std::max(metrics.descent(), ink.bottom() + 1) };
}

int Height(const Cell& c)
{
    return c.ascent + c.descent;
}

// The largest pixel size whose cell fits `cell` rows, found once per face,
// weight, slant and size.
Cell CellForHeight(const QString& family, const FontDescription& desc)
{
    static QHash<QString, Cell> cache;
    const int cell = std::max(1, desc.height);
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(family).arg(desc.weight).arg(desc.italic).arg(cell);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    Cell fitted = CellOf(BaseFont(family, cell, desc));
    if (Height(fitted) > cell) {
        int size = std::max(1, cell * cell / Height(fitted));
        fitted = CellOf(BaseFont(family, size, desc));
        while (size > 1 && Height(fitted) > cell) {
            fitted = CellOf(BaseFont(family, --size, desc));
        }
    }
    cache.insert(key, fitted);
    return fitted;
}

} // namespace

QString ResolveFace(const QString& face)
{
    static const QStringList songNames
        = { QStringLiteral("宋体"), QStringLiteral("宋體"), QStringLiteral("simsun") };
    for (const QString& name : songNames) {
        if (face.compare(name, Qt::CaseInsensitive) == 0) {
            return kSongFace;
        }
    }
    return face.isEmpty() ? kSongFace : face;
}

QStringList InstalledFaces()
{
    return QFontDatabase::families();
}

QFont MakeFont(const FontDescription& desc, int characterSpacing)
{
    return MakeCellFont(desc, characterSpacing).font;
}

CellFont MakeCellFont(const FontDescription& desc, int characterSpacing)
{
    const QString family = ResolveFace(desc.face);
    const Cell cell = CellForHeight(family, desc);
    QFont font = BaseFont(family, cell.pixelSize, desc);
    if (desc.width > 0 && desc.height > 0) {
        // A logical font's width is the average character width; the natural
        // one of the faces in use is half the cell.
        font.setStretch(std::clamp(desc.width * 200 / desc.height, 1, 4000));
    }
    if (characterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, characterSpacing);
    }
    return { font, cell.ascent, cell.descent };
}

} // namespace kavet
