#pragma once

#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace kavet {

class MessageSink;
class ModelEnvironment;

using NodeId = int; // 0 = none; also the invisible root above the screens

// Told about changes so a view can follow the tree; every call is optional.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    // The node stands at its place among its siblings, not always the last.
    virtual void NodeAdded(int /*node*/) { }
    virtual void NodeRemoved(int /*node*/) { }
    virtual void NodeRenamed(int /*node*/) { }
    // The node now stands at another place among its siblings.
    virtual void NodeMoved(int /*node*/) { }
    virtual void SelectionChanged(int /*node*/) { }
};

// The project as a tree of screens, programs and areas: it names the
// nodes, owns the screens, programs and areas, keeps the canvas's area list
// and the selection, and runs the add, delete and rename commands with
// their limits. Widget-free; the editor's tree view only displays it.
class ProjectTree {
public:
    static constexpr int kMaxScreens = 1000;
    static constexpr int kMaxPrograms = 255;
    static constexpr int kMaxAreas = 8;
    static constexpr int kMaxDialAreas = 2;

    // One entry of the canvas's area list, in drawing order.
    struct CanvasArea {
        NodeId node = 0;
        std::unique_ptr<CAreaInfo> area;
        bool marked = false;
    };

    ProjectTree(const ModelEnvironment& env, MessageSink& messages);
    ~ProjectTree();
    ProjectTree(const ProjectTree&) = delete;
    ProjectTree& operator=(const ProjectTree&) = delete;

    const ModelEnvironment& Environment() const { return env_; }
    MessageSink& Messages() const { return messages_; }
    void SetObserver(TreeObserver* observer) { observer_ = observer; }

    // Zoom factor 1 to 6; changing it rescales every stored geometry. A
    // change after which a screen's size or an area's rectangle no longer
    // fits its field is refused with a message naming the screen, and
    // nothing changes; false then.
    int Zoom() const { return zoom_; }
    bool SetZoom(int zoom);

    // Structure. Node 0 is the root; its children are the screens.
    int Kind(NodeId node) const;
    QString Text(NodeId node) const;
    NodeId Parent(NodeId node) const;
    const std::vector<NodeId>& Children(NodeId node) const;
    const std::vector<NodeId>& ScreenNodes() const { return Children(0); }
    bool Exists(NodeId node) const { return nodes_.count(node) != 0; }
    CScreenInfo* ScreenOf(NodeId node) const;
    CProgramInfo* ProgramOf(NodeId node) const;
    CAreaInfo* AreaOf(NodeId node) const;
    // The screen node above (or at) `node`; 0 for none.
    NodeId ScreenNodeOf(NodeId node) const;

    // Selection and what the canvas shows.
    NodeId Selected() const { return selected_; }
    void Select(NodeId node);
    NodeId CurrentScreenNode() const { return ScreenNodeOf(selected_); }
    CScreenInfo* CurrentScreen() const { return ScreenOf(CurrentScreenNode()); }
    NodeId CurrentProgramNode() const { return currentProgram_; }
    CProgramInfo* CurrentProgram() const { return ProgramOf(currentProgram_); }
    NodeId LastProgramNode() const { return lastProgram_; }
    const std::vector<CanvasArea>& CanvasAreas() const { return canvas_; }
    bool IsMarked(NodeId areaNode) const;

