/*
 * Turns the media paths items store into files and manages the copies kept in the "Project"
 * folder. Paths are compared in canonical form, so two spellings of one file count as the same. A
 * chosen file is copied in first; the previous file is then deleted with the returned path as
 * `kept`, so a file chosen from the folder itself is never removed.
 */
#include "render/picture/MediaFile.h"

#include "model/AppPaths.h"
#include "model/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavet::MediaFile {

namespace {

QString Canonical(const QString& resolved)
{
    // A missing file has no canonical path, so the cleaned absolute path is used instead and
    // comparisons still work for it.
    const QFileInfo info(resolved);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString Stored(const QString& resolved, const AppPaths& paths)
{
    if (AppPaths::IsInside(paths.Home(), resolved)) {
        return QDir(Canonical(paths.Home())).relativeFilePath(Canonical(resolved));
    }
    return resolved;
}

bool SameFile(const QString& a, const QString& b, const AppPaths& paths)
{
    // An empty path names no file, so it never matches, not even another empty path.
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    return Canonical(paths.Resolve(a)) == Canonical(paths.Resolve(b));
}

QString CopyIntoProject(const QString& chosen, const AppPaths& paths)
{
    const QString source = paths.Resolve(chosen);
    const QString folder = paths.ProjectFolder();
    // Only the file name of the chosen path is used, so the copy stays in
    // the folder whatever the path holds.
    const QString name = QFileInfo(source).fileName();
    // A name of "." or ".." would make the target the folder itself or its parent.
    if (name.isEmpty() || name == u"." || name == u"..") {
        return chosen;
    }
    const QString target = folder + u'/' + name;
    // A file already at the target is kept as it is rather than copied onto itself.
    if (SameFile(source, target, paths)) {
        return Stored(target, paths);
    }
    if (!QDir().mkpath(folder)) {
        return chosen;
    }
    // A failed copy leaves the old file and keeps the chosen path.
    if (!CopyFileAtomically(source, target)) {
        return chosen;
    }
    return Stored(target, paths);
}

void DeletePrevious(const QString& previous, const QString& kept, const AppPaths& paths)
{
    if (previous.isEmpty() || SameFile(previous, kept, paths)) {
        return;
    }
    const QString path = paths.Resolve(previous);
    // Only regular files inside the folder are removed.
    if (AppPaths::IsInside(paths.ProjectFolder(), path) && QFileInfo(path).isFile()) {
        QFile::remove(path);
    }
}

} // namespace kavet::MediaFile
