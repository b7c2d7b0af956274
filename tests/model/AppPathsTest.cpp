#include "model/AppPaths.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kavet {
namespace {

// Paths from project files and settings resolve as the plain rule says:
// either separator, relative to the program's directory, cleaned.
TEST(AppPaths, ResolvesAsCleaningTheJoinedPath)
{
    const QString home = QStringLiteral("/opt/led/home");
    const AppPaths paths(home);
    const auto reference = [&](QString p) {
        p.replace(u'\\', u'/');
        if (p.isEmpty()) {
            return p;
        }
        return QDir::cleanPath(QDir::isRelativePath(p) ? home + u'/' + p : p);
    };
    for (const char* path : { "", "a.png", "Project/BKFILE/A/1.gif", "Project\\BKFILE\\A\\1.gif", "./a.png",
             "../a.png", "Project/../a.png", "Project/./a.png", "Project//a.png", "Project/", "Project/.",
             "Project/..", ".", "..", "/abs/a.png", "/abs//a.png", "/abs/./a.png", "/abs/x/../a.png", "/",
             "//", "/abs/", "/..", "\\abs\\a.png", "C:\\Media\\a.png", "C:/Media/../a.png", ".hidden",
             "Project/.hidden/..a", "a..b/c.", "...", "Project/.../a" }) {
        EXPECT_EQ(paths.Resolve(QString::fromUtf8(path)), reference(QString::fromUtf8(path))) << path;
    }
}

} // namespace
} // namespace kavet
