#pragma once

#include "app/editors/NodePath.h"
#include "model/ProjectTree.h"

#include <QByteArray>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <vector>

namespace kavet::app {

// The whole project as its file text (compressed), with the zoom factor and
// the selection, to restore it later.
struct ProjectSnapshot {
    QByteArray text;
    int zoom = 1;
    NodePath selected;
};
ProjectSnapshot TakeSnapshot(ProjectTree& tree);
// Replaces the tree's content with the snapshot; false when it does not load.
bool RestoreSnapshot(ProjectTree& tree, const ProjectSnapshot& snapshot);

// The project tree commands of the editor, each recorded on an undo stack:
// adding, deleting, renaming and moving nodes. Questions and refusals go through
// the tree's message sink; a refused command records nothing. Widget-free.
class TreeEditor {
public:
    explicit TreeEditor(ProjectTree& tree);
    ~TreeEditor();
    TreeEditor(const TreeEditor&) = delete;
    TreeEditor& operator=(const TreeEditor&) = delete;

    ProjectTree& Tree() { return tree_; }
    QUndoStack& Stack() { return stack_; }

    // A program (kind 1) or an area of `kind` with the menu's size rules.
    NodeId Add(int kind);
    // Asks with the kind's question, then deletes the selected node. Its
    // media files stay while the deletion can be undone and are deleted
    // once it no longer can.
    bool DeleteSelected();
    bool Rename(NodeId node, const QString& text);
    // Moves the node one place up (-1) or down (+1) among its siblings and
    // keeps it selected.
    bool Move(NodeId node, int step);
    // Records any other change of the tree: `change` returns true when it
    // changed something.
    bool Record(const QString& name, const std::function<bool()>& change);
    // Forgets the history (a new project, another file): media of deleted
    // nodes are deleted now.
    void Forget() { stack_.clear(); }

    // Told before (true) and after (false) undo or redo replaces the whole
    // tree, so that a view can rebuild itself once.
    void SetReplaceListener(std::function<void(bool)> listener) { replacing_ = std::move(listener); }
    // Replaces the tree's content with the snapshot, telling the listener.
    bool Restore(const ProjectSnapshot& snapshot);

private:
    bool RecordSnapshot(const QString& name, const std::function<bool()>& change, bool mediaOnDiscard);

    ProjectTree& tree_;
    QUndoStack stack_;
    std::function<void(bool)> replacing_;
};

} // namespace kavet::app
