#pragma once

#include "app/editors/NodeEditors.h"

#include <functional>
#include <map>

namespace kavet::app {

// What a double click on an area of the canvas does, by the area's kind:
// the add or choose action of the kind's editor (a new subtitle, a new
// text in its editor window, the table editor, a picture or animation file). The action runs on the editor
// the property pane shows for the area; a kind without one only selects its area.
class OpenActions {
public:
    using Action = std::function<void(NodeEditor& shown)>;

    void Register(int kind, Action action);
    // An action of the editor class `Editor`; it does nothing when another
    // editor is shown.
    template<class Editor, class Run> void RegisterFor(int kind, Run run)
    {
        Register(kind, [run](NodeEditor& shown) {
            if (auto* editor = dynamic_cast<Editor*>(&shown)) {
                run(*editor);
            }
        });
    }
    bool Has(int kind) const { return actions_.count(kind) != 0; }
    // Runs the action of `kind` on `shown` when it edits `area`; false when
    // the kind has no action or no editor of the area is shown.
    bool Open(int kind, NodeId area, NodeEditor* shown) const;

private:
    std::map<int, Action> actions_;
};

// The open actions of the editors there are, one line per kind.
OpenActions MakeOpenActions();

} // namespace kavet::app
