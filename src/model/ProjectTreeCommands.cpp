// The tree's commands: add, delete, rename, move and clear, with their limits.
#include "model/AppPaths.h"
#include "model/AreaGeometry.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace kavet {

void ProjectTree::Inform(const QString& key)
{
    messages_.Show(Message { key, {}, QStringLiteral("Prompt"), MessageStyle::Information });
}

// Only an Ok answer counts as yes; Cancel or any other answer leaves the caller doing nothing.
bool ProjectTree::Ask(const QString& key)
{
    return messages_.Show(Message { key, {}, QStringLiteral("Prompt"), MessageStyle::OkCancel })
        == MessageAnswer::Ok;
}

// Stored geometry is kept multiplied by the zoom, so the default size is scaled here; a default
// width of 64 at zoom 3 is stored as 192. No screen-count limit is checked.
NodeId ProjectTree::AddDefaultScreen()
{
    auto screen = std::make_unique<CScreenInfo>(env_);
    screen->Name = env_.TreeNameText(TreeNameKey(kKindScreen)) + QStringLiteral("1");
    screen->Width = static_cast<uint16_t>(screen->Width * zoom_);
    screen->Height = static_cast<uint16_t>(screen->Height * zoom_);
    return AppendScreen(std::move(screen));
}

// The screen is appended as given, with its name and size unchanged; only the screen-count limit
// is checked.
NodeId ProjectTree::AddScreen(std::unique_ptr<CScreenInfo> screen)
{
    if (static_cast<int>(ScreenNodes().size()) >= kMaxScreens) {
        Inform(keys::kTooManyScreens);
        return 0;
    }
    return AppendScreen(std::move(screen));
}

// The program goes under the screen at or above the selection. Without one, 0 comes back and no
// message is shown. The name takes the smallest free number among that screen's programs.
NodeId ProjectTree::AddProgram()
{
    const NodeId screenNode = ScreenNodeOf(selected_);
    if (screenNode == 0) {
        return 0;
    }
    if (static_cast<int>(Children(screenNode).size()) >= kMaxPrograms) {
        Inform(keys::kTooManyPrograms);
        return 0;
    }
    auto program = std::make_unique<CProgramInfo>();
    program->Name = NewNodeName(kKindProgram, screenNode);
    const NodeId node = AppendProgram(screenNode, std::move(program));
    ShowProgram(node);
    return node;
}

// Picks the program that receives a new area. A selected program is used itself. A screen with
// exactly one program uses that program, and a screen with none gets a new program through
// AddProgram. A screen with several programs asks the user to choose first. Any other selection,
// such as an area, uses its parent.
NodeId ProjectTree::ProgramForNewArea()
{
    switch (Kind(selected_)) {
    case kKindProgram:
        return selected_;
    case kKindScreen: {
        const auto& programs = Children(selected_);
        if (programs.size() > 1) {
            Inform(keys::kChooseNodeFirst);
            return 0;
        }
        return programs.empty() ? AddProgram() : programs.front();
    }
    default:
        return Parent(selected_);
    }
}

NodeId ProjectTree::AddArea(int kind)
{
    if (selected_ == 0 || !IsAreaKind(kind)) {
        return 0;
    }
    // This may already have created a program under a program-less screen, even when a limit below
    // then stops the area.
    const NodeId programNode = ProgramForNewArea();
    if (programNode == 0) {
        return 0;
    }
    const auto& areas = Children(programNode);
    if (static_cast<int>(areas.size()) >= kMaxAreas) {
        Inform(keys::kTooManyAreas);
        return 0;
    }
    std::optional<Rect> firstDial;
    if (kind == kKindDial) {
        const int dials = CountDialAreas(programNode);
        if (dials >= kMaxDialAreas) {
            Inform(keys::kTooManyDialAreas);
            return 0;
        }
        // A second dial copies the first dial's rectangle, so both dials have the same size; the
        // user is told so.
        if (dials == 1) {
            Inform(keys::kDialAreasSameSize);
            auto it
                = std::find_if(areas.begin(), areas.end(), [&](NodeId a) { return Kind(a) == kKindDial; });
            firstDial = AreaOf(*it)->rect;
        }
    }
    const CScreenInfo* screen = ScreenOf(ScreenNodeOf(programNode));
    const CProgramInfo* program = ProgramOf(programNode);
    // A shown border takes the program's Height as its band width, so the default rectangle is
    // placed inside that band.
    const int border = program->Show ? program->Height : 0;
    auto area = NewArea(programNode, kind);
    area->rect = DefaultAreaRect(kind, screen->Width, screen->Height, zoom_, border, firstDial);
    area->Name = NewNodeName(kind, programNode);
    if (KindTraits(kind).itemWithArea) {
        area->CreateItem(kind);
    }
    const NodeId node = AppendArea(programNode, std::move(area));
    Select(node);
    return node;
}

