/*
 * Reads and writes the setting strings of a program's background. The setting is either a
 * dash-separated list of element numbers or a relative file path. Files the user picks are copied
 * into a per-kind folder under the program's home directory, and the setting then names that copy.
 * Imported elements are numbered on from the built-in ones. They are found by probing for files
 * one number at a time, so the first missing file ends the list. The next import fills that first
 * gap.
 */
#include "render/background/BackgroundSettings.h"

#include "model/CProgramInfo.h"
#include "render/background/BackgroundPictures.h"
#include "render/background/CProgramBackground.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kavet::BackgroundSettings {

namespace {

// Element numbers beyond this many imports are not looked for.
constexpr int kMaxImportedElements = 1000;

// A setting made only of digits and dashes, such as "3-25", counts as an element list.
bool IsElementList(const QString& setting)
{
    return !setting.isEmpty()
        && std::all_of(setting.begin(), setting.end(), [](QChar c) { return c.isDigit() || c == u'-'; });
}

// Replaces `target` by a copy of `source`.
bool CopyOver(const QString& source, const QString& target)
{
    // canonicalFilePath gives an empty string for a file that does not exist. The exists check
    // stops two missing paths from counting as the same file.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()
        && QFileInfo::exists(target)) {
        return true;
    }
    if (!QFileInfo(source).isFile() || !QDir().mkpath(QFileInfo(target).absolutePath())) {
        return false;
    }
    // The old target is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    return QFile::copy(source, target);
}

} // namespace

// Each part keeps only its leading digits. Examples: "0-3-25" gives {0,3,25}, "12x" gives 12, "x"
// gives 0, and "--5" gives {5}. No more digits are read once the value reaches 1000000, so a part
// counts at most seven digits and stays within int range.
std::vector<int> ElementNumbers(const QString& setting)
{
    std::vector<int> numbers;
    for (const QString& part : setting.split(u'-', Qt::SkipEmptyParts)) {
        int value = 0;
        for (qsizetype i = 0; i < part.size() && part[i].isDigit() && value < 1000000; ++i) {
            value = value * 10 + part[i].digitValue();
        }
        numbers.push_back(value);
    }
    return numbers;
}

// The inverse of ElementNumbers. An empty list gives an empty setting.
QString ElementSetting(const std::vector<int>& numbers)
{
    QStringList parts;
    for (int n : numbers) {
        parts << QString::number(n);
    }
    return parts.join(u'-');
}

// Kinds without a case of their own take any setting that is not an element list. For example,
// "12-3" suits only random elements.
bool FileSuitsKind(int kind, const QString& setting)
{
    if (setting.isEmpty()) {
        return true;
    }
    const QString suffix = QFileInfo(setting).suffix().toUpper();
    switch (kind) {
    case CProgramBackground::kStillGradient:
        return suffix == u"BMP" || suffix == u"JPG";
    case CProgramBackground::kMovingGradient:
        return suffix == u"GIF";
    case CProgramBackground::kRandomElements:
        return IsElementList(setting);
    default:
        return !IsElementList(setting);
    }
}

// The letter is '@' plus the kind, so kind 4 gives 'D'.
QString CopyFolder(int kind)
{
    return QStringLiteral("Project/BKFILE/%1/").arg(QChar(u'@' + kind));
}

std::optional<QString> CopyChosenFile(int kind, const QString& source, const AppPaths& paths)
{
    const QString setting = CopyFolder(kind) + QFileInfo(source).fileName();
    // A source whose file name is empty, such as a path ending in a separator, is refused before
    // any copy is tried.
    if (QFileInfo(source).fileName().isEmpty() || !CopyOver(source, QDir(paths.Home()).filePath(setting))) {
        return std::nullopt;
    }
    return setting;
}

bool BackgroundFileMissing(const CProgramInfo& program, const AppPaths& paths)
{
    // Random elements name element numbers, not a file, so only the other kinds can miss their
    // picture.
    const bool usesPicture = program.backgroundKind != CProgramBackground::kNone
        && program.backgroundKind != CProgramBackground::kRandomElements && !program.FilePath.isEmpty();
    return usesPicture && LocateBackgroundFile(program.FilePath, paths).isEmpty();
}

// Counting starts at the first number past the built-in elements. It stops at the first number
// without a file, or after kMaxImportedElements numbers.
std::vector<int> ImportedElements(const AppPaths& paths)
{
    std::vector<int> numbers;
    for (int n = CProgramBackground::kBuiltInElements;
         n < CProgramBackground::kBuiltInElements + kMaxImportedElements
         && QFileInfo::exists(QDir(paths.Home()).filePath(CProgramBackground::ImportedElementPath(n)));
         ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

std::optional<int> ImportElement(const QString& source, const AppPaths& paths)
{
    // The new number comes right after the run of consecutive imports, so it takes the first gap
    // in that run.
    const int number
        = CProgramBackground::kBuiltInElements + static_cast<int>(ImportedElements(paths).size());
    if (!CopyOver(source, QDir(paths.Home()).filePath(CProgramBackground::ImportedElementPath(number)))) {
        return std::nullopt;
    }
    return number;
}

} // namespace kavet::BackgroundSettings
