#pragma once

#include <QUndoStack>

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

private:
    bool forgetting_ = false;
};

} // namespace kavet::app
