#pragma once

#include "model/ProjectTree.h"

#include <QTreeWidget>
#include <functional>
#include <unordered_map>

class QMenu;

namespace kavet::app {

class TreeEditor;

// The left pane: shows the project tree and follows it through its
// observer. Renames in place go through the editor (with the model's
// rules); the pop-up menu offers delete, rename and the moves.
class ProjectTreeView : public QTreeWidget, public TreeObserver {
public:
    ProjectTreeView(TreeEditor& editor, QWidget* parent = nullptr);
    ~ProjectTreeView() override;

    // Fills the view from the tree (after it was replaced as a whole).
    void Rebuild();
    // While the tree is replaced as a whole the view ignores its reports and
    // is rebuilt in one go afterwards: item by item, a large project would
    // take far longer to show than to load.
    void Suspend();
    void Resume();
    // While nodes are replaced the view follows them but not the selection
    // the tree passes through; it shows the tree's selection once released.
    void HoldSelection();
    void ReleaseSelection();
    // The texts of the pop-up menu ("Delete", "Rename").
    void SetMenuTexts(const QString& deleteText, const QString& renameText);
    // Called after a selection change in the tree, for the other panes.
    void SetSelectionListener(std::function<void(NodeId)> listener) { listener_ = std::move(listener); }
    // Delete from the pop-up menu and the Delete key.
    void SetDeleteHandler(std::function<void()> handler) { delete_ = std::move(handler); }
    // Further commands of the pop-up menu, after delete and rename.
    void SetMenuActions(QList<QAction*> actions) { menuActions_ = std::move(actions); }
    const QList<QAction*>& MenuActions() const { return menuActions_; }

    // The pop-up menu for the selected node: delete, rename and the further
    // commands.
    QMenu* NewMenu(QWidget* parent);

    QTreeWidgetItem* ItemOf(NodeId node) const;
    static NodeId NodeOf(const QTreeWidgetItem* item);

    void NodeAdded(int node) override;
    void NodeRemoved(int node) override;
    void NodeRenamed(int node) override;
    void NodeMoved(int node) override;
    void SelectionChanged(int node) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnCurrentChanged(QTreeWidgetItem* current);
    void OnItemChanged(QTreeWidgetItem* item);

    TreeEditor& editor_;
    ProjectTree& tree_;
    std::unordered_map<NodeId, QTreeWidgetItem*> items_;
    std::function<void(NodeId)> listener_;
    std::function<void()> delete_;
    QString deleteText_;
    QString renameText_;
    QList<QAction*> menuActions_;
    QTreeWidgetItem* MakeItem(NodeId node) const;
    // The node's place among its siblings in the tree.
    int PlaceOf(NodeId node) const;

    bool syncing_ = false;
    bool suspended_ = false;
    bool holding_ = false;
};

// The icon of a node kind (0 screen to 10 lunar date).
QIcon KindIcon(int kind);

} // namespace kavet::app
