/*
 * Carries out the project-level commands on one tree: each asks the tree's message sink where the
 * user must confirm, saves through ProjectSaver and loads through ProjectLoader, and tracks the
 * path that a plain save writes to. That path starts at the default project path and changes only
 * when a load succeeds. Any failed save shows a warning and stops the command that needed it.
 */
#include "model/ProjectCommands.h"

#include "model/AppPaths.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"
#include "model/ProjectTree.h"

namespace kavet {

namespace {

MessageAnswer Ask(ProjectTree& tree, const char* key, MessageStyle style)
{
    // The caption is always the Prompt key; the answer depends on the sink, and an accepting sink
    // answers Yes or Ok.
    return tree.Messages().Show(Message { QString::fromLatin1(key), {}, QStringLiteral("Prompt"), style });
}

} // namespace

ProjectCommands::ProjectCommands(ProjectTree& tree)
    : tree_(tree)
    , currentPath_(tree.Environment().Paths().DefaultProjectPath())
{
}

bool ProjectCommands::New()
{
    if (Ask(tree_, keys::kAskNewProject, MessageStyle::OkCancel) != MessageAnswer::Ok) {
        return false;
    }
    tree_.ClearAll(true);
    tree_.AddDefaultScreen();
    return true;
}

bool ProjectCommands::LoadReplacing(const QString& path)
{
    // Clears with false where New passes true, resets zoom to 1, and on a failed load still adds a
    // default screen and keeps the old path.
    tree_.ClearAll(false);
    tree_.SetZoom(1);
    if (ProjectLoader(tree_).Load(path)) {
        currentPath_ = path;
        return true;
    }
    tree_.AddDefaultScreen();
    return false;
}

bool ProjectCommands::Open(const QString& path)
{
    if (Ask(tree_, keys::kAskSaveProject, MessageStyle::YesNo) == MessageAnswer::Yes
        && !SaveTo(currentPath_, false)) {
        return false; // the open project stays rather than be lost
    }
    return LoadReplacing(path);
}

bool ProjectCommands::SaveTo(const QString& path, bool copyMedia)
{
    if (!ProjectSaver(tree_).Save(path, copyMedia)) {
        Ask(tree_, keys::kSaveFailed, MessageStyle::Warning);
        return false;
    }
    return true;
}

bool ProjectCommands::Save()
{
    return SaveTo(currentPath_, false);
}

bool ProjectCommands::SaveAs(const QString& path)
{
    return SaveTo(path, true);
}

bool ProjectCommands::Exit()
{
    if (Ask(tree_, keys::kAskExit, MessageStyle::OkCancel) != MessageAnswer::Ok) {
        return false;
    }
    return SaveTo(tree_.Environment().Paths().DefaultProjectPath(), false);
}

bool ProjectCommands::StartUp()
{
    tree_.SetZoom(1);
    const QString path = tree_.Environment().Paths().DefaultProjectPath();
    const bool loaded = ProjectLoader(tree_).Load(path);
    if (loaded) {
        currentPath_ = path;
    } else {
        tree_.AddDefaultScreen();
    }
    tree_.SetZoom(tree_.Environment().RememberedZoom());
    return loaded;
}

bool ProjectCommands::ReloadFromProjectFolder()
{
    const AppPaths& paths = tree_.Environment().Paths();
    // Only the default project is saved first; a project opened from another path is replaced
    // unsaved.
    if (currentPath_ == paths.DefaultProjectPath() && !SaveTo(currentPath_, false)) {
        return false;
    }
    return LoadReplacing(paths.ProjectFolder() + QStringLiteral("/LEDProject.kvled"));
}

} // namespace kavet
