#pragma once

#include <QString>

namespace kavet {

class AppPaths;

// The media files of picture and animation items live in the "Project"
// folder of the program's directory.
namespace MediaFile {

// Copies `chosen` into the "Project" folder under its own file name,
// replacing a file of that name, and returns the path the item keeps: the
// copy (relative to the program's directory), or `chosen` itself when the
// copy fails. `chosen` already in the folder is kept as it is.
QString CopyIntoProject(const QString& chosen, const AppPaths& paths);

// Deletes the item's previous media file `previous` unless it is the file
// `kept` that replaces it. Only files inside the "Project" folder are
// deleted; any other path is left alone.
void DeletePrevious(const QString& previous, const QString& kept, const AppPaths& paths);

// The path of the file `resolved` as items store it: relative to the
// program's directory when the file lies inside it.
QString Stored(const QString& resolved, const AppPaths& paths);

// Whether two media paths (as items store them) name the same file.
bool SameFile(const QString& a, const QString& b, const AppPaths& paths);

} // namespace MediaFile

} // namespace kavet
