#pragma once

#include "app/editors/EditHistory.h"
#include "app/editors/NodePath.h"
#include "model/ProjectTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kavet::app {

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
    EditHistory& Stack() { return stack_; }

    // A program (kind 1) or an area of `kind` with the menu's size rules.
    NodeId Add(int kind);
    // Asks with the kind's question, then deletes the selected node. Its
    // media files stay in the history and are deleted when it is forgotten
    // with the deletion in force (as are the files a recorded change left
    // unshown, see Record), unless an area then shows them.
    bool DeleteSelected();
    bool Rename(NodeId node, const QString& text);
    // Moves the node one place up (-1) or down (+1) among its siblings and
    // keeps it selected.
    bool Move(NodeId node, int step);
    // Records any other change of the tree: `change` edits the node `scope`
    // (a screen, program or area) or what lies below it, and returns true
    // when it changed something. Undo and redo put back the whole node.
    // A media file the change leaves unshown stays while the history can
    // show it again. False, with nothing run, when `scope` is not such a
    // node.
    bool Record(const QString& name, NodeId scope, const std::function<bool()>& change);
    // Forgets the history (a new project, another file): media files its
    // steps left unshown are deleted now, unless an area shows them.
    void Forget() { stack_.Forget(); }

    // Told before (true) and after (false) undo or redo replaces a node of
    // the tree with everything below it, so that a view can hold its
    // selection until the tree is whole again.
    void SetReplaceListener(std::function<void(bool)> listener) { replacing_ = std::move(listener); }
    // Deletes the node at `path` (when `remove`), then inserts the node of
    // `text` (compressed file text; none when empty) at `path`, sets the
    // zoom factor and selects `selected`, telling the listener.
    void Replace(
        const NodePath& path, bool remove, const QByteArray& text, int zoom, const NodePath& selected);

private:
    // The node's file text, compressed.
    QByteArray NodeText(NodeId node);

    ProjectTree& tree_;
    EditHistory stack_;
    std::function<void(bool)> replacing_;
};

} // namespace kavet::app
