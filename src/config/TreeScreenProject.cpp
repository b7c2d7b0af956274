/*
 * Implements ScreenProject over a ProjectTree by translating screen positions into screen nodes,
 * in the tree's ScreenNodes order. Deleting and applying a screen also move the tree's selection,
 * to a neighbouring screen or to the changed one.
 */
#include "config/TreeScreenProject.h"

#include "model/ProjectTree.h"

#include <algorithm>

namespace kavet {

int TreeScreenProject::NodeAt(int index) const
{
    const auto& screens = tree_.ScreenNodes();
    // An index out of range maps to node 0, which DeleteScreen and ApplyScreen treat as no screen.
    return index >= 0 && index < static_cast<int>(screens.size()) ? screens[static_cast<size_t>(index)] : 0;
}

int TreeScreenProject::Zoom() const
{
    return tree_.Zoom();
}

std::vector<const CScreenInfo*> TreeScreenProject::Screens() const
{
    std::vector<const CScreenInfo*> screens;
    for (NodeId node : tree_.ScreenNodes()) {
        screens.push_back(tree_.ScreenOf(node));
    }
    return screens;
}

int TreeScreenProject::CurrentScreen() const
{
    const auto& screens = tree_.ScreenNodes();
    const auto it = std::find(screens.begin(), screens.end(), tree_.CurrentScreenNode());
    return it == screens.end() ? -1 : static_cast<int>(it - screens.begin());
}

bool TreeScreenProject::AppendScreen(const CScreenInfo& screen)
{
    return tree_.AddScreen(std::make_unique<CScreenInfo>(screen)) != 0;
}

bool TreeScreenProject::DeleteScreen(int index)
{
    const NodeId node = NodeAt(index);
    if (node == 0) {
        return false;
    }
    const auto& screens = tree_.ScreenNodes();
    const size_t at = static_cast<size_t>(index);
    // The neighbour is the next screen, else the previous one, else 0; it is taken before the
    // deletion changes the node list.
    const NodeId neighbour = at + 1 < screens.size() ? screens[at + 1] : at > 0 ? screens[at - 1] : 0;
    tree_.DeleteNode(node, true);
    tree_.Select(neighbour);
    return true;
}

void TreeScreenProject::DeletePrograms(int index)
{
    const NodeId node = NodeAt(index);
    // The children are copied first, because each deletion changes the list being walked.
    for (NodeId program : std::vector<NodeId>(tree_.Children(node))) {
        tree_.DeleteNode(program, true);
    }
}

void TreeScreenProject::ApplyScreen(int index, const CScreenInfo& values)
{
    const NodeId node = NodeAt(index);
    if (node == 0) {
        return;
    }
    CopyScreenParameters(values, *tree_.ScreenOf(node));
    // The name is set through Rename as well, so the tree's node label follows the copied Name.
    tree_.Rename(node, values.Name);
    tree_.Select(node);
}

} // namespace kavet
