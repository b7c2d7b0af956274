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
    if (Ask(tree_, keys::kAskSaveProject, MessageStyle::YesNo) == MessageAnswer::Yes) {
        ProjectSaver(tree_).Save(currentPath_, false);
    }
    return LoadReplacing(path);
}

bool ProjectCommands::Save()
{
    if (!ProjectSaver(tree_).Save(currentPath_, false)) {
        Ask(tree_, keys::kSaveFailed, MessageStyle::Warning);
        return false;
    }
    return true;
}

bool ProjectCommands::SaveAs(const QString& path)
{
    if (!ProjectSaver(tree_).Save(path, true)) {
        Ask(tree_, keys::kSaveFailed, MessageStyle::Warning);
        return false;
    }
    return true;
}

bool ProjectCommands::Exit()
{
    if (Ask(tree_, keys::kAskExit, MessageStyle::OkCancel) != MessageAnswer::Ok) {
        return false;
    }
    ProjectSaver(tree_).Save(tree_.Environment().Paths().DefaultProjectPath(), false);
    return true;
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
    if (currentPath_ == paths.DefaultProjectPath()) {
        ProjectSaver(tree_).Save(currentPath_, false);
    }
    return LoadReplacing(paths.ProjectFolder() + QStringLiteral("/LEDProject.kvled"));
}

} // namespace kavet
