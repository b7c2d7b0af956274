/*
 * Checks WriteFileAtomically and CopyFileAtomically on Linux: a regular file is replaced whole
 * with its permissions kept, other targets are refused untouched, and a write that fails for lack
 * of space or a file-size limit leaves the old contents and no extra entry in the folder. The
 * full-disk test mounts a 64 KiB tmpfs and needs root, skipping otherwise; the size-limit test
 * runs the write in a forked child so the limit stays there. Errors come back as a Message whose
 * text is read through BuiltInMessageText.
 */
#include "model/AtomicFile.h"

#include "TestSupport.h"
#include "model/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavet;
using namespace kavet::test;

namespace {

QStringList Entries(const QString& folder)
{
    // Hidden and system entries are listed too, so any leftover temporary file next to the target
    // shows up whatever its name.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The old contents are longer than every replacement, so an overwrite that did not truncate would
// leave a visible tail.
const QByteArray kOld = QByteArray(1000, 'o');

TEST(AtomicFileTest, ReplacesARegularFileWholeAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.kvled");
    WriteAll(path, kOld);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    Message error;
    ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << BuiltInMessageText(error).toStdString();
    EXPECT_EQ(ReadAll(path), "new");
    // The owner is the user running the test, so Qt reports the owner bits again as ReadUser and
    // WriteUser; the group read bit must survive the replacement.
    EXPECT_EQ(QFile::permissions(path),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(Entries(dir.path()), QStringList { "p.kvled" });
}

// What each kind of target does with a write: only a regular file (or a
// new name) is replaced; anything else is refused and left as it was.
struct TargetCase {
    const char* name;
    bool accepted;
};

class AtomicFileTargetTest : public ::testing::TestWithParam<TargetCase> { };

TEST_P(AtomicFileTargetTest, OnlyRegularFilesAreReplaced)
{
    QTemporaryDir dir;
    const std::string kind = GetParam().name;
    QString path = dir.filePath("target");
    if (kind == "regular") {
        WriteAll(path, kOld);
    } else if (kind == "new") {
        path = dir.filePath("fresh");
    } else if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "directory") {
        ASSERT_TRUE(QDir().mkpath(path));
    } else if (kind == "dev-null") {
        path = QStringLiteral("/dev/null");
    }
    struct stat before { };
    // A new name has nothing to stat beforehand, so that case counts as passing here.
    ASSERT_EQ(kind == "new" ? 0 : ::stat(QFile::encodeName(path).constData(), &before), 0);

    Message error;
    EXPECT_EQ(WriteFileAtomically(path, "bytes", &error), GetParam().accepted) << kind;
    if (GetParam().accepted) {
        EXPECT_EQ(ReadAll(path), "bytes");
        return;
    }
    EXPECT_TRUE(BuiltInMessageText(error).contains("not a regular file"))
        << BuiltInMessageText(error).toStdString();
    struct stat after { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Same inode and same file type: the refused target was neither replaced by another file nor
    // turned into one.
    EXPECT_EQ(after.st_ino, before.st_ino) << kind;
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << kind;
    // /dev/null lies outside the temporary folder, so its listing says nothing about that case.
    if (kind != "dev-null") {
        EXPECT_EQ(Entries(dir.path()), QStringList { "target" }) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, AtomicFileTargetTest,
    ::testing::Values(TargetCase { "regular", true }, TargetCase { "new", true },
        TargetCase { "dev-null", false }, TargetCase { "fifo", false }, TargetCase { "directory", false }),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, hence "dev-null" becomes
        // "dev_null".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A small file system made by the test and removed at the end; empty path
// when mounting is not permitted.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder)
    {
        // Mounting only succeeds as root; otherwise mounted_ stays empty and Path() tells the
        // caller to skip.
        if (::geteuid() == 0
            && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0) {
            mounted_ = folder;
        }
    }
    ~SmallFileSystem()
    {
        if (!mounted_.isEmpty()) {
            ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
        }
    }
    const QString& Path() const { return mounted_; }

private:
    QString mounted_;
};

TEST(AtomicFileTest, FullFileSystemFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath("small");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const SmallFileSystem fs(mountPoint);
    if (fs.Path().isEmpty()) {
        GTEST_SKIP() << "mounting a file system is not permitted here";
    }
    const QString path = fs.Path() + "/p.kvled";
    WriteAll(path, kOld);
    // Fill what is left, so that even a small file finds no room.
    {
        QFile filler(fs.Path() + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Up to 64 blocks of 4 KiB (256 KiB) are written, more than the 64 KiB the mount holds;
        // the loop stops at the first short write, and Unbuffered makes each write report its
        // shortfall at once.
        for (int i = 0; i < 64 && filler.write(block) == block.size(); ++i) { }
    }
    // A 300-byte and a 200 KiB write must both fail with the full-disk message and leave only the
    // two existing files.
    for (const QByteArray& next : { QByteArray(300, 'n'), QByteArray(200 * 1024, 'n') }) {
        Message error;
        EXPECT_FALSE(WriteFileAtomically(path, next, &error)) << next.size();
        EXPECT_TRUE(BuiltInMessageText(error).contains("the disk is full"))
            << BuiltInMessageText(error).toStdString();
        EXPECT_EQ(ReadAll(path), kOld);
        EXPECT_EQ(Entries(fs.Path()), (QStringList { "filler", "p.kvled" }));
    }
    // A small project file: the write itself is buffered, so only the
    // flush finds the disk full.
    XmlDocument doc;
    ASSERT_TRUE(doc.SetContent(QStringLiteral("<Main>%1</Main>").arg(QString(300, u'x'))));
    Message error;
    // Saving the document must fail with a non-empty message key and leave the old file and the
    // folder as they were.
    EXPECT_FALSE(doc.Save(path, &error));
    EXPECT_FALSE(error.key.isEmpty());
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Entries(fs.Path()), (QStringList { "filler", "p.kvled" }));
}

TEST(AtomicFileTest, FileSizeLimitFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.kvled");
    WriteAll(path, kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of ending the
        // child; the 5000-byte write exceeds the 100-byte limit.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 100, 100 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Message error;
        const bool written = WriteFileAtomically(path, QByteArray(5000, 'n'), &error);
        ::_exit(!written && BuiltInMessageText(error).startsWith("Cannot write") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Entries(dir.path()), QStringList { "p.kvled" });
}

TEST(AtomicFileTest, CopyRefusesASourceThatIsNotARegularFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("copy.png");
    Message error;
    // A device as source is refused and no target file is created; a regular source is then copied
    // byte for byte.
    EXPECT_FALSE(CopyFileAtomically(QStringLiteral("/dev/zero"), target, &error));
    EXPECT_FALSE(QFile::exists(target));
    WriteAll(dir.filePath("a.png"), "png");
    EXPECT_TRUE(CopyFileAtomically(dir.filePath("a.png"), target, &error));
    EXPECT_EQ(ReadAll(target), "png");
}

} // namespace
