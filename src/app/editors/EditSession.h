#pragma once

#include "app/editors/EditHistory.h"
#include "app/editors/NodePath.h"
#include "model/ProjectTree.h"

#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <functional>

namespace kavet {
class AppPaths;
class CInfo;
class LanguageDocument;
} // namespace kavet

namespace kavet::app {

// What the editors of the property pane work through: the tree, the undo
// stack of the window, the language texts, and whoever must hear of a
// change (the pane reloads its editor, the canvas repaints). Widget-free.
class EditSession {
public:
    // Records a change of a node (a screen, program or area) and what lies
    // below it as one undo step (the tree editor's node step): `change`
    // returns true when it changed something.
    using Recorder
        = std::function<bool(const QString& name, NodeId scope, const std::function<bool()>& change)>;

    EditSession(ProjectTree& tree, EditHistory& stack, const LanguageDocument& texts, Recorder record);

    ProjectTree& Tree() const { return tree_; }
    EditHistory& Stack() const { return stack_; }
    const LanguageDocument& Texts() const { return texts_; }
    // The program's folders, against which items' media paths resolve;
    // null until the window sets them.
    void SetPaths(const AppPaths* paths) { paths_ = paths; }
    const AppPaths* Paths() const { return paths_; }

    // Told after every change of a node's data, done, undone or redone.
    void SetChangeListener(std::function<void(NodeId)> listener) { changed_ = std::move(listener); }
    void Changed(NodeId node) const;

    // The item the editor of an area edits: its selected item, else the
    // first; -1 for an empty or missing area.
    int CurrentItemIndex(NodeId areaNode) const;
    CInfo* CurrentItem(NodeId areaNode) const;
    // Makes item `index` the one the area's editor and the canvas show and
    // tells the listener; false when the area has no such item.
    bool SelectItem(NodeId areaNode, int index) const;

    // Changes item `index` of the area: `change` edits its fields, the item
    // is drawn again and the step recorded by its style text. Consecutive
    // changes with the same `mergeKey` (>= 0) of the same item make one
    // step, as typing in a text field does. A message the drawing asks for
    // (a text too long) goes to the tree's message sink. False when the
    // item does not exist or nothing changed.
    bool ChangeItem(NodeId areaNode, int index, const QString& name, int mergeKey,
        const std::function<void(CInfo&)>& change);
    // Records a change of the node `scope` (a program's fields, adding and
    // deleting an area's items) as one step; `change` touches nothing
    // outside that node.
    bool ChangeNode(NodeId scope, const QString& name, const std::function<bool()>& change);

private:
    ProjectTree& tree_;
    EditHistory& stack_;
    const LanguageDocument& texts_;
    Recorder record_;
    const AppPaths* paths_ = nullptr;
    std::function<void(NodeId)> changed_;
};

// Sets an item's fields from a style text and draws it.
void ApplyStyle(CInfo& item, const QStringList& fields);
// The item's style text as the project file saves it.
QStringList StyleOf(CInfo& item);

} // namespace kavet::app
