#pragma once

#include "model/ProjectTree.h"

#include <vector>

namespace kavet::app {

// A node by the positions of it and its ancestors among their siblings;
// stays valid when the tree is rebuilt from a file.
using NodePath = std::vector<int>;
NodePath PathOf(const ProjectTree& tree, NodeId node);
// The node at `path`, or the deepest existing node on the way; 0 for none.
NodeId NodeAt(const ProjectTree& tree, const NodePath& path);

} // namespace kavet::app