    // Commands; each shows its message and changes nothing when a limit
    // stops it. They return the new node, or 0.
    NodeId AddDefaultScreen();
    NodeId AddScreen(std::unique_ptr<CScreenInfo> screen);
    NodeId AddProgram();
    NodeId AddArea(int kind);
    // The menu's add command: date, timing and lunar areas need a screen of
    // at least 64, 40 and 80 x 16 LED pixels.
    NodeId AddAreaFromMenu(int kind);
    // Adds an item to an area within the 255-item limit.
    CInfo* AddItem(NodeId areaNode, int kind);
    // Asks, then deletes the selected node; `deleteMedia` false keeps the
    // media files (an editor that can undo the deletion removes them later).
    bool DeleteSelected(bool deleteMedia = true);
    // Deletes without asking a screen, a program or an area (by the node's
    // kind) with everything below it, and, when `deleteMedia` is set, those
    // of its media files that no area left in the project shows.
    void DeleteNode(NodeId node, bool deleteMedia);
    // The media files of the areas at or below the node (0: the whole
    // project), as resolved paths.
    QStringList MediaFilesOf(NodeId node) const;
    // Of `paths` (resolved media paths), each that no area of the project
    // shows, once: what may be deleted after areas were.
    QStringList MediaNotInUse(const QStringList& paths) const;
    bool Rename(NodeId node, const QString& text);
    void ClearAll(bool deleteMedia);
    // Moves a screen, program or area one place up (`step` -1) or down
    // (+1) among its siblings; its order is the order of the project file
    // and of sending. A node already at that end stays and false is
    // returned.
    bool CanMove(NodeId node, int step) const;
    bool Move(NodeId node, int step);

    // After a program's border is switched on or off or changes pattern:
    // areas reaching outside the band are moved onto it, and every item's
    // visible part is recomputed.
    void ApplyProgramBorder(NodeId programNode);

    NodeId FindScreenByName(const QString& name) const;
    int CountDialAreas(NodeId programNode) const;
    bool HasOverlappingAreas(NodeId programNode) const;

    // Building blocks for loaders: append without limits or questions, at
    // place `at` among the siblings (the end when -1 or out of range).
    NodeId AppendScreen(std::unique_ptr<CScreenInfo> screen, int at = -1);
    NodeId AppendProgram(NodeId screenNode, std::unique_ptr<CProgramInfo> program, int at = -1);
    std::unique_ptr<CAreaInfo> NewArea(NodeId programNode, int kind) const;
    NodeId AppendArea(NodeId programNode, std::unique_ptr<CAreaInfo> area, int at = -1);

    // "%s%d": the kind's tree name and the smallest free number among the
    // children of `parent`.
    QString NewNodeName(int kind, NodeId parent) const;

private:
    struct Node {
        int kind = 0;
        QString text;
        NodeId parent = 0;
        std::vector<NodeId> children;
    };

    NodeId InsertNode(NodeId parent, int kind, const QString& text, int at);
    void RemoveNode(NodeId node);
    NodeId ProgramForNewArea();
    bool Ask(const QString& key);
    void Inform(const QString& key);
    // Take the node with everything below it out of the model; files stay.
    void DropScreen(NodeId node);
    void DropProgram(NodeId node);
    void DropArea(NodeId node);
    NodeId NeighbourOf(NodeId node) const;
    void ShowProgram(NodeId programNode);
    void MarkOnly(NodeId areaNode);
    std::vector<CanvasArea>::iterator CanvasEntry(NodeId areaNode);
    // The screen node whose size or one of whose areas would not fit its
    // field at `zoom`; 0 when everything fits.
    NodeId ScreenTooLargeForZoom(int zoom) const;

    const ModelEnvironment& env_;
    MessageSink& messages_;
    TreeObserver* observer_ = nullptr;
    std::map<NodeId, Node> nodes_;
    std::map<NodeId, std::unique_ptr<CScreenInfo>> screens_;
    std::map<NodeId, std::unique_ptr<CProgramInfo>> programs_;
    std::vector<CanvasArea> canvas_;
    NodeId nextId_ = 1;
    NodeId selected_ = 0;
    NodeId currentProgram_ = 0;
    NodeId lastProgram_ = 0;
    int zoom_ = 1;
};

// The media files of an area's items (text, picture and table files) as
// resolved paths, only those inside the "Project" folder: a project file
// cannot make the program delete anything else.
QStringList AreaMediaPaths(const CAreaInfo& area);
// Deletes the files (resolved paths, as AreaMediaPaths gives them).
void DeleteMediaFiles(const QStringList& paths);

} // namespace kavet
