#pragma once

#include <QString>

namespace kavet {

class ProjectTree;

// The project file commands at model level. Dialogs belong to the caller,
// which passes the chosen path; questions go through the tree's message
// sink. Holds the current project path.
class ProjectCommands {
public:
    explicit ProjectCommands(ProjectTree& tree);

    const QString& CurrentPath() const { return currentPath_; }

    // Asks, then deletes every screen with its media and adds one default
    // screen. False when the user declines.
    bool New();
    // Offers to save the open project, then loads `path` with zoom 1; on
    // failure one default screen is created. True when `path` loaded; false
    // without loading when the offered save failed (the failure shown).
    bool Open(const QString& path);
    // Saves to the current project path; shows the failure message.
    bool Save();
    // Saves to `path` with media copies; the current path stays.
    bool SaveAs(const QString& path);
    // Asks, then saves to the default project path. False when declined
    // or when the save failed (the failure shown): the program stays open.
    bool Exit();
    // Loads the default project (or makes a default screen), then applies
    // the zoom factor remembered in the environment.
    bool StartUp();
    // After a cloud download: saves the default project when it is the open
    // one, then reloads "Project/LEDProject.kvled"; false without reloading
    // when that save failed.
    bool ReloadFromProjectFolder();

private:
    bool LoadReplacing(const QString& path);
    // Saves, showing the failure.
    bool SaveTo(const QString& path, bool copyMedia);

    ProjectTree& tree_;
    QString currentPath_;
};

} // namespace kavet
