#include "app/shell/TreeEditor.h"

#include "model/ItemKind.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"

#include <QUndoCommand>

namespace kavet::app {

namespace {

// The whole tree before and after a change; undo and redo restore one of
// them. A deletion keeps the deleted nodes' media files until the command
// is dropped while the deletion is in force.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(TreeEditor& editor, const QString& name, ProjectSnapshot before, ProjectSnapshot after,
        NodePath deleted)
        : QUndoCommand(name)
        , editor_(editor)
        , tree_(editor.Tree())
        , before_(std::move(before))
        , after_(std::move(after))
        , deleted_(std::move(deleted))
    {
    }

    ~SnapshotCommand() override
    {
        if (done_ && !deleted_.empty()) {
            DeleteMediaOf(deleted_);
        }
    }

    void undo() override
    {
        editor_.Restore(before_);
        done_ = false;
    }

    void redo() override
    {
        // The change itself ran before the command was pushed.
        if (done_) {
            return;
        }
        editor_.Restore(after_);
        done_ = true;
    }

private:
    // Rebuilds the tree as it was before the deletion in a scratch tree and
    // deletes the node there with its media.
    void DeleteMediaOf(const NodePath& path) const
    {
        AcceptingMessageSink quiet;
        ProjectTree scratch(tree_.Environment(), quiet);
        if (!RestoreSnapshot(scratch, before_)) {
            return;
        }
        const NodeId node = NodeAt(scratch, path);
        if (node == 0 || PathOf(scratch, node) != path) {
            return;
        }
        const int kind = scratch.Kind(node);
        if (kind == kKindScreen) {
            scratch.DeleteScreen(node, true);
        } else if (kind == kKindProgram) {
            scratch.DeleteProgram(node, true);
        } else if (const CAreaInfo* area = scratch.AreaOf(node)) {
            DeleteAreaMedia(*area);
        }
    }

    TreeEditor& editor_;
    ProjectTree& tree_;
    ProjectSnapshot before_;
    ProjectSnapshot after_;
    NodePath deleted_;
    bool done_ = true;
};

class RenameCommand : public QUndoCommand {
public:
    RenameCommand(ProjectTree& tree, NodePath node, QString from, QString to)
        : QUndoCommand(to)
        , tree_(tree)
        , node_(std::move(node))
        , from_(std::move(from))
        , to_(std::move(to))
    {
    }

    void undo() override { Apply(from_); }
    void redo() override
    {
        if (first_) {
            first_ = false;
            return;
        }
        Apply(to_);
    }

private:
    void Apply(const QString& text)
    {
        const NodeId node = NodeAt(tree_, node_);
        if (node != 0) {
            tree_.Rename(node, text);
            tree_.Select(node);
        }
    }

    ProjectTree& tree_;
    NodePath node_;
    QString from_;
    QString to_;
    bool first_ = true;
};

// A node moved among its siblings; undo moves it back. The node is found
// by its path after the move, so that the command holds no node ids.
class MoveCommand : public QUndoCommand {
public:
    MoveCommand(ProjectTree& tree, const QString& name, NodePath moved, int step)
        : QUndoCommand(name)
        , tree_(tree)
        , moved_(std::move(moved))
        , step_(step)
    {
        before_ = moved_;
        before_.back() -= step_;
    }

    void undo() override { Apply(moved_, -step_); }
    void redo() override
    {
        if (first_) {
            first_ = false;
            return;
        }
        Apply(before_, step_);
    }

private:
    void Apply(const NodePath& from, int step)
    {
        const NodeId node = NodeAt(tree_, from);
        if (node != 0 && PathOf(tree_, node) == from && tree_.Move(node, step)) {
            tree_.Select(node);
        }
    }

    ProjectTree& tree_;
    NodePath moved_;
    NodePath before_;
    int step_;
    bool first_ = true;
};

} // namespace

ProjectSnapshot TakeSnapshot(ProjectTree& tree)
{
    return { qCompress(ProjectSaver(tree).ToText().toUtf8()), tree.Zoom(), PathOf(tree, tree.Selected()) };
}

bool RestoreSnapshot(ProjectTree& tree, const ProjectSnapshot& snapshot)
{
    tree.ClearAll(false);
    tree.SetZoom(1);
    const bool loaded = ProjectLoader(tree).LoadBytes(qUncompress(snapshot.text), QString());
    tree.SetZoom(snapshot.zoom);
    tree.Select(NodeAt(tree, snapshot.selected));
    return loaded;
}

TreeEditor::TreeEditor(ProjectTree& tree)
    : tree_(tree)
{
    // Each step holds the whole project twice (compressed).
    stack_.setUndoLimit(100);
}

TreeEditor::~TreeEditor()
{
    stack_.clear();
}

NodeId TreeEditor::Add(int kind)
{
    NodeId added = 0;
    RecordSnapshot(
        tree_.NewNodeName(kind, 0),
        [&] {
            added = kind == kKindProgram ? tree_.AddProgram() : tree_.AddAreaFromMenu(kind);
            return added != 0;
        },
        false);
    return added;
}

bool TreeEditor::DeleteSelected()
{
    const NodePath deleted = PathOf(tree_, tree_.Selected());
    const QString name = tree_.Text(tree_.Selected());
    return RecordSnapshot(
        name, [&] { return tree_.DeleteSelected(false); }, !deleted.empty());
}

bool TreeEditor::Rename(NodeId node, const QString& text)
{
    const QString old = tree_.Text(node);
    if (old == text || !tree_.Rename(node, text)) {
        return false;
    }
    stack_.push(new RenameCommand(tree_, PathOf(tree_, node), old, text));
    return true;
}

bool TreeEditor::Move(NodeId node, int step)
{
    if (!tree_.Move(node, step)) {
        return false;
    }
    tree_.Select(node);
    stack_.push(new MoveCommand(tree_, tree_.Text(node), PathOf(tree_, node), step));
    return true;
}

bool TreeEditor::Restore(const ProjectSnapshot& snapshot)
{
    if (replacing_) {
        replacing_(true);
    }
    const bool restored = RestoreSnapshot(tree_, snapshot);
    if (replacing_) {
        replacing_(false);
    }
    return restored;
}

bool TreeEditor::Record(const QString& name, const std::function<bool()>& change)
{
    return RecordSnapshot(name, change, false);
}

bool TreeEditor::RecordSnapshot(const QString& name, const std::function<bool()>& change, bool mediaOnDiscard)
{
    const NodePath selected = PathOf(tree_, tree_.Selected());
    ProjectSnapshot before = TakeSnapshot(tree_);
    if (!change()) {
        return false;
    }
    ProjectSnapshot after = TakeSnapshot(tree_);
    stack_.push(new SnapshotCommand(
        *this, name, std::move(before), std::move(after), mediaOnDiscard ? selected : NodePath {}));
    return true;
}

} // namespace kavet::app
