/*
 * Mirrors the ProjectTree in a QTreeWidget. The view registers itself as the tree's observer,
 * makes one item per node with the node id stored in a custom role, and keeps the items in items_
 * keyed by id. Tree notifications (add, remove, rename, move, selection) patch the matching items.
 * User actions (picking an item, renaming it in place, the Delete key, the context menu) go back
 * to the tree or to the TreeEditor. While syncing_ is set, the widget's own signals are ignored so
 * the view's changes do not echo back into the model. Suspend and Resume stop patching during
 * large changes and rebuild afterwards, while HoldSelection and ReleaseSelection defer selection
 * updates across a history step.
 */
#include "app/shell/ProjectTreeView.h"

#include "app/shell/TreeEditor.h"
#include "model/ItemKind.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <memory>

namespace kavet::app {

namespace {

// The role under which every item carries its node id; NodeOf reads it back.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

QIcon KindIcon(int kind)
{
    // One icon per kind, shared by every node: a large project has
    // thousands of nodes.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> made;
        for (const char* name : { "screen", "program", "subtitle", "text", "picture", "table", "dial", "date",
                 "animation", "timing", "lunar" }) {
            made.emplace_back(QStringLiteral(":/kavet/icons/%1.svg").arg(QLatin1String(name)));
        }
        return made;
    }();
    // A kind indexes the list directly, so the order of the names must match the kind numbers; a
    // negative kind or one past kLastItemKind gets an empty icon.
    if (kind < 0 || kind > kLastItemKind) {
        return {};
    }
    return icons[static_cast<size_t>(kind)];
}

ProjectTreeView::ProjectTreeView(TreeEditor& editor, QWidget* parent)
    : QTreeWidget(parent)
    , editor_(editor)
    , tree_(editor.Tree())
    , deleteText_(QStringLiteral("删除"))
    , renameText_(QStringLiteral("重命名"))
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    // In-place renaming starts with the platform edit key or with a click on the item that is
    // already selected.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(18, 18));
    // The destructor clears the observer again, so the tree never calls back into a destroyed
    // view.
    tree_.SetObserver(this);
    connect(this, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentChanged(current); });
    connect(
        this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
    Rebuild();
}

ProjectTreeView::~ProjectTreeView()
{
    tree_.SetObserver(nullptr);
}

void ProjectTreeView::Rebuild()
{
    // Clearing the widget and adding items would emit currentItemChanged; syncing_ keeps those
    // signals from selecting nodes in the model.
    syncing_ = true;
    clear();
    items_.clear();
    QList<QTreeWidgetItem*> screens;
    std::vector<std::pair<NodeId, QTreeWidgetItem*>> pending;
    for (NodeId screen : tree_.ScreenNodes()) {
        QTreeWidgetItem* item = MakeItem(screen);
        screens << item;
        pending.emplace_back(screen, item);
    }
    // Breadth-first walk over a vector that grows as it is walked. Indexing is used, and each pair
    // is copied out, because emplace_back may reallocate and would invalidate iterators or
    // references.
    for (size_t i = 0; i < pending.size(); ++i) {
        const auto [node, item] = pending[i];
        for (NodeId child : tree_.Children(node)) {
            QTreeWidgetItem* childItem = MakeItem(child);
            item->addChild(childItem);
            pending.emplace_back(child, childItem);
        }
    }
    for (const auto& [node, item] : pending) {
        items_[node] = item;
    }
    // Screens are added as top-level items in one call, after all their descendants are attached.
    addTopLevelItems(screens);
    expandAll();
    syncing_ = false;
    // Reapplies the model's selection and passes it to the listener.
    SelectionChanged(tree_.Selected());
}

void ProjectTreeView::Suspend()
{
    // While suspended, every notification is ignored except removals, which drop the item pointer;
    // Resume rebuilds everything.
    suspended_ = true;
}

void ProjectTreeView::Resume()
{
    suspended_ = false;
    Rebuild();
}

void ProjectTreeView::HoldSelection()
{
    holding_ = true;
}

void ProjectTreeView::ReleaseSelection()
{
    holding_ = false;
    // An editor showing a node that is still there stays (the history step
    // reloads it); a replaced node is shown anew.
    if (NodeOf(currentItem()) != tree_.Selected() || !ItemOf(tree_.Selected())) {
        SelectionChanged(tree_.Selected());
    }
}

int ProjectTreeView::PlaceOf(NodeId node) const
{
    // The node's index among its parent's children; a node missing from that list gives the list's
    // size, which appends it at the end.
    const std::vector<NodeId>& siblings = tree_.Children(tree_.Parent(node));
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
}

QTreeWidgetItem* ProjectTreeView::MakeItem(NodeId node) const
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, tree_.Text(node));
    item->setIcon(0, KindIcon(tree_.Kind(node)));
    item->setData(0, kNodeRole, node);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void ProjectTreeView::SetMenuTexts(const QString& deleteText, const QString& renameText)
{
    deleteText_ = deleteText;
    renameText_ = renameText;
}

QTreeWidgetItem* ProjectTreeView::ItemOf(NodeId node) const
{
    const auto it = items_.find(node);
    return it == items_.end() ? nullptr : it->second;
}

NodeId ProjectTreeView::NodeOf(const QTreeWidgetItem* item)
{
    // A null item maps to node 0.
    return item ? item->data(0, kNodeRole).toInt() : 0;
}

