// The tree's structure, lookups, selection and zoom.
#include "model/ProjectTree.h"

#include "model/AreaGeometry.h"
#include "model/BorderGeometry.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"

#include <algorithm>

namespace kavet {

// Node 0 is the root: kind -1, parent 0, and the screens are its children. RemoveNode never
// removes it.
ProjectTree::ProjectTree(const ModelEnvironment& env, MessageSink& messages)
    : env_(env)
    , messages_(messages)
{
    nodes_[0] = Node { -1, {}, 0, {} };
}

ProjectTree::~ProjectTree() = default;

// The root and unknown ids both give -1.
int ProjectTree::Kind(NodeId node) const
{
    auto it = nodes_.find(node);
    return it == nodes_.end() || node == 0 ? -1 : it->second.kind;
}

QString ProjectTree::Text(NodeId node) const
{
    auto it = nodes_.find(node);
    return it == nodes_.end() ? QString() : it->second.text;
}

// Unknown ids give 0, the same value a screen's parent has.
NodeId ProjectTree::Parent(NodeId node) const
{
    auto it = nodes_.find(node);
    return it == nodes_.end() ? 0 : it->second.parent;
}

// A static empty vector lets unknown ids return a reference too.
const std::vector<NodeId>& ProjectTree::Children(NodeId node) const
{
    static const std::vector<NodeId> none;
    auto it = nodes_.find(node);
    return it == nodes_.end() ? none : it->second.children;
}

CScreenInfo* ProjectTree::ScreenOf(NodeId node) const
{
    auto it = screens_.find(node);
    return it == screens_.end() ? nullptr : it->second.get();
}

CProgramInfo* ProjectTree::ProgramOf(NodeId node) const
{
    auto it = programs_.find(node);
    return it == programs_.end() ? nullptr : it->second.get();
}

// Areas live in canvas_ in drawing order, not in a map, so this is a linear search. Null for any
// node not in the canvas.
CAreaInfo* ProjectTree::AreaOf(NodeId node) const
{
    for (const auto& entry : canvas_) {
        if (entry.node == node) {
            return entry.area.get();
        }
    }
    return nullptr;
}

// Climbs parents while the kind is positive. The node where it stops is returned only if it is a
// screen; otherwise 0, as for an unknown id, whose kind is -1.
NodeId ProjectTree::ScreenNodeOf(NodeId node) const
{
    while (node != 0 && Kind(node) > 0) {
        node = Parent(node);
    }
    return Kind(node) == kKindScreen ? node : 0;
}

bool ProjectTree::IsMarked(NodeId areaNode) const
{
    for (const auto& entry : canvas_) {
        if (entry.node == areaNode) {
            return entry.marked;
        }
    }
    return false;
}

// Tries prefix plus 1, 2, 3 and so on and returns the first name no sibling uses: with siblings P1
// and P3 the result is P2. The loop ends because there are finitely many siblings.
QString ProjectTree::NewNodeName(int kind, NodeId parent) const
{
    const QString prefix = env_.TreeNameText(TreeNameKey(kind));
    const auto& siblings = Children(parent);
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        const bool taken = std::any_of(siblings.begin(), siblings.end(),
            [&](NodeId sibling) { return nodes_.at(sibling).text == name; });
        if (!taken) {
            return name;
        }
    }
}

// A negative or too large `at` appends: with three siblings, at 5 or -1 both put the node last,
// and at 1 puts it second. The observer is told after the node is linked in.
NodeId ProjectTree::InsertNode(NodeId parent, int kind, const QString& text, int at)
{
    const NodeId id = nextId_++;
    nodes_[id] = Node { kind, text, parent, {} };
    std::vector<NodeId>& siblings = nodes_[parent].children;
    if (at < 0 || at >= static_cast<int>(siblings.size())) {
        siblings.push_back(id);
    } else {
        siblings.insert(siblings.begin() + at, id);
    }
    if (observer_) {
        observer_->NodeAdded(id);
    }
    return id;
}