NodeId ProjectTree::AddAreaFromMenu(int kind)
{
    const CScreenInfo* screen = CurrentScreen();
    if (!screen) {
        return 0;
    }
    // Dividing by the zoom gives LED pixels; a stored width of 192 at zoom 3 is 64. Only one-line
    // kinds are checked here, and the other checks are left to AddArea.
    const int width = screen->Width / zoom_;
    const int height = screen->Height / zoom_;
    const ItemKindTraits& traits = KindTraits(kind);
    if (traits.oneLine && (width < traits.minScreenWidth || height < kTextLineHeight)) {
        Inform(QString::fromLatin1(traits.tooSmallKey));
        return 0;
    }
    return AddArea(kind);
}

// Returns null without a message when the node is not an area, and shows a message when the area
// is full.
CInfo* ProjectTree::AddItem(NodeId areaNode, int kind)
{
    CAreaInfo* area = AreaOf(areaNode);
    if (!area) {
        return nullptr;
    }
    if (area->ItemCount() >= CAreaInfo::kMaxItems) {
        Inform(keys::kTooManyItems);
        return nullptr;
    }
    return area->CreateItem(kind);
}

QStringList AreaMediaPaths(const CAreaInfo& area)
{
    const AppPaths& paths = area.Environment().Paths();
    QStringList inside;
    for (const QString& file : area.MediaFiles()) {
        const QString path = paths.Resolve(file);
        if (AppPaths::IsInside(paths.ProjectFolder(), path)) {
            inside << path;
        }
    }
    return inside;
}

void DeleteMediaFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile::remove(path);
    }
}

// An area node yields its own files; any other node collects them from its children recursively,
// so 0 covers all screens. Duplicates are kept here, and MediaNotInUse removes them.
QStringList ProjectTree::MediaFilesOf(NodeId node) const
{
    if (const CAreaInfo* area = AreaOf(node)) {
        return AreaMediaPaths(*area);
    }
    QStringList files;
    for (NodeId child : Children(node)) {
        files << MediaFilesOf(child);
    }
    return files;
}

// Must run after the areas were dropped: it counts as used every file still named by an area in
// canvas_, the list DropArea removes areas from. For example, [a, b, a] with b still shown
// elsewhere gives [a].
QStringList ProjectTree::MediaNotInUse(const QStringList& paths) const
{
    if (paths.isEmpty()) {
        return {};
    }
    // Every file an area names, resolved as AreaMediaPaths resolves it
    // (where it lies does not matter here, so no file system look-ups).
    QSet<QString> used;
    for (const CanvasArea& entry : canvas_) {
        const AppPaths& paths = entry.area->Environment().Paths();
        for (const QString& file : entry.area->MediaFiles()) {
            used.insert(paths.Resolve(file));
        }
    }
    QStringList unused;
    for (const QString& path : paths) {
        if (!used.contains(path)) {
            used.insert(path); // each once
            unused << path;
        }
    }
    return unused;
}

// The canvas entry holds the area's unique_ptr, so erasing it destroys the CAreaInfo before the
// node goes.
void ProjectTree::DropArea(NodeId node)
{
    auto it = CanvasEntry(node);
    if (it != canvas_.end()) {
        canvas_.erase(it);
    }
    RemoveNode(node);
}

void ProjectTree::DropProgram(NodeId node)
{
    // Loops over a copy, because each drop removes a node while the loop runs.
    for (NodeId area : std::vector<NodeId>(Children(node))) {
        DropArea(area);
    }
    // currentProgram_ and lastProgram_ are cleared so they never name a removed node.
    programs_.erase(node);
    if (currentProgram_ == node) {
        currentProgram_ = 0;
    }
    if (lastProgram_ == node) {
        lastProgram_ = 0;
    }
    RemoveNode(node);
}

void ProjectTree::DropScreen(NodeId node)
{
    for (NodeId program : std::vector<NodeId>(Children(node))) {
        DropProgram(program);
    }
    screens_.erase(node);
    RemoveNode(node);
}

