#include "compiler/SendValidation.h"

#include "config/ScreenDataSize.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "render/background/BackgroundPictures.h"
#include "render/background/CProgramBackground.h"

namespace kavet {

namespace {

bool Refuse(ProjectTree& tree, const char* key, const QString& prefix = {})
{
    tree.Messages().Show(
        Message { QString::fromLatin1(key), prefix, QStringLiteral("Prompt"), MessageStyle::Information });
    return false;
}

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// Date, timing and lunar texts must fit their area (lunar: its width only).
bool FitsItsArea(const CAreaInfo& area, const CInfo& item)
{
    const Size size = item.ContentSize();
    const bool wide = size.width > item.itemRect.Width();
    const bool high = size.height > item.itemRect.Height();
    switch (area.Type) {
    case kKindDate:
    case kKindTiming:
        return !wide && !high;
    case kKindLunar:
        return !wide;
    default:
        return true;
    }
}

bool CheckContent(ProjectTree& tree, NodeId programNode)
{
    const auto& areas = tree.Children(programNode);
    if (areas.empty()) {
        return Refuse(tree, "NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram");
    }
    for (NodeId areaNode : areas) {
        const CAreaInfo& area = *tree.AreaOf(areaNode);
        if (area.ItemCount() == 0) {
            return Refuse(tree, "NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea");
        }
        for (const auto& item : area.Items()) {
            if (!FitsItsArea(area, *item)) {
                return Refuse(tree, "TheInfoExceedsTheAreaRangePleaseReeditBeforeSending",
                    Quoted(tree.Text(programNode)) + u' ' + Quoted(tree.Text(areaNode)));
            }
        }
    }
    return true;
}

// Every media file the program needs must be readable: an item whose file
// was missing or undecodable at load, or a background picture that is
// missing or lies outside the "Project" folder, refuses the send by name
// rather than sending the program without it.
bool CheckMediaFiles(ProjectTree& tree, NodeId programNode)
{
    const CProgramInfo& program = *tree.ProgramOf(programNode);
    const bool usesPicture = program.backgroundKind != CProgramBackground::kNone
        && program.backgroundKind != CProgramBackground::kRandomElements && !program.FilePath.isEmpty();
    if (usesPicture && LocateBackgroundFile(program.FilePath, AppPaths::Current()).isEmpty()) {
        return Refuse(tree, "TheBackgroundFileIsOutsideTheProjectFolder", Quoted(program.FilePath));
    }
    for (NodeId areaNode : tree.Children(programNode)) {
        for (const auto& item : tree.AreaOf(areaNode)->Items()) {
            if (!item->unreadableMedia.isEmpty()) {
                return Refuse(
                    tree, "TheMediaFileIsMissingPleaseReeditBeforeSending", Quoted(item->unreadableMedia));
            }
        }
    }
    return true;
}

} // namespace

bool ValidateForSend(ProjectTree& tree, NodeId screenNode, bool checkStorage, const ProductTables* tables)
{
    if (screenNode == 0) {
        screenNode = tree.CurrentScreenNode();
    }
    if (screenNode == 0 || !tree.ScreenOf(screenNode)) {
        return Refuse(tree, "PleaseSelectTheScreenIermsToDeleteFirst");
    }
    const auto& programs = tree.Children(screenNode);
    if (programs.empty()) {
        return Refuse(tree, "TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending");
    }
    for (NodeId program : programs) {
        if (!CheckContent(tree, program) || !CheckMediaFiles(tree, program)) {
            return false;
        }
    }
    for (NodeId program : programs) {
        if (tree.HasOverlappingAreas(program)) {
            return Refuse(tree, "ContainOverlapAreaspleaseReeditBeforeSending", Quoted(tree.Text(program)));
        }
    }
    if (checkStorage && tables) {
        const CScreenInfo& screen = *tree.ScreenOf(screenNode);
        return CheckStorage(*tables, screen, EstimateScreenDataSize(tree, screenNode), tree.Messages());
    }
    return true;
}

} // namespace kavet
