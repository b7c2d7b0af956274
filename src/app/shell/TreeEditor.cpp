#include "app/shell/TreeEditor.h"

#include "model/ItemKind.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"

#include <QUndoCommand>
#include <algorithm>

namespace kavet::app {

namespace {

// A node before and after a change, each as its compressed file text at
// the node's path; an empty text stands for no node there (before an add,
// after a deletion). Undo and redo replace only that node. Media files the
// node showed before the change and no longer shows after it (a deleted
// area's, a replaced picture) stay while the step can bring them back, and
// are deleted when the whole history is forgotten with the change in force
// (see EditHistory), unless an area of the project shows them then. Files the change brought in stay
// when it is dropped undone: they may have been in the folder before.
class NodeCommand : public QUndoCommand {
public:
    struct State {
        QByteArray text;
        NodePath selected;
        QStringList media; // the node's media files in this state
    };

    NodeCommand(TreeEditor& editor, const QString& name, NodePath path, State before, State after)
        : QUndoCommand(name)
        , editor_(editor)
        , path_(std::move(path))
        , before_(std::move(before))
        , after_(std::move(after))
        , zoom_(editor.Tree().Zoom())
    {
    }

    ~NodeCommand() override { editor_.Stack().DropMedia(editor_.Tree(), done_, before_.media, after_.media); }

    void undo() override
    {
        Apply(after_, before_);
        done_ = false;
    }

    void redo() override
    {
        // The change itself ran before the command was pushed.
        if (done_) {
            return;
        }
        Apply(before_, after_);
        done_ = true;
    }

private:
    void Apply(const State& from, const State& to)
    {
        editor_.Replace(path_, !from.text.isEmpty(), to.text, zoom_, to.selected);
    }

    TreeEditor& editor_;
    NodePath path_;
    State before_;
    State after_;
    int zoom_;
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

TreeEditor::TreeEditor(ProjectTree& tree)
    : tree_(tree)
{
    // A step holds at most one screen twice (compressed).
    stack_.setUndoLimit(100);
}

TreeEditor::~TreeEditor()
{
    stack_.Forget();
}

QByteArray TreeEditor::NodeText(NodeId node)
{
    return qCompress(ProjectSaver(tree_).NodeText(node).toUtf8());
}

NodeId TreeEditor::Add(int kind)
{
    const QString name = tree_.NewNodeName(kind, 0);
    const NodePath selected = PathOf(tree_, tree_.Selected());
    // An area added to a screen without programs comes with a new program.
    const NodeId screen = tree_.CurrentScreenNode();
    const std::vector<NodeId> programs = tree_.Children(screen);
    const NodeId added = kind == kKindProgram ? tree_.AddProgram() : tree_.AddAreaFromMenu(kind);
    if (added == 0) {
        return 0;
    }
    NodeId top = added;
    const NodeId program = tree_.Parent(added);
    if (kind != kKindProgram && tree_.Parent(program) == screen
        && std::find(programs.begin(), programs.end(), program) == programs.end()) {
        top = program;
    }
    stack_.push(new NodeCommand(*this, name, PathOf(tree_, top), { {}, selected, {} },
        { NodeText(top), PathOf(tree_, tree_.Selected()), tree_.MediaFilesOf(top) }));
    return added;
}

bool TreeEditor::DeleteSelected()
{
    const NodeId node = tree_.Selected();
    if (node == 0) {
        return false;
    }
    const NodePath path = PathOf(tree_, node);
    const QString name = tree_.Text(node);
    QByteArray text = NodeText(node);
    QStringList media = tree_.MediaFilesOf(node);
    if (!tree_.DeleteSelected(false)) {
        return false;
    }
    stack_.push(new NodeCommand(*this, name, path, { std::move(text), path, std::move(media) },
        { {}, PathOf(tree_, tree_.Selected()), {} }));
    return true;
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

void TreeEditor::Replace(
    const NodePath& path, bool remove, const QByteArray& text, int zoom, const NodePath& selected)
{
    if (path.empty()) {
        return;
    }
    if (replacing_) {
        replacing_(true);
    }
    tree_.SetZoom(zoom);
    const NodeId old = NodeAt(tree_, path);
    if (remove && old != 0 && PathOf(tree_, old) == path) {
        tree_.DeleteNode(old, false);
    }
    const NodePath parentPath(path.begin(), path.end() - 1);
    const NodeId parent = NodeAt(tree_, parentPath);
    if (!text.isEmpty() && PathOf(tree_, parent) == parentPath) {
        ProjectLoader loader(tree_);
        if (loader.LoadNode(QString::fromUtf8(qUncompress(text)), parent, path.back()) == 0) {
            tree_.Messages().Show(loader.Error());
        }
    }
    tree_.Select(NodeAt(tree_, selected));
    if (replacing_) {
        replacing_(false);
    }
}

bool TreeEditor::Record(const QString& name, NodeId scope, const std::function<bool()>& change)
{
    if (scope == 0 || tree_.Kind(scope) < 0) {
        return false;
    }
    const NodePath path = PathOf(tree_, scope);
    const NodePath selected = PathOf(tree_, tree_.Selected());
    QByteArray before = NodeText(scope);
    QStringList mediaBefore = tree_.MediaFilesOf(scope);
    if (!change()) {
        return false;
    }
    const NodeId after = NodeAt(tree_, path);
    if (after == 0 || PathOf(tree_, after) != path) {
        return true;
    }
    stack_.push(new NodeCommand(*this, name, path, { std::move(before), selected, std::move(mediaBefore) },
        { NodeText(after), PathOf(tree_, tree_.Selected()), tree_.MediaFilesOf(after) }));
    return true;
}

} // namespace kavet::app
