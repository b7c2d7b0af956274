/*
 * Converts between node ids and paths of sibling indices, listed root side first.
 */
#include "app/editors/NodePath.h"

#include <algorithm>

namespace kavet::app {

NodePath PathOf(const ProjectTree& tree, NodeId node)
{
    NodePath path;
    // Climbs until node 0, putting each node's index among its siblings in front: the third child
    // of the root's second child gives {1, 2}.
    while (node != 0 && tree.Exists(node)) {
        const NodeId parent = tree.Parent(node);
        const auto& siblings = tree.Children(parent);
        path.insert(path.begin(),
            static_cast<int>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin()));
        node = parent;
    }
    return path;
}

NodeId NodeAt(const ProjectTree& tree, const NodePath& path)
{
    NodeId node = 0;
    for (int index : path) {
        const auto& children = tree.Children(node);
        // An index out of range stops the walk at the node reached so far; an empty path gives 0.
        if (index < 0 || index >= static_cast<int>(children.size())) {
            break;
        }
        node = children[static_cast<size_t>(index)];
    }
    return node;
}

} // namespace kavet::app