// Root and unknown ids are ignored. The children are copied first because each recursive call
// erases itself from this very vector; descendants go before the node, so the observer hears of
// the deepest first.
void ProjectTree::RemoveNode(NodeId node)
{
    auto it = nodes_.find(node);
    if (it == nodes_.end() || node == 0) {
        return;
    }
    for (NodeId child : std::vector<NodeId>(it->second.children)) {
        RemoveNode(child);
    }
    auto& siblings = nodes_[it->second.parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    nodes_.erase(node);
    // A removed selection falls back to 0.
    if (selected_ == node) {
        selected_ = 0;
    }
    if (observer_) {
        observer_->NodeRemoved(node);
    }
}

// The node text is the screen's name at insertion; the new screen becomes the selection.
NodeId ProjectTree::AppendScreen(std::unique_ptr<CScreenInfo> screen, int at)
{
    const NodeId node = InsertNode(0, kKindScreen, screen->Name, at);
    screens_[node] = std::move(screen);
    Select(node);
    return node;
}

NodeId ProjectTree::AppendProgram(NodeId screenNode, std::unique_ptr<CProgramInfo> program, int at)
{
    const NodeId node = InsertNode(screenNode, kKindProgram, program->Name, at);
    programs_[node] = std::move(program);
    Select(node);
    currentProgram_ = node;
    return node;
}

// The area gets the screen above the program and the current zoom; it is not yet in the tree.
std::unique_ptr<CAreaInfo> ProjectTree::NewArea(NodeId programNode, int kind) const
{
    return std::make_unique<CAreaInfo>(
        static_cast<uint8_t>(kind), ScreenOf(ScreenNodeOf(programNode)), env_, zoom_);
}

NodeId ProjectTree::AppendArea(NodeId programNode, std::unique_ptr<CAreaInfo> area, int at)
{
    // The node kind is the area's Type. The border band is the program's Height when Show is set,
    // else 0, and is set before the item rects are updated at the current zoom. The area goes last
    // in canvas_, unmarked, and is not selected.
    const NodeId node = InsertNode(programNode, area->Type, area->Name, at);
    if (const CProgramInfo* program = ProgramOf(programNode)) {
        area->SetBorderBand(program->Show ? program->Height : 0);
    }
    area->UpdateItemRects(zoom_);
    canvas_.push_back(CanvasArea { node, std::move(area), false });
    return node;
}

std::vector<ProjectTree::CanvasArea>::iterator ProjectTree::CanvasEntry(NodeId areaNode)
{
    return std::find_if(
        canvas_.begin(), canvas_.end(), [&](const CanvasArea& e) { return e.node == areaNode; });
}

// Switching program clears every mark.
void ProjectTree::ShowProgram(NodeId programNode)
{
    currentProgram_ = programNode;
    lastProgram_ = programNode;
    for (auto& entry : canvas_) {
        entry.marked = false;
    }
}

// Marks at most one area, none if the id is absent.
void ProjectTree::MarkOnly(NodeId areaNode)
{
    for (auto& entry : canvas_) {
        entry.marked = entry.node == areaNode;
    }
    // The selected area is drawn last.
    auto it = CanvasEntry(areaNode);
    if (it != canvas_.end()) {
        // rotate moves only that entry to the end and keeps the others' order: [A,B,C] with A
        // marked becomes [B,C,A].
        std::rotate(it, it + 1, canvas_.end());
    }
}

void ProjectTree::Select(NodeId node)
{
    // An invalid id or the root clears the selection without telling the observer.
    if (!Exists(node) || node == 0) {
        selected_ = 0;
        return;
    }
    selected_ = node;
    switch (Kind(node)) {
    case kKindScreen: {
        const auto& programs = Children(node);
        // A screen shows its first program, or 0 when it has none.
        ShowProgram(programs.empty() ? 0 : programs.front());
        break;
    }
    case kKindProgram:
        ShowProgram(node);
        break;
    default:
        // For an area, the program is re-shown only when it differs from the last one shown, since
        // ShowProgram drops the marks; then this area alone is marked.
        if (lastProgram_ != Parent(node)) {
            ShowProgram(Parent(node));
        }
        currentProgram_ = Parent(node);
        MarkOnly(node);
        break;
    }
    if (observer_) {
        observer_->SelectionChanged(node);
    }
}

// Screens are checked before areas; the first that does not fit gives the screen to report, and 0
// means all fit.
NodeId ProjectTree::ScreenTooLargeForZoom(int zoom) const
{
    for (const auto& [node, screen] : screens_) {
        if (!SizeFitsZoom(screen->Width, zoom, zoom_) || !SizeFitsZoom(screen->Height, zoom, zoom_)) {
            return node;
        }
    }
    for (const auto& entry : canvas_) {
        if (!RectFitsZoom(entry.area->rect, zoom, zoom_)) {
            return ScreenNodeOf(entry.node);
        }
    }
    return 0;
}

bool ProjectTree::SetZoom(int zoom)
{
    // Out-of-range factors are clamped, e.g. 9 becomes 6 and 0 becomes 1.
    zoom = std::clamp(zoom, 1, 6);
    const int old = zoom_;
    if (old == zoom) {
        return true;
    }
    // The check runs before anything changes, so a refusal leaves every size and rect at the old
    // zoom and shows a warning naming the screen.
    if (const NodeId screen = ScreenTooLargeForZoom(zoom)) {
        messages_.Show(Message { QString::fromLatin1(keys::kScreenTooLargeForZoom), Text(screen),
            QStringLiteral("Prompt"), MessageStyle::Warning });
        return false;
    }
    zoom_ = zoom;
    // Sizes and rects are rescaled from the old factor to the new one.
    for (auto& [node, screen] : screens_) {
        screen->Width = static_cast<uint16_t>(Rescale(screen->Width, zoom, old));
        screen->Height = static_cast<uint16_t>(Rescale(screen->Height, zoom, old));
    }
    for (auto& entry : canvas_) {
        const Rect& r = entry.area->rect;
        entry.area->SetRect(Rect { Rescale(r.left, zoom, old), Rescale(r.top, zoom, old),
                                Rescale(r.right, zoom, old), Rescale(r.bottom, zoom, old) },
            zoom);
    }
    return true;
}

void ProjectTree::ApplyProgramBorder(NodeId programNode)
{
    const CProgramInfo* program = ProgramOf(programNode);
    const CScreenInfo* screen = ScreenOf(ScreenNodeOf(programNode));
    // Does nothing unless the node is a program under a screen.
    if (!program || !screen) {
        return;
    }
    const int band = program->Show ? program->Height : 0;
    for (NodeId node : Children(programNode)) {
        CAreaInfo* area = AreaOf(node);
        Rect r = area->rect;
        // The rect is clamped in zoom-1 units and scaled back, so values that do not divide evenly
        // are rounded down: at zoom 2 a top of 5 becomes 2, then 4 if the clamp leaves it. Only
        // top and bottom change.
        if (band > 0) {
            const Rect led = BorderGeometry::ClampToBand(
                Rect { r.left / zoom_, r.top / zoom_, r.right / zoom_, r.bottom / zoom_ },
                screen->Height / zoom_, band);
            r.top = led.top * zoom_;
            r.bottom = led.bottom * zoom_;
        }
        area->SetBorderBand(band);
        area->SetRect(r, zoom_);
    }
}

// The first screen in ScreenNodes order with that text; 0 for none.
NodeId ProjectTree::FindScreenByName(const QString& name) const
{
    for (NodeId screen : ScreenNodes()) {
        if (Text(screen) == name) {
            return screen;
        }
    }
    return 0;
}

int ProjectTree::CountDialAreas(NodeId programNode) const
{
    // -1 marks a node that is not a program, keeping it apart from a program with no dials.
    if (Kind(programNode) != kKindProgram) {
        return -1;
    }
    const auto& areas = Children(programNode);
    return static_cast<int>(
        std::count_if(areas.begin(), areas.end(), [&](NodeId a) { return Kind(a) == kKindDial; }));
}

bool ProjectTree::HasOverlappingAreas(NodeId programNode) const
{
    const auto& areas = Children(programNode);
    // Compares every pair of areas, n(n-1)/2 tests; a pair is skipped when either area is missing
    // from the canvas.
    for (size_t i = 0; i < areas.size(); ++i) {
        for (size_t j = i + 1; j < areas.size(); ++j) {
            const CAreaInfo* a = AreaOf(areas[i]);
            const CAreaInfo* b = AreaOf(areas[j]);
            if (a && b && RectsOverlap(a->rect, b->rect)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace kavet
