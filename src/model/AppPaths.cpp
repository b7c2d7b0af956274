#include "model/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kavet {

AppPaths::AppPaths()
    : AppPaths(QDir::currentPath())
{
}

AppPaths::AppPaths(const QString& home)
    : AppPaths(home, home, home)
{
}

AppPaths::AppPaths(const QString& home, const QString& configDir, const QString& sharedDataDir)
    : home_(QDir::cleanPath(QDir(home).absolutePath()))
    , config_(QDir::cleanPath(QDir(configDir).absolutePath()))
    , sharedData_(QDir::cleanPath(QDir(sharedDataDir).absolutePath()))
{
}

AppPaths AppPaths::Detect(const QString& executableDir, const QString& sharedDataDir)
{
    if (QFileInfo::exists(QDir(executableDir).filePath(QStringLiteral("LedConfig.ini")))) {
        return AppPaths(executableDir);
    }
    const QString home = QDir::homePath();
    const QString data = qEnvironmentVariable("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    return AppPaths(data + QStringLiteral("/KavetLED"), config + QStringLiteral("/KavetLED"), sharedDataDir);
}

QString AppPaths::ConfigFile() const
{
    return config_ + QStringLiteral("/LedConfig.ini");
}

QString AppPaths::DefaultProjectPath() const
{
    return home_ + QStringLiteral("/LEDProject.kvled");
}

QString AppPaths::ProjectFolder() const
{
    return home_ + QStringLiteral("/Project");
}

QString AppPaths::LanguageFolder() const
{
    return home_ + QStringLiteral("/Language");
}

namespace {

// Whether cleaning changes an absolute path with "/" separators: an empty,
// "." or ".." segment, or a "/" at its end. Most paths of a project are
// clean already, and a compile resolves each media file's path.
bool NeedsCleaning(QStringView path)
{
    return path.contains(u"//") || path.contains(u"/./") || path.contains(u"/../") || path.endsWith(u"/.")
        || path.endsWith(u"/..") || (path.size() > 1 && path.endsWith(u'/'));
}

} // namespace

QString AppPaths::Resolve(const QString& path) const
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.isEmpty()) {
        return p;
    }
    // Absolute: from the root, or one of the program's built-in resources.
    if (!p.startsWith(u'/') && !p.startsWith(u':')) {
        p = home_ + u'/' + p;
    }
    return NeedsCleaning(p) ? QDir::cleanPath(p) : p;
}

bool AppPaths::IsInside(const QString& folder, const QString& path)
{
    // Canonical paths where the files exist, so links cannot lead outside.
    const auto canonical = [](const QString& p) {
        const QFileInfo info(p);
        const QString resolved = info.canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
    };
    const QString base = canonical(folder) + u'/';
    return canonical(path).startsWith(base);
}

} // namespace kavet
