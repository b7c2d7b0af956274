#pragma once

#include <QString>

namespace kavet {

// Where the program's files live. The "program's directory" (LedConfig.ini,
// language files, the default project, the "Project" media folder) is the
// executable's folder when a LedConfig.ini stands beside it (portable mode),
// otherwise the user's data folder, or the folder given with --home. Made
// once at start-up and handed to what needs it (the model environment
// carries it to the project and its items).
class AppPaths {
public:
    // Portable in the process's working folder.
    AppPaths();
    // Portable: config and data in one folder.
    explicit AppPaths(const QString& home);
    AppPaths(const QString& home, const QString& configDir, const QString& sharedDataDir);

    // Portable beside `executableDir` when a LedConfig.ini stands there, else
    // the XDG folders of the user; `sharedDataDir` holds the shipped tables.
    static AppPaths Detect(const QString& executableDir, const QString& sharedDataDir);

    const QString& Home() const { return home_; }
    const QString& SharedDataDir() const { return sharedData_; }
    QString ConfigFile() const;
    QString DefaultProjectPath() const;
    QString ProjectFolder() const;
    QString LanguageFolder() const;

    // A path from a project file or a setting: "\" and "/" both separate,
    // a relative path is taken relative to the program's directory.
    QString Resolve(const QString& path) const;
    // True when `path` (resolved, without "..") lies inside `folder`.
    static bool IsInside(const QString& folder, const QString& path);

private:
    QString home_;
    QString config_;
    QString sharedData_;
};

} // namespace kavet
