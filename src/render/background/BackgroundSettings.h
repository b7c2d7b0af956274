#pragma once

#include "model/AppPaths.h"

#include <QString>
#include <optional>
#include <vector>

namespace kavet {
class CProgramInfo;
}

namespace kavet::BackgroundSettings {

// The element numbers of a random-elements setting ("0-3-25"; empty parts
// skipped) and the setting for a list of numbers.
std::vector<int> ElementNumbers(const QString& setting);
QString ElementSetting(const std::vector<int>& numbers);

// Whether a background file setting suits `kind`: a still gradient takes a
// BMP or JPG file, a moving gradient a GIF file, random elements a list of
// element numbers, the classic and own-picture kinds a file. An empty
// setting suits every kind.
bool FileSuitsKind(int kind, const QString& setting);

// The folder, relative to the program's directory, that a file chosen for
// kind 2, 4 or 5 is copied to: "Project/BKFILE/B/", ".../D/", ".../E/".
QString CopyFolder(int kind);

// Copies `source` under its own name into the kind's folder of the
// program's directory (replacing a file of that name; nothing to copy when
// `source` is that file) and returns the setting that names the copy.
// Nothing when the copy fails.
std::optional<QString> CopyChosenFile(int kind, const QString& source, const AppPaths& paths);

// The program's background needs a picture file that cannot be found:
// sending refuses such a program, the editor says so.
bool BackgroundFileMissing(const CProgramInfo& program, const AppPaths& paths);
// The message key for it (section "Prompt"), after the file's name.
inline constexpr const char* kBackgroundFileMissingKey = "TheBackgroundFileIsOutsideTheProjectFolder";

// The imported elements (24, 25, ... as long as their files exist).
std::vector<int> ImportedElements(const AppPaths& paths);
// Copies `source` as the next imported element and returns its number;
// nothing when the copy fails.
std::optional<int> ImportElement(const QString& source, const AppPaths& paths);

} // namespace kavet::BackgroundSettings