void ProjectTreeView::NodeAdded(int node)
{
    if (suspended_) {
        return;
    }
    syncing_ = true;
    QTreeWidgetItem* item = MakeItem(node);
    items_[node] = item;
    // The item is inserted at the same index the node has in the model; a node whose parent has no
    // item, such as a screen, goes in at top level.
    const int place = PlaceOf(node);
    if (QTreeWidgetItem* parent = ItemOf(tree_.Parent(node))) {
        parent->insertChild(place, item);
        parent->setExpanded(true);
    } else {
        insertTopLevelItem(place, item);
    }
    syncing_ = false;
}

void ProjectTreeView::NodeRemoved(int node)
{
    if (suspended_) {
        // Only the pointer is forgotten; the item itself goes with the clear() in the rebuild that
        // Resume performs.
        items_.erase(node);
        return;
    }
    // Children are reported before their parent, so the item has none left.
    const auto it = items_.find(node);
    if (it == items_.end()) {
        return;
    }
    // Deleting a Qt item detaches it from the widget, which can move the current item and emit
    // currentItemChanged.
    syncing_ = true;
    delete it->second;
    items_.erase(it);
    syncing_ = false;
}

void ProjectTreeView::NodeRenamed(int node)
{
    if (suspended_) {
        return;
    }
    if (QTreeWidgetItem* item = ItemOf(node)) {
        syncing_ = true;
        item->setText(0, tree_.Text(node));
        syncing_ = false;
    }
}

void ProjectTreeView::NodeMoved(int node)
{
    QTreeWidgetItem* item = ItemOf(node);
    if (suspended_ || !item) {
        return;
    }
    // Taking an item out forgets which of its descendants were expanded.
    std::vector<std::pair<QTreeWidgetItem*, bool>> expanded;
    std::vector<QTreeWidgetItem*> pending { item };
    // Depth-first walk that records the expanded state of the item and of each of its descendants,
    // so the loop below can restore them.
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        expanded.emplace_back(next, next->isExpanded());
        for (int i = 0; i < next->childCount(); ++i) {
            pending.push_back(next->child(i));
        }
    }
    syncing_ = true;
    // Taking the item out can clear the current item, so it is reselected afterwards.
    const bool wasCurrent = currentItem() == item;
    // Read from the model after the move, so it is the target index among the new siblings once
    // this item is out of the list.
    const int place = PlaceOf(node);
    if (QTreeWidgetItem* parent = item->parent()) {
        parent->removeChild(item);
        parent->insertChild(place, item);
    } else {
        takeTopLevelItem(indexOfTopLevelItem(item));
        insertTopLevelItem(place, item);
    }
    for (const auto& [each, open] : expanded) {
        each->setExpanded(open);
    }
    if (wasCurrent) {
        setCurrentItem(item);
    }
    syncing_ = false;
}

void ProjectTreeView::SelectionChanged(int node)
{
    // A suspended or held view skips the update; Resume (through Rebuild) or ReleaseSelection
    // applies the model's selection later.
    if (suspended_ || holding_) {
        return;
    }
    syncing_ = true;
    QTreeWidgetItem* item = ItemOf(node);
    // A node without an item clears the current item.
    setCurrentItem(item);
    if (item) {
        scrollToItem(item);
    }
    syncing_ = false;
    // The listener hears of the node even when it has no item.
    if (listener_) {
        listener_(node);
    }
}

void ProjectTreeView::OnCurrentChanged(QTreeWidgetItem* current)
{
    if (syncing_ || !current) {
        return;
    }
    // A pick by the user only selects in the model; the model's notification comes back through
    // SelectionChanged.
    tree_.Select(NodeOf(current));
}

void ProjectTreeView::OnItemChanged(QTreeWidgetItem* item)
{
    if (syncing_) {
        return;
    }
    const NodeId node = NodeOf(item);
    const QString text = item->text(0);
    // A rename that is refused rewrites the model's text into the item while syncing_ is set,
    // undoing the typed text.
    if (!editor_.Rename(node, text)) {
        // Refused or empty: the node keeps its text.
        NodeRenamed(node);
    }
}

void ProjectTreeView::keyPressEvent(QKeyEvent* event)
{
    // While an item is being edited, Delete goes to the line editor to erase characters rather
    // than deleting the node.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        if (delete_) {
            delete_();
        }
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// The caller owns the returned menu. The two fixed actions come first, followed by any extra
// actions after a separator.
QMenu* ProjectTreeView::NewMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* remove = menu->addAction(deleteText_);
    QAction* rename = menu->addAction(renameText_);
    connect(remove, &QAction::triggered, this, [this] {
        if (delete_) {
            delete_();
        }
    });
    connect(rename, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* item = currentItem()) {
            editItem(item, 0);
        }
    });
    if (!menuActions_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(menuActions_);
    }
    return menu;
}

void ProjectTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The event position is in the widget's coordinates, but itemAt expects viewport coordinates.
    QTreeWidgetItem* item = itemAt(viewport()->mapFrom(this, event->pos()));
    if (!item) {
        return;
    }
    // Making the clicked item current also selects its node in the model, so the menu's actions
    // apply to it.
    setCurrentItem(item);
    // The unique_ptr deletes the menu once the modal exec returns.
    std::unique_ptr<QMenu> menu(NewMenu(this));
    menu->exec(event->globalPos());
}

} // namespace kavet::app
