#pragma once

#include "model/ProjectTree.h"

namespace kavet {

class ProductTables;

// The checks every send path runs before compiling a screen, in order;
// the first failure shows its message and gives false. `screenNode` 0
// means the current screen. With `tables` the screen's card type, scan
// mode and size are checked against the product tables (and the storage
// when `checkStorage` is set); without them only what no controller at all
// can take is refused. Results a controller can play, such as a scan mode
// without wiring table, give a warning and pass.
bool ValidateForSend(ProjectTree& tree, NodeId screenNode, bool checkStorage, const ProductTables* tables);

} // namespace kavet
