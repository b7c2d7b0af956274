/*
 * Turns a program's background settings into tile bitmaps. It packs them into a byte stream with a
 * header for sending, and paints previews of them. PrepareBackground picks the source, either a
 * picture file or a list of element numbers, works out the tile and cell sizes and the frame
 * count, and renders frame 0. RenderBackgroundFrame, GenerateBackgroundData and PaintPreview all
 * draw into the one shared tile_ surface. The colour in currentColor carries over from frame to
 * frame. Frames are therefore rendered in order when the stream is generated, and that order
 * decides the colour sequence.
 */
#include "render/background/CProgramBackground.h"

#include "model/BigEndian.h"
#include "model/CScreenInfo.h"
#include "model/MessageSink.h"
#include "model/ScanMode.h"
#include "render/background/BackgroundSettings.h"

#include <QImageReader>
#include <algorithm>

namespace kavet {

namespace {

// Size of bgColors as read here. An entry of 1 switches that colour index on.
constexpr int kColorCount = 7;
// Upper bound on the cells-per-tile search in DeriveClassicGeometry.
constexpr int kMaxCellSearch = 1000;

// The colours RecolorTile paints, by colour index.
constexpr std::array<Rgb, kColorCount> kTileColors
    = { kRed, kGreen, kYellow, kBlue, MakeRgb(255, 0, 255), MakeRgb(0, 255, 255), kWhite };

// 1 centres, 2 pushes to the end, and any other value keeps the start. Example: a room of 10 gives
// 5 when centred.
int Align(int align, int room)
{
    return align == 1 ? room / 2 : align == 2 ? room : 0;
}

} // namespace

// Copies the program's settings and sizes the item to the whole screen. The tile is made at its
// initial size before any preparation. The random generator is seeded from the clock.
CProgramBackground::CProgramBackground(
    const CProgramInfo& program, const CScreenInfo& screen, int width, int height, const AppPaths& paths)
    : backgroundKind(program.backgroundKind)
    , FilePath(program.FilePath)
    , bgHorizontalAlign(program.bgHorizontalAlign)
    , bgVerticalAlign(program.bgVerticalAlign)
    , elementsPerRow(program.elementsPerRow)
    , elementsPerColumn(program.elementsPerColumn)
    , bgColors(program.bgColors)
    , bgSpeed(program.bgSpeed)
    , bgMovement(program.bgMovement)
    , screen_ { width, height }
    , paths_(paths)
    , random_(FastRandom::ClockSeed())
{
    SetScreen(&screen);
    itemRect = { 0, 0, width, height };
    visibleRect = itemRect;
    tile_.Create(tileWidth, tileHeight);
}

QString CProgramBackground::AnimatedElementPath(int number)
{
    return QStringLiteral("Project/BKFILE/A/%1.gif").arg(number);
}

QString CProgramBackground::BuiltInElementPath(int number)
{
    return QStringLiteral("Project/BKFILE/Elements/%1.bmp").arg(number);
}

QString CProgramBackground::ImportedElementPath(int number)
{
    return QStringLiteral("Project/BKFILE/C/%1.bmp").arg(number);
}

QString CProgramBackground::Locate(const QString& path) const
{
    return LocateBackgroundFile(path, paths_);
}

// Only entries equal to 1 count. Other non-zero values do not.
int CProgramBackground::ColorsInUse() const
{
    return static_cast<int>(
        std::count_if(bgColors.begin(), bgColors.end(), [](uint8_t c) { return c == 1; }));
}

// Searches cyclically from after + 1, so after itself is tried last. Example: with colours 0 and 3
// on and after = 3, the search goes 4, 5, 6, 0 and returns 0. With no colour on, it returns after.
int CProgramBackground::NextColorInUse(int after) const
{
    for (int k = 1; k <= kColorCount; ++k) {
        const int c = (after + k) % kColorCount;
        if (bgColors[c] == 1) {
            return c;
        }
    }
    return after;
}

// Returns the decoder's error code when the picture cannot be opened, and 0 otherwise. The Prepare
// helpers allow one frame more than kMaxFrames, so the cap below can tell that frames were cut,
// and GenerateBackgroundData then warns.
int CProgramBackground::PrepareBackground()
{
    frameTotal = 0;
    pictureFrames = 0;
    framesCapped_ = false;
    errorText_.clear();
    picture_.Close();
    int result = 0;
    if (backgroundKind == kRandomElements) {
        PrepareElements();
    } else if (backgroundKind == kClassic || backgroundKind == kOwnPicture || backgroundKind == kStillGradient
        || backgroundKind == kMovingGradient) {
        result = PreparePicture();
    }
    if (frameTotal > kMaxFrames) {
        frameTotal = kMaxFrames;
        framesCapped_ = true;
    }
    if (frameTotal > 0 && !tile_.Create(tileWidth, tileHeight)) {
        errorText_ = QStringLiteral("the background tile of %1 x %2 pixels cannot be made")
                         .arg(tileWidth)
                         .arg(tileHeight);
        frameTotal = 0;
    }
    if (frameTotal == 0) {
        // Nothing to send but the header, with the tile size of construction.
        tileWidth = tileHeight = kElementSide;
        tile_.Create(tileWidth, tileHeight);
        return result;
    }
    // With no colour on, currentColor keeps its previous value.
    const auto first = std::find(bgColors.begin(), bgColors.end(), 1);
    if (first != bgColors.end()) {
        currentColor = static_cast<int>(first - bgColors.begin());
    }
    RenderBackgroundFrame(0);
    return result;
}

// The generator is reseeded on each preparation, so the random colours differ from one run to the
// next. The first element is loaded here only to fill the cache.
void CProgramBackground::PrepareElements()
{
    random_.Seed(FastRandom::ClockSeed());
    elementNumbers_ = BackgroundSettings::ElementNumbers(FilePath);
    if (elementNumbers_.empty()) {
        return;
    }
    Element(elementNumbers_.front());
    int colors = ColorsInUse();
    if (colors == 0) {
        // With no colour chosen, colour 0 is switched on in the settings themselves, so that every
        // frame gets a colour.
        bgColors[0] = 1;
        colors = 1;
    }
    pictureFrames = static_cast<int>(std::min<size_t>(elementNumbers_.size(), kMaxFrames + 1));
    tileWidth = tileHeight = kElementSide;
    // Every colour gets one pass through the elements. Example: 2 colours and 5 elements give 10
    // frames.
    frameTotal = std::min(colors * pictureFrames, kMaxFrames + 1);
}

int CProgramBackground::PreparePicture()
{
    // One frame more than can be sent is enough to know the frames are cut.
    if (!picture_.Open(Locate(FilePath), kMaxFrames + 1)) {
        errorText_ = picture_.ErrorText();
        return picture_.Error();
    }
    const int count = picture_.Count();
    pictureFrames = count;
    const int colors = ColorsInUse();
    // Only a classic picture with colours chosen repeats its frames once per colour. Example: 4
    // frames and 3 colours give 12.
    frameTotal = backgroundKind == kClassic && colors > 0 ? std::min(count, kMaxFrames + 1) * colors : count;
    const QSize picture = picture_.FrameSize();
    if (backgroundKind == kClassic) {
        DeriveClassicGeometry(picture.width(), picture.height());
    } else {
        // Every non-classic picture fills one tile the size of the screen.
        tileWidth = cellWidth = elementWidth = screen_.width;
        tileHeight = elementHeight = screen_.height;
        cellsPerTile = 1;
    }
    // For example, asking for more cells across than the screen has pixels gives a cellWidth of 0.
    if (tileWidth < 1 || tileHeight < 1) {
        errorText_ = QStringLiteral("the background cells are too small for the screen");
        frameTotal = 0;
    }
    return 0;
}

// Cells of the classic grid: as many as asked for across and down, or the
// picture's width and 16 rows each; a tile holds enough cells to make its
// width a multiple of 8, or the screen's width.
void CProgramBackground::DeriveClassicGeometry(int pictureWidth, int pictureHeight)
{
    // Example without a grid: a 40-pixel-wide picture on a 100-pixel-wide screen gives 3 columns,
    // and the rows are the screen height divided by kElementSide, rounded up. Example with a grid:
    // a cellWidth of 12 is not a multiple of 8, so the search below gives 2 cells per tile and
    // tileWidth 24.
    elementWidth = pictureWidth;
    elementHeight = pictureHeight;
    tileHeight = kElementSide;
    gridColumns_ = elementsPerRow;
    gridRows_ = elementsPerColumn;
    if (elementsPerRow > 0 && elementsPerColumn > 0) {
        cellWidth = screen_.width / elementsPerRow;
        elementWidth = std::min(pictureWidth, cellWidth);
        tileHeight = screen_.height / elementsPerColumn;
    } else {
        cellWidth = pictureWidth;
        gridRows_ = (screen_.height + tileHeight - 1) / tileHeight;
        gridColumns_ = (screen_.width + pictureWidth - 1) / pictureWidth;
    }
    elementHeight = std::min(pictureHeight, tileHeight);
    cellsPerTile = 1;
    tileWidth = cellWidth;
    if (cellWidth % 8 == 0) {
        return;
    }
    for (int n = 1; n <= kMaxCellSearch; ++n) {
        cellsPerTile = n;
        if (n * cellWidth > screen_.width) {
            tileWidth = screen_.width;
            return;
        }
        if (n * cellWidth % 8 == 0) {
            tileWidth = n * cellWidth;
            return;
        }
    }
}

void CProgramBackground::RenderBackgroundFrame(int i)
{
    // An index outside the prepared frames, or a missing tile, draws nothing. The tile is cleared
    // to black first, so nothing from an earlier frame is left.
    if (i < 0 || i >= frameTotal || tile_.IsNull()) {
        return;
    }
    tile_.ResetShapes();
    tile_.Fill(kBlack);
    if (backgroundKind == kRandomElements) {
        RenderElementFrame(i);
    } else {
        RenderPictureFrame(i);
    }
}

void CProgramBackground::RenderPictureFrame(int i)
{
    // Frame i shows picture frame i modulo pictureFrames, so each colour pass replays the picture
    // from its start.
    const QImage& picture = picture_.Frame(i % pictureFrames);
    if (backgroundKind == kOwnPicture) {
        DrawScaled(tile_, picture, tile_.Bounds(), false);
    } else {
        // Gradient pictures keep their shades; element pictures their pure
        // colours, so that they can be recoloured.
        const bool smooth = backgroundKind != kClassic;
        const int x0 = Align(bgHorizontalAlign, cellWidth - elementWidth);
        const int y0 = Align(bgVerticalAlign, tileHeight - elementHeight);
        // The same picture is drawn into each cell of the tile, offset by the alignment inside the
        // cell.
        for (int j = 0; j < cellsPerTile; ++j) {
            const int x = x0 + j * cellWidth;
            DrawScaled(tile_, picture, { x, y0, x + elementWidth, y0 + elementHeight }, smooth);
        }
    }
    if (backgroundKind == kClassic || backgroundKind == kOwnPicture) {
        StepColor(i);
        RecolorTile(currentColor);
    }
}

void CProgramBackground::RenderElementFrame(int i)
{
    // Elements repeat in setting order. The element is copied unscaled into the top-left
    // kElementSide square.
    const int number = elementNumbers_[static_cast<size_t>(i % pictureFrames)];
    const QImage& element = Element(number);
    if (!element.isNull()) {
        CopyImage(tile_, element, { 0, 0, kElementSide, kElementSide }, QPoint(0, 0));
    }
    std::vector<int> inUse;
    for (int c = 0; c < kColorCount; ++c) {
        if (bgColors[c] == 1) {
            inUse.push_back(c);
        }
    }
    if (!inUse.empty()) {
        // Each frame picks a random colour among those switched on. With none on, the previous
        // colour stays.
        currentColor = inUse[random_.Next() % inUse.size()];
    }
    RecolorTile(currentColor);
}

// The colour moves on at the start of every run through the picture's
// frames but the first; frame 0 also moves it when it is not red.
void CProgramBackground::StepColor(int i)
{
    // Using at least 1 keeps the modulo away from zero. Example: with 3 picture frames, frames 3
    // and 6 move the colour on.
    const int f = std::max(1, pictureFrames);
    if (i % f == 0 && (i >= f || (i == 0 && currentColor != 0))) {
        currentColor = NextColorInUse(currentColor);
    }
}

// Near-white pixels, with every channel at 200 or more, become black. Strong red with no green or
// blue takes the chosen colour, and every other pixel stays as it is. The index is clamped into
// the table.
void CProgramBackground::RecolorTile(int c)
{
    if (tile_.IsNull()) {
        return;
    }
    const QRgb painted = ToPixel(kTileColors[static_cast<size_t>(std::clamp(c, 0, kColorCount - 1))]);
    uint32_t* pixel = tile_.Pixels();
    const size_t count = static_cast<size_t>(tile_.Width()) * tile_.Height();
    for (size_t k = 0; k < count; ++k) {
        const int r = qRed(pixel[k]);
        const int g = qGreen(pixel[k]);
        const int b = qBlue(pixel[k]);
        if (r >= 200 && g >= 200 && b >= 200) {
            pixel[k] = ToPixel(kBlack);
        } else if (r >= 200 && g == 0 && b == 0) {
            pixel[k] = painted;
        }
    }
}

// Images are cached by number. A file that cannot be read is cached too, as a null image, and is
// not tried again. Numbers below kBuiltInElements use the built-in folder, the rest the imported
// one.
const QImage& CProgramBackground::Element(int number)
{
    auto it = elements_.find(number);
    if (it == elements_.end()) {
        const QString path
            = number < kBuiltInElements ? BuiltInElementPath(number) : ImportedElementPath(number);
        QImage image(Locate(path));
        if (!image.isNull()) {
            image = image.convertToFormat(QImage::Format_RGB32);
        }
        it = elements_.emplace(number, image).first;
    }
    return it->second;
}

int CProgramBackground::GenerateBackgroundData(int scanMode, std::vector<uint8_t>& out, MessageSink* sink)
{
    // Preparation runs inside this call. The header holds the frame count's low byte and the tile
    // width and height, each multiplied by the scan mode's pixel scale. A movement byte follows
    // for random elements only. Then come the speed, a byte for the gradient kind (2 still, 1
    // moving, 0 otherwise), three zero bytes and a 32-bit constant.
    const int k = scanmode::PixelScale(scanMode);
    PrepareBackground();
    out.clear();
    out.push_back(static_cast<uint8_t>(frameTotal & 0xFF));
    BigEndian::Append16(out, static_cast<uint32_t>(tileWidth * k));
    BigEndian::Append16(out, static_cast<uint32_t>(tileHeight * k));
    if (backgroundKind == kRandomElements) {
        out.push_back(bgMovement);
    }
    out.push_back(bgSpeed);
    out.push_back(backgroundKind == kStillGradient ? 2 : backgroundKind == kMovingGradient ? 1 : 0);
    BigEndian::Append24(out, 0);
    BigEndian::Append32(out, backgroundKind == kRandomElements ? 15 : 14);

    // Each frame is packed as a single page exactly one tile high.
    PackFormat format = Format();
    format.scanMode = scanMode;
    format.pageHeight = tileHeight;
    std::vector<uint8_t> frame;
    // Frames are rendered in order, so currentColor steps in the same sequence that StepColor
    // expects.
    for (int i = 0; i < frameTotal; ++i) {
        RenderBackgroundFrame(i);
        kavet::PackBitmap(tile_, format, frame, 1);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    if (framesCapped_ && sink != nullptr) {
        Message message;
        message.key = QString::fromLatin1(kTooManyFramesKey);
        message.style = MessageStyle::Warning;
        sink->Show(message);
    }
    // The size covers the header and all frames. It is the header alone when nothing could be
    // prepared.
    return static_cast<int>(out.size());
}

// PrepareBackground must have run before this, because the frame range and the tile geometry come
// from it. A frame outside that range leaves the preview black.
void CProgramBackground::PaintPreview(int frame, CSurface& picture)
{
    picture.ResetShapes();
    picture.Fill(kBlack);
    if (frame < 0 || frame >= frameTotal) {
        return;
    }
    RenderBackgroundFrame(frame);
    const int w = picture.Width();
    const int h = picture.Height();
    if (backgroundKind == kRandomElements) {
        for (int y = 0; y < h; y += tileHeight) {
            for (int x = 0; x < w; x += tileWidth) {
                picture.Copy(tile_, tile_.Bounds(), QPoint(x, y));
            }
        }
    } else if (backgroundKind == kClassic) {
        // Rows from the bottom up, each from the right edge leftwards.
        for (int y = h - tileHeight; y + tileHeight > 0; y -= tileHeight) {
            int placed = 0;
            // placed counts cells, not tiles, so a row stops once gridColumns_ cells are shown.
            for (int x = w - tileWidth; x + tileWidth > 0 && placed < gridColumns_; x -= tileWidth) {
                picture.Copy(tile_, tile_.Bounds(), QPoint(x, y));
                placed += cellsPerTile;
            }
        }
    } else {
        // Picture and gradient kinds fill the preview by stretching their single screen-sized
        // tile.
        picture.StretchHalftone(tile_, tile_.Bounds(), picture.Bounds());
    }
}

std::vector<uint8_t> MakeBackgroundData(const CProgramInfo& program, const CScreenInfo& screen, int width,
    int height, const AppPaths& paths, MessageSink* sink)
{
    std::vector<uint8_t> out;
    // With no background kind or no setting, nothing is sent and no background is built.
    if (program.backgroundKind == CProgramBackground::kNone || program.FilePath.isEmpty()) {
        return out;
    }
    CProgramBackground background(program, screen, width, height, paths);
    background.GenerateBackgroundData(screen.ScanMode, out, sink);
    return out;
}

} // namespace kavet
