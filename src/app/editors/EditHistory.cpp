/*
 * Works out which media files a forgotten step's change removed, and deletes those no area still
 * uses.
 */
#include "app/editors/EditHistory.h"

#include "model/ProjectTree.h"

namespace kavet::app {

void EditHistory::DropMedia(
    const ProjectTree& tree, bool done, const QStringList& before, const QStringList& after) const
{
    if (!done || !forgetting_) {
        return;
    }
    // For example, before {a, b} and after {b} leaves only a to check against the tree.
    QStringList gone;
    for (const QString& file : before) {
        if (!after.contains(file)) {
            gone << file;
        }
    }
    DeleteMediaFiles(tree.MediaNotInUse(gone));
}

} // namespace kavet::app
