#pragma once

#include "model/ProjectTree.h"

namespace kavet {

class ProductTables;

// The checks every send path runs before compiling a screen, in order;
// the first failure shows its message and gives false. `screenNode` 0
// means the current screen. `tables` is needed only for the storage check.
bool ValidateForSend(ProjectTree& tree, NodeId screenNode, bool checkStorage, const ProductTables* tables);

} // namespace kavet
