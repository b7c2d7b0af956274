/*
 * Builds sample screens inside a ProjectTree. AddDemoScreen and AddReferenceScreen lay out
 * screens, programs and areas through the tree's Select and Add calls. AddItem then creates each
 * item, writes its media with MakeMedia, and passes the item through ExchangeStyle, AfterLoad and
 * Draw. mediaCount_ numbers the media files and seeds their content, so the same sequence of calls
 * yields the same files. On any failure, error_ is set and 0 or false is returned; nodes added
 * before the failure stay in the tree.
 */
#include "sample/SampleProject.h"

#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/EffectCodes.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/ModelEnvironment.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/richtext/RichTextItems.h"
#include "sample/SampleMedia.h"

#include <QDir>
#include <cmath>

namespace kavet::sample {

namespace {

// The reference screen cycles through all four texts by item number; the demo screen uses the
// first three.
const QString kSubtitles[] = {
    QStringLiteral("欢迎光临"),
    QStringLiteral("LED 显示屏 Welcome"),
    QStringLiteral("今日特价 12.50 元"),
    QStringLiteral("营业时间 8:00-22:00"),
};

// Rich text files are named after the moment they are made: a fixed one
// keeps sample projects the same from run to run.
const QDateTime kMediaTime(QDate(2026, 1, 1), QTime(8, 0));

} // namespace

SampleProjectBuilder::SampleProjectBuilder(ProjectTree& tree, const QString& mediaPrefix)
    : tree_(tree)
    , prefix_(mediaPrefix)
{
}

// Returns 0 so NodeId functions can `return Fail(...)`; bool callers ignore the value.
NodeId SampleProjectBuilder::Fail(const char* key)
{
    error_ = MessageOf(key);
    return 0;
}

NodeId SampleProjectBuilder::AddScreen(const QString& name, int width, int height, int colors)
{
    const NodeId screen = tree_.AddDefaultScreen();
    if (screen == 0) {
        return Fail(keys::kTooManyScreens);
    }
    CScreenInfo& info = *tree_.ScreenOf(screen);
    // Sizes are given in unzoomed pixels and scaled by the tree's zoom. For example, a width of
    // 128 at zoom 2 is stored as 256.
    const int zoom = tree_.Zoom();
    info.Width = static_cast<uint16_t>(width * zoom);
    info.Height = static_cast<uint16_t>(height * zoom);
    info.Colors = static_cast<uint8_t>(colors);
    tree_.Rename(screen, name);
    return screen;
}

NodeId SampleProjectBuilder::AddArea(NodeId program, int kind, const Rect& rect)
{
    // The program is selected first because AddArea takes no parent node.
    tree_.Select(program);
    const NodeId area = tree_.AddArea(kind);
    if (area == 0) {
        return Fail(keys::kTooManyAreas);
    }
    const int zoom = tree_.Zoom();
    // The rectangle is scaled by the same zoom as the screen, and the zoom is passed along with
    // it.
    tree_.AreaOf(area)->SetRect(
        Rect { rect.left * zoom, rect.top * zoom, rect.right * zoom, rect.bottom * zoom }, zoom);
    return area;
}

QString SampleProjectBuilder::NextMediaPath(const QString& extension)
{
    // The counter is incremented before use, so the first file is numbered 1. For example, prefix
    // "s" and a third file give ".\Project\s3.<extension>".
    return QStringLiteral(".\\Project\\%1%2.%3").arg(prefix_).arg(++mediaCount_).arg(extension);
}

bool SampleProjectBuilder::MakeMedia(int kind, const Rect& rect, QString& content)
{
    const AppPaths& paths = tree_.Environment().Paths();
    // The project folder is created before the kind is checked, so it exists even when no file is
    // written.
    QDir().mkpath(paths.ProjectFolder());
    const char* suffix = KindTraits(kind).mediaSuffix;
    // A kind without a media suffix has no file; `content` is left as it came.
    if (suffix == nullptr) {
        return true;
    }
    // The seed is read before NextMediaPath increments the counter.
    const int seed = mediaCount_;
    // A rich text item passes in the name of its own file, which is then written in place; every
    // other kind gets a new numbered path.
    if (content.isEmpty()) { // a rich text item comes with its own (empty) file
        content = NextMediaPath(QString::fromLatin1(suffix));
    }
    const QString path = paths.Resolve(content);
    switch (kind) {
    case kKindRichText:
        return WriteRichText(path, seed, &error_);
    case kKindPicture:
        // The picture is 1.5 times the area's width and twice its height. For example, a 64 x 32
        // area gives a 96 x 64 picture.
        return WritePicture(path, rect.Width() * 3 / 2, rect.Height() * 2, seed, &error_);
    case kKindTable:
        // Every sample table is three rows by three columns, including its heading row.
        return WriteTable(path, 3, 3, seed, &error_);
    default: // an animation plays the shipped sample
        // Any other kind with a media suffix gets a copy of the shipped animation file.
        return CopyAnimation(paths.Resolve(QStringLiteral(".\\Project\\BKFILE\\A\\1.gif")), path, &error_);
    }
}

CInfo* SampleProjectBuilder::NewItem(NodeId areaNode, const ItemChoice& choice)
{
    CAreaInfo& area = *tree_.AreaOf(areaNode);
    // Each rich text item gets its own time: kMediaTime plus ++mediaCount_ seconds. Names
    // therefore differ between items yet repeat from run to run, and each such item uses up one
    // media number.
    if (area.Type == kKindRichText) {
        // A rich text item comes with its document file and line mode; a
        // running line for the continuous sideways moves.
        const bool singleLine = IsSidewaysScrollEffect(choice.effect);
        return RichTextItems::Create(area, singleLine, kMediaTime.addSecs(++mediaCount_), &error_);
    }
    // Kinds that hold several items get a new item on every call; single-item kinds reuse their
    // first item once it exists.
    if (KindTraits(area.Type).holdsSeveralItems || area.ItemCount() == 0) {
        return tree_.AddItem(areaNode, area.Type);
    }
    return area.Item(0);
}

bool SampleProjectBuilder::AddItem(NodeId areaNode, const ItemChoice& choice)
{
    CAreaInfo& area = *tree_.AreaOf(areaNode);
    // error_ is cleared so that a null item with no reason set by NewItem is reported as too many
    // items.
    error_ = {};
    CInfo* item = NewItem(areaNode, choice);
    if (!item) {
        if (error_.key.isEmpty()) {
            Fail(keys::kTooManyItems);
        }
        return false;
    }
    // A rich text item comes with its file; other media items get a file of
    // their own (the choice's text is for the items that show it).
    QString content = area.Type == kKindRichText ? item->content
        : UsesMediaFile(area.Type)               ? QString()
                                                 : choice.text;
    // The media is sized from the area's own width and height, with its origin at 0, 0.
    if (!MakeMedia(area.Type, Rect { 0, 0, area.rect.Width(), area.rect.Height() }, content)) {
        return false;
    }
    // Only kinds holding several items take the choice's content, effect, speed and hold time; an
    // animation stores just its copied path.
    if (KindTraits(area.Type).holdsSeveralItems) {
        item->content = content;
        item->effect = static_cast<uint8_t>(choice.effect);
        item->speed = static_cast<uint8_t>(choice.speed);
        item->holdTime = static_cast<uint8_t>(choice.holdTime);
    } else if (area.Type == kKindAnimation) {
        item->content = content;
    }
    // The same path a loaded item takes: its fields through its style
    // list, then its media, then its drawing.
    item->ExchangeStyle(true);
    item->ExchangeStyle(false);
    // On failure, the media path is added as the message prefix so the unreadable file is named.
    if (!item->AfterLoad()) {
        Fail(keys::kMediaFileUnreadable);
        error_.prefix = content;
        return false;
    }
    item->Draw();
    return true;
}

// Every item in every area of the program is drawn again after its area has changed.
void SampleProjectBuilder::RedrawItems(NodeId program)
{
    for (NodeId area : tree_.Children(program)) {
        for (const auto& item : tree_.AreaOf(area)->Items()) {
            item->Draw();
        }
    }
}

NodeId SampleProjectBuilder::AddDemoScreen()
{
    const NodeId screen = AddScreen(QStringLiteral("演示屏"), 128, 32, 1);
    if (screen == 0) {
        return 0;
    }
    // Rectangles are in unzoomed pixels, and each ItemChoice becomes one item in the area.
    struct AreaPlan {
        int kind;
        Rect rect;
        std::vector<ItemChoice> items;
    };
    struct ProgramPlan {
        uint8_t playMode;
        bool border;
        bool background;
        std::vector<AreaPlan> areas;
    };
    // Each ItemChoice here gives only its text and effect; speed and hold time keep their defaults
    // of 3.
    const std::vector<ProgramPlan> plans = {
        { CProgramInfo::kPlayInTurn, true, false,
            { { kKindSubtitle, { 0, 0, 128, 32 }, { { kSubtitles[0], 1 }, { kSubtitles[1], 19 } } } } },
        { CProgramInfo::kPlayTimed, false, false,
            { { kKindRichText, { 0, 0, 64, 32 }, { { {}, 1 } } },
                { kKindPicture, { 64, 0, 128, 32 }, { { {}, 1 }, { {}, 19 } } } } },
        { CProgramInfo::kPlayFixedLength, false, true,
            { { kKindDial, { 0, 0, 32, 32 }, { {} } }, { kKindLunar, { 32, 0, 128, 16 }, { {} } },
                { kKindTiming, { 32, 16, 128, 32 }, { {} } } } },
        { CProgramInfo::kPlayInTurn, false, false,
            { { kKindTable, { 0, 0, 80, 32 }, { { {}, 3 } } },
                { kKindAnimation, { 80, 0, 128, 32 }, { {} } } } },
        { CProgramInfo::kPlayInTurn, false, false,
            { { kKindDate, { 0, 0, 128, 16 }, { {} } },
                { kKindSubtitle, { 0, 16, 128, 32 }, { { kSubtitles[2], 30 } } } } },
    };
    for (const ProgramPlan& plan : plans) {
        // The screen is reselected before each program because AddArea left the previous program
        // selected.
        tree_.Select(screen);
        const NodeId program = tree_.AddProgram();
        if (program == 0) {
            return Fail(keys::kTooManyPrograms);
        }
        CProgramInfo& info = *tree_.ProgramOf(program);
        info.Type = plan.playMode;
        // Every demo program gets a play time of 20.
        info.playSeconds = 20;
        if (plan.border) {
            // The program stores the height and pattern length that the environment reports for
            // border 13 on this screen.
            const BorderMetrics pattern = tree_.Environment().BorderPattern(*tree_.ScreenOf(screen), 13);
            info.Show = 1;
            info.Border = 13;
            info.Height = static_cast<uint8_t>(pattern.height);
            info.patternLength = static_cast<uint8_t>(pattern.patternLength);
        }
        if (plan.background) {
            // Classic: a grid of the sixth animated element.
            info.backgroundKind = 1;
            info.FilePath = QStringLiteral("Project\\BKFILE\\A\\6.gif");
            info.bgSpeed = 4;
        }
        for (const AreaPlan& areaPlan : plan.areas) {
            const NodeId area = AddArea(program, areaPlan.kind, areaPlan.rect);
            // AddArea has already set error_.
            if (area == 0) {
                return 0;
            }
            for (const ItemChoice& choice : areaPlan.items) {
                // AddItem has already set error_, and the remaining items are skipped.
                if (!AddItem(area, choice)) {
                    return 0;
                }
            }
        }
        if (plan.border) {
            // The areas give way to the border strips; their items draw anew.
            tree_.ApplyProgramBorder(program);
            RedrawItems(program);
        }
    }
    return screen;
}

NodeId SampleProjectBuilder::AddReferenceScreen(const ReferenceShape& shape)
{
    const NodeId screen = AddScreen(QStringLiteral("Reference"), shape.width, shape.height, shape.colors);
    if (screen == 0) {
        return 0;
    }
    tree_.ScreenOf(screen)->Controller = static_cast<uint8_t>(shape.controller);
    // At least one area is placed, even when areasPerProgram is zero or negative.
    const int n = std::max(1, shape.areasPerProgram);
    // Choosing rows = ceil(sqrt(n * height / width)) keeps grid cells near square. With the
    // defaults: 8 * 128 / 512 = 2, sqrt(2) ≈ 1.41, which rounds up to 2 rows; that gives 4 columns
    // and cells of 128 x 64, holding 64 x 32 areas.
    const int rows = std::max(
        1, static_cast<int>(std::ceil(std::sqrt(n * static_cast<double>(shape.height) / shape.width))));
    // Rounds the division up so that rows * cols is at least n.
    const int cols = (n + rows - 1) / rows;
    const int cellWidth = shape.width / cols, cellHeight = shape.height / rows;
    const int w = shape.areaWidth > 0 ? std::min(shape.areaWidth, cellWidth) : cellWidth;
    const int h = shape.areaHeight > 0 ? std::min(shape.areaHeight, cellHeight) : cellHeight;
    int itemNumber = 0;
    for (int p = 0; p < shape.programs; ++p) {
        tree_.Select(screen);
        const NodeId program = tree_.AddProgram();
        if (program == 0) {
            return Fail(keys::kTooManyPrograms);
        }
        // Play modes cycle through the values 0, 1 and 2 across programs.
        tree_.ProgramOf(program)->Type = static_cast<uint8_t>(p % 3);
        for (int a = 0; a < n; ++a) {
            // Kinds continue cycling from one program to the next: area a of program p gets kind
            // number (p * n + a) modulo the number of kinds.
            const int kind = kFirstItemKind + (p * n + a) % (kLastItemKind - kFirstItemKind + 1);
            // Text lines (date, timing, lunar) take their cell's whole width.
            const bool line = KindTraits(kind).oneLine;
            // Areas fill the grid row by row, from the top left of each cell.
            const int left = (a % cols) * cellWidth, top = (a / cols) * cellHeight;
            const Rect rect { left, top, left + (line ? cellWidth : w), top + h };
            const NodeId area = AddArea(program, kind, rect);
            if (area == 0) {
                return 0;
            }
            // itemNumber counts items across all areas and programs, so effects and texts keep
            // cycling through the whole screen.
            const int items = KindTraits(kind).holdsSeveralItems ? shape.itemsPerArea : 1;
            for (int i = 0; i < items; ++i, ++itemNumber) {
                // With the default of 3, items 0, 3, 6 and so on use frame-drawn effects; a value
                // of 0 turns frame effects off.
                const bool frameEffect
                    = shape.frameEffectEvery > 0 && itemNumber % shape.frameEffectEvery == 0;
                // Frame-drawn items cycle through kFirstFrameEffect..kLastEffect; all other items
                // cycle through kFirstEffect..kFirstFrameEffect - 1.
                const int effect = frameEffect
                    ? kFirstFrameEffect + itemNumber % (kLastEffect - kFirstFrameEffect + 1)
                    : kFirstEffect + itemNumber % (kFirstFrameEffect - kFirstEffect);
                if (!AddItem(area, { kSubtitles[itemNumber % 4], effect })) {
                    return 0;
                }
            }
        }
    }
    return screen;
}

} // namespace kavet::sample