void ProjectTree::DeleteNode(NodeId node, bool deleteMedia)
{
    // The media files go after the nodes, and only those no area left in
    // the project still shows: the same file can serve several areas.
    const QStringList media = deleteMedia ? MediaFilesOf(node) : QStringList();
    const int kind = Kind(node);
    if (kind == kKindScreen) {
        DropScreen(node);
    } else if (kind == kKindProgram) {
        DropProgram(node);
    } else if (kind > kKindProgram) {
        DropArea(node);
    }
    DeleteMediaFiles(MediaNotInUse(media));
}

// Returns the next sibling, else the previous one, else the parent. With siblings [4, 7, 9], 7
// gives 9, 9 gives 7, and an only child gives its parent.
NodeId ProjectTree::NeighbourOf(NodeId node) const
{
    const auto& siblings = Children(Parent(node));
    auto it = std::find(siblings.begin(), siblings.end(), node);
    if (it != siblings.end() && it + 1 != siblings.end()) {
        return *(it + 1);
    }
    if (it != siblings.begin() && it != siblings.end()) {
        return *(it - 1);
    }
    return Parent(node);
}

bool ProjectTree::DeleteSelected(bool deleteMedia)
{
    const NodeId node = selected_;
    if (node == 0) {
        return false;
    }
    const int kind = Kind(node);
    const char* question = kind == kKindScreen ? keys::kAskDeleteScreen
        : kind == kKindProgram                 ? keys::kAskDeleteProgram
                                               : keys::kAskDeleteArea;
    if (!Ask(QString::fromLatin1(question))) {
        return false;
    }
    // The user is asked first and only then told the last screen stays, so this check follows the
    // question.
    if (kind == kKindScreen && ScreenNodes().size() <= 1) {
        Inform(keys::kKeepOneScreen);
        return false;
    }
    // Found before the deletion, while the node is still among its siblings.
    const NodeId neighbour = NeighbourOf(node);
    DeleteNode(node, deleteMedia);
    Select(neighbour);
    return true;
}

bool ProjectTree::Rename(NodeId node, const QString& text)
{
    // Only screen names must be unique, among the screens. Both the model object and the node's
    // text are updated, so Text and the saved name agree.
    if (text.isEmpty() || !Exists(node) || node == 0) {
        return false;
    }
    const int kind = Kind(node);
    if (kind == kKindScreen) {
        for (NodeId other : ScreenNodes()) {
            if (other != node && Text(other) == text) {
                Inform(keys::kScreenNameTaken);
                return false;
            }
        }
        ScreenOf(node)->Name = text;
    } else if (kind == kKindProgram) {
        ProgramOf(node)->Name = text;
    } else if (CAreaInfo* area = AreaOf(node)) {
        area->Name = text;
    }
    nodes_[node].text = text;
    if (observer_) {
        observer_->NodeRenamed(node);
    }
    return true;
}

bool ProjectTree::CanMove(NodeId node, int step) const
{
    if (node == 0 || !Exists(node) || (step != -1 && step != 1)) {
        return false;
    }
    const std::vector<NodeId>& siblings = Children(Parent(node));
    const auto at = std::find(siblings.begin(), siblings.end(), node);
    // Moving -1 is refused for the first sibling, and +1 for the last.
    return step < 0 ? at != siblings.begin() : at + 1 != siblings.end();
}

bool ProjectTree::Move(NodeId node, int step)
{
    if (!CanMove(node, step)) {
        return false;
    }
    std::vector<NodeId>& siblings = nodes_[Parent(node)].children;
    const auto at = std::find(siblings.begin(), siblings.end(), node);
    // Only the order among siblings changes; the parent and the names stay the same.
    std::iter_swap(at, at + step);
    if (observer_) {
        observer_->NodeMoved(node);
    }
    return true;
}

void ProjectTree::ClearAll(bool deleteMedia)
{
    // Media is gathered before the screens go. Afterwards the selection is reset too, since the
    // dropped nodes no longer exist.
    const QStringList media = deleteMedia ? MediaFilesOf(0) : QStringList();
    for (NodeId screen : std::vector<NodeId>(ScreenNodes())) {
        DropScreen(screen);
    }
    DeleteMediaFiles(MediaNotInUse(media));
    selected_ = 0;
    currentProgram_ = 0;
    lastProgram_ = 0;
}

} // namespace kavet
