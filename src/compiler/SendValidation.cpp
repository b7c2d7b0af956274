#include "compiler/SendValidation.h"

#include "config/ProductTables.h"
#include "config/ScreenDataSize.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "render/background/BackgroundSettings.h"

#include <algorithm>

namespace kavet {

namespace {

// Limits of the model that the records' one-byte counts and the
// controller's area table rely on.
constexpr int kMaxColorMode = 2;
constexpr int64_t kMaxSentSide = 0xFFFF; // sizes travel in 16-bit fields

constexpr const char* kKindMismatch = "TheInfoKindDoesNotMatchItsAreaPleaseReeditBeforeSending";
constexpr const char* kUnknownColors = "TheColorModeIsNotSupportedByAnyController";
constexpr const char* kSizeRefused = "TheScreenSizeIsNotSupportedByTheControllerCard";
constexpr const char* kUnknownCard = "TheControllerCardTypeIsUnknown";
constexpr const char* kScanRefused = "TheScanModeIsNotSupportedByTheControllerCard";
constexpr const char* kNoSettingsFile = "TheConfigurationFileIsMissingTheScreenIsSentWithoutScanTable";
constexpr const char* kNoScanTable = "TheScanModeHasNoScanTableTheModuleWiringIsNotSent";

void Show(ProjectTree& tree, const char* key, const QString& prefix, MessageStyle style)
{
    tree.Messages().Show(Message { QString::fromLatin1(key), prefix, QStringLiteral("Prompt"), style });
}

bool Refuse(ProjectTree& tree, const char* key, const QString& prefix = {})
{
    Show(tree, key, prefix, MessageStyle::Information);
    return false;
}

// A message the send goes on after.
void Warn(ProjectTree& tree, const char* key, const QString& prefix)
{
    Show(tree, key, prefix, MessageStyle::Warning);
}

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// "\"Screen1\" 0 x 32: ", the prefix of a message about a value.
QString Naming(const QString& where, const QString& value)
{
    return where + u' ' + value + QStringLiteral(": ");
}

QString Naming(const QString& where, int64_t value)
{
    return Naming(where, QString::number(value));
}

// The tree name of an item kind ("Date"), or its code without one.
QString KindName(const ProjectTree& tree, int kind)
{
    const QString name = tree.Environment().TreeNameText(TreeNameKey(kind));
    return name.isEmpty() ? QString::number(kind) : name;
}

QString SizeText(int64_t width, int64_t height)
{
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

// What no controller can take: a colour mode beyond three colours, a side
// of 0 or beyond the 16-bit fields; with the product tables also an unknown
// card, a scan mode the card does not offer and a size beyond the card's
// limits. A scan mode without wiring table, or no settings file at all,
// gives a file the controller can play: a warning and the send goes on.
bool CheckScreen(ProjectTree& tree, NodeId screenNode, const ProductTables* tables)
{
    const CScreenInfo& screen = *tree.ScreenOf(screenNode);
    const QString name = Quoted(tree.Text(screenNode));
    if (screen.Colors > kMaxColorMode) {
        return Refuse(tree, kUnknownColors, Naming(name, screen.Colors));
    }
    const int zoom = std::max(tree.Zoom(), 1);
    const int64_t width = int64_t { screen.Width / zoom } * screen.PixelScale();
    const int64_t height = int64_t { screen.Height / zoom } * screen.PixelScale();
    if (width <= 0 || height <= 0 || width > kMaxSentSide || height > kMaxSentSide) {
        return Refuse(tree, kSizeRefused, Naming(name, SizeText(width, height)));
    }
    if (!tables) {
        return true;
    }
    const LedConfig& config = tables->config();
    if (!config.Exists()) {
        Warn(tree, kNoSettingsFile, Quoted(config.path()) + QStringLiteral(": "));
        return true;
    }
    if (screen.Controller != 0 && !tables->CardTypeSection(screen.Controller)) {
        return Refuse(tree, kUnknownCard, Naming(name, screen.Controller));
    }
    const std::vector<ScanChoice> offered = tables->ScanModes(screen.Controller);
    if (std::none_of(offered.begin(), offered.end(),
            [&](const ScanChoice& choice) { return choice.mode == screen.ScanMode; })) {
        return Refuse(tree, kScanRefused, Naming(name, screen.ScanMode));
    }
    const SizeLimits limits = tables->MaxSize(
        screen.Controller, screen.Colors, screen.ScanMode, static_cast<int>(width), static_cast<int>(height));
    if (limits.ok && (width > limits.maxWidth || height > limits.maxHeight)) {
        return Refuse(tree, kSizeRefused,
            Naming(name,
                SizeText(width, height) + QStringLiteral(" > ")
                    + SizeText(limits.maxWidth, limits.maxHeight)));
    }
    const int tableLength
        = config.ReadIniInt(ProductTables::ScanSectionName(screen.ScanMode), QStringLiteral("len"), 0);
    if (screen.scanTableLength == 0 || tableLength == 0) {
        Warn(tree, kNoScanTable, Naming(name, screen.ScanMode));
    }
    return true;
}

// The model's limits, which a project file written elsewhere may break.
bool CheckModelLimits(ProjectTree& tree, NodeId screenNode)
{
    const auto& programs = tree.Children(screenNode);
    if (programs.size() > size_t { ProjectTree::kMaxPrograms }) {
        return Refuse(tree, "TheQuantityOfProgramsCanNotExceed255",
            Naming(Quoted(tree.Text(screenNode)), static_cast<int64_t>(programs.size())));
    }
    for (NodeId program : programs) {
        const QString programName = Quoted(tree.Text(program));
        const auto& areas = tree.Children(program);
        if (areas.size() > size_t { ProjectTree::kMaxAreas }) {
            return Refuse(tree, "OneProgramCanOnlySupportNoMoreThan8Areas",
                Naming(programName, static_cast<int64_t>(areas.size())));
        }
        if (const int dials = tree.CountDialAreas(program); dials > ProjectTree::kMaxDialAreas) {
            return Refuse(tree, "AProgramOnlySupportADialArea", Naming(programName, dials));
        }
        for (NodeId areaNode : areas) {
            const CAreaInfo& area = *tree.AreaOf(areaNode);
            const QString where = programName + u' ' + Quoted(tree.Text(areaNode));
            if (area.ItemCount() > CAreaInfo::kMaxItems) {
                return Refuse(tree, "TheAmountOfInfoCanNotExceed255InAArea", Naming(where, area.ItemCount()));
            }
            for (const auto& item : area.Items()) {
                if (item->kind != area.Type) {
                    return Refuse(tree, kKindMismatch, Naming(where, KindName(tree, item->kind)));
                }
            }
        }
    }
    return true;
}

// Date, timing and lunar texts must fit their area (lunar: its width only).
bool FitsItsArea(const CAreaInfo& area, const CInfo& item)
{
    const Size size = item.ContentSize();
    const bool wide = size.width > item.itemRect.Width();
    const bool high = size.height > item.itemRect.Height();
    switch (KindTraits(area.Type).fit) {
    case AreaFit::WidthAndHeight:
        return !wide && !high;
    case AreaFit::Width:
        return !wide;
    case AreaFit::Any:
        return true;
    }
    return true;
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
    if (BackgroundSettings::BackgroundFileMissing(program, tree.Environment().Paths())) {
        return Refuse(tree, BackgroundSettings::kBackgroundFileMissingKey, Quoted(program.FilePath));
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
    if (!CheckScreen(tree, screenNode, tables)) {
        return false;
    }
    const auto& programs = tree.Children(screenNode);
    if (programs.empty()) {
        return Refuse(tree, "TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending");
    }
    if (!CheckModelLimits(tree, screenNode)) {
        return false;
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
