/*
 * Maps item kinds to the actions that a double click on an area runs. Each action presses a button
 * of the kind's editor, so the same handlers run as for a user's click.
 */
#include "app/editors/OpenActions.h"

#include "app/editors/AnimationEditor.h"
#include "app/editors/PictureEditor.h"
#include "app/editors/RichTextEditor.h"
#include "app/editors/SubtitleEditor.h"
#include "app/editors/TableEditor.h"
#include "model/ItemKind.h"

#include <QPushButton>

namespace kavet::app {

void OpenActions::Register(int kind, Action action)
{
    // A second registration for the same kind replaces the first.
    actions_[kind] = std::move(action);
}

bool OpenActions::Open(int kind, NodeId area, NodeEditor* shown) const
{
    const auto found = actions_.find(kind);
    // Runs only on an editor that shows this very area; otherwise it returns false and nothing
    // runs.
    if (found == actions_.end() || !shown || shown->Node() != area) {
        return false;
    }
    found->second(*shown);
    return true;
}

OpenActions MakeOpenActions()
{
    OpenActions actions;
    actions.RegisterFor<SubtitleEditor>(
        kKindSubtitle, [](SubtitleEditor& editor) { editor.AddButton()->click(); });
    actions.RegisterFor<RichTextEditor>(
        kKindRichText, [](RichTextEditor& editor) { editor.MultiLineButton()->click(); });
    actions.RegisterFor<TableEditor>(kKindTable, [](TableEditor& editor) { editor.EditButton()->click(); });
    actions.RegisterFor<PictureEditor>(
        kKindPicture, [](PictureEditor& editor) { editor.File()->OpenButton()->click(); });
    actions.RegisterFor<AnimationEditor>(
        kKindAnimation, [](AnimationEditor& editor) { editor.File()->OpenButton()->click(); });
    return actions;
}

} // namespace kavet::app
