#pragma once

#include <QStringList>
#include <QUndoStack>

namespace kavet {
class ProjectTree;
}

namespace kavet::app {

// The editor's undo history. A media file a step left unshown (a deleted
// area's, a replaced picture) is deleted when the step goes with the whole
// history (Forget: a new project, another file, closing): a step that
// drops out at the history's limit keeps its files, since a step still in
// the history may show them again.
class EditHistory : public QUndoStack {
public:
    using QUndoStack::QUndoStack;

    // Drops every step.
    void Forget()
    {
        forgetting_ = true;
        clear();
        forgetting_ = false;
    }
    // Whether the steps being dropped now go with the whole history.
    bool Forgetting() const { return forgetting_; }
    // For a step being dropped, whose node or area showed the media files
    // `before` its change and `after` it: when the whole history goes with
    // the change in force (`done`), deletes those it showed only before,
    // unless an area of `tree` shows them.
    void DropMedia(
        const ProjectTree& tree, bool done, const QStringList& before, const QStringList& after) const;

private:
    bool forgetting_ = false;
};

} // namespace kavet::app
