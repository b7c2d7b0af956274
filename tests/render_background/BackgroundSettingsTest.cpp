/*
 * Tests the BackgroundSettings helpers: which file settings suit which background kind, and how
 * element lists are written and read as dash-separated numbers. It also covers which project
 * folder each kind copies into, copying a chosen file or importing an element into the program's
 * folder, and when a picture background counts as missing its file. The copy tests run in
 * temporary folders, so every file they write is removed with those folders.
 */
#include "render/background/BackgroundSettings.h"

#include "BackgroundFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kavet::testing {
namespace {

using namespace BackgroundSettings;

TEST(BackgroundSettings, AFileSettingSuitsItsKind)
{
    struct Case {
        int kind;
        const char* setting;
        bool suits;
    };
    // Extension case does not matter: x/SKY.JPG suits kind 4 and sky.GIF suits kind 5. Kind 3
    // wants a dash-separated number list and kind 1 a file path. An empty setting suits both kinds
    // 4 and 3.
    for (const Case& c : { Case { 4, "Project/BKFILE/D/sky.bmp", true }, Case { 4, "x/SKY.JPG", true },
             Case { 4, "Project/BKFILE/E/sky.gif", false }, Case { 5, "Project/BKFILE/E/sky.GIF", true },
             Case { 5, "Project/BKFILE/D/sky.bmp", false }, Case { 3, "0-3-25", true },
             Case { 3, "Project/BKFILE/A/1.gif", false }, Case { 1, "0-3", false },
             Case { 1, "Project/BKFILE/A/1.gif", true }, Case { 2, "Project/BKFILE/B/own.bmp", true },
             Case { 4, "", true }, Case { 3, "", true } }) {
        EXPECT_EQ(FileSuitsKind(c.kind, QString::fromUtf8(c.setting)), c.suits) << c.kind << " " << c.setting;
    }
    EXPECT_EQ(ElementSetting({ 0, 3, 25 }), QStringLiteral("0-3-25"));
    // The doubled dash yields no empty entry, so only the three numbers come back.
    EXPECT_EQ(ElementNumbers(QStringLiteral("0--3-25")), (std::vector<int> { 0, 3, 25 }));
    EXPECT_EQ(CopyFolder(2), QStringLiteral("Project/BKFILE/B/"));
    EXPECT_EQ(CopyFolder(5), QStringLiteral("Project/BKFILE/E/"));
}

TEST(BackgroundSettings, ChosenAndImportedFilesAreCopiedIntoTheProgramsFolder)
{
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    const AppPaths paths(home.path(), home.path(), QString());
    const QString source = QDir(elsewhere.path()).filePath(QStringLiteral("sky.bmp"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    }
    const auto setting = CopyChosenFile(4, source, paths);
    ASSERT_TRUE(setting.has_value());
    EXPECT_EQ(*setting, QStringLiteral("Project/BKFILE/D/sky.bmp"));
    const QString copy = QDir(home.path()).filePath(*setting);
    EXPECT_TRUE(QFile::exists(copy));
    // Choosing the copy itself keeps it.
    EXPECT_EQ(CopyChosenFile(4, copy, paths), setting);
    EXPECT_TRUE(QFile::exists(copy));
    // A source that does not exist gives an empty optional rather than a setting.
    EXPECT_FALSE(CopyChosenFile(4, QDir(elsewhere.path()).filePath(QStringLiteral("gone.bmp")), paths));

    EXPECT_TRUE(ImportedElements(paths).empty());
    // In an empty folder, imported elements are numbered from 24 upward, one per import. Each is
    // stored in Project/BKFILE/C under its number and the source's extension.
    EXPECT_EQ(ImportElement(source, paths), 24);
    EXPECT_EQ(ImportElement(source, paths), 25);
    EXPECT_EQ(ImportedElements(paths), (std::vector<int> { 24, 25 }));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("Project/BKFILE/C/25.bmp"))));
}

TEST(BackgroundSettings, APictureBackgroundWhoseFileHasGoneIsMissing)
{
    struct Case {
        int kind;
        const char* file;
        bool missing;
    };
    // Only kind 2 with an absent file is missing. The same absent file under kind 0, a kind-3
    // number list and an empty kind-5 setting are not.
    for (const Case& c : { Case { 1, "Project/BKFILE/A/3.gif", false },
             Case { 2, "Project/BKFILE/B/gone.gif", true }, Case { 3, "0-1", false },
             Case { 0, "Project/BKFILE/B/gone.gif", false }, Case { 5, "", false } }) {
        BackgroundFixture f(c.kind, QString::fromUtf8(c.file));
        EXPECT_EQ(BackgroundFileMissing(f.program, f.paths), c.missing) << c.kind << " " << c.file;
    }
}

} // namespace
} // namespace kavet::testing
