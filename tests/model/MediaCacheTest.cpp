#include "model/MediaCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavet;

TEST(MediaCache, ReadsRegularFilesAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("a.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a-bytes");
    file.close();
    QFile empty(dir.filePath("empty.png"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    // A pipe without a writer: opening it to read could wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.gif")).constData(), 0600), 0);

    struct Case {
        const char* name;
        bool isFile;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "a.gif", true, "GIF89a-bytes" },
        { "empty.png", true, {} },
        { "missing.png", false, {} },
        { "folder.png", false, {} },
        { "pipe.gif", false, {} },
    };
    MediaCache media;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaCache::File read = media.Read(dir.filePath(c.name));
        EXPECT_EQ(read.isFile, c.isFile);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.size, c.bytes.size());
    }

    // Kept while unchanged: the same bytes again, not read anew.
    const QByteArray kept = media.Read(dir.filePath("a.gif")).bytes;
    EXPECT_EQ(media.Read(dir.filePath("a.gif")).bytes.constData(), kept.constData());
    media.Forget(dir.filePath("a.gif"));
    EXPECT_NE(media.Read(dir.filePath("a.gif")).bytes.constData(), kept.constData());
}

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void SetModified(const QString& path, time_t seconds)
{
    const struct timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

TEST(MediaCache, AFileChangedOnDiskIsReadAgain)
{
    // Each change leaves the file's contents different from what was kept;
    // some keep its size and its time of change as a careless tool might.
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        QByteArray bytes;
        bool seenOnlyAfterARefresh = false;
    };
    const Case cases[] = {
        { "rewritten longer", [](const QString& p) { Write(p, "a longer text"); }, "a longer text" },
        { "same size, another time",
            [](const QString& p) {
                Write(p, "GIF89b");
                SetModified(p, 1000);
            },
            "GIF89b" },
        { "replaced by another file of the same size and time",
            [](const QString& p) {
                Write(p + ".new", "GIF89c");
                SetModified(p + ".new", 2000);
                ASSERT_TRUE(QFile::remove(p));
                ASSERT_TRUE(QFile::rename(p + ".new", p));
            },
            "GIF89c" },
        { "removed", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, {} },
        { "its folder replaced by another under the same path",
            [](const QString& p) {
                const QString folder = QFileInfo(p).path();
                ASSERT_TRUE(QDir().rename(folder, folder + ".old"));
                ASSERT_TRUE(QDir().mkpath(folder));
                Write(p, "GIF89d");
                SetModified(p, 2000);
            },
            "GIF89d", true },
    };
    // Told by the watched folder, or seen in the file's status; a folder
    // replaced under its path is looked for when a compile starts.
    for (const bool watchFolders : { true, false }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (watchFolders ? ", folder watched" : ", status checked"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            ASSERT_TRUE(QDir(dir.path()).mkdir("media"));
            const QString path = dir.filePath("media/a.gif");
            Write(path, "GIF89a");
            SetModified(path, 2000);
            MediaCache media(MediaCache::kDefaultKeptBytes, watchFolders);
            ASSERT_EQ(media.Read(path).bytes, QByteArray("GIF89a"));
            c.change(path);
            if (c.seenOnlyAfterARefresh) {
                media.Refresh(); // as each compile starts
            }
            EXPECT_EQ(media.Read(path).bytes, c.bytes);
            // Unchanged since: kept.
            const QByteArray kept = media.Read(path).bytes;
            media.Refresh();
            EXPECT_EQ(media.Read(path).bytes.constData(), kept.constData());
        }
    }
}

TEST(MediaCache, AFileReachedThroughALinkIsCheckedByItsStatus)
{
    // The watched folder holds only the link: a change of its target, in
    // another folder, is not told.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("media"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    Write(dir.filePath("elsewhere/t.gif"), "GIF89a");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/t.gif"), dir.filePath("media/a.gif")));
    MediaCache media;
    ASSERT_EQ(media.Read(dir.filePath("media/a.gif")).bytes, QByteArray("GIF89a"));
    Write(dir.filePath("elsewhere/t.gif"), "GIF89a, longer");
    media.Refresh();
    EXPECT_EQ(media.Read(dir.filePath("media/a.gif")).bytes, QByteArray("GIF89a, longer"));
}

TEST(MediaCache, KeepsTheMostRecentlyUsedWithinItsBound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : { "a", "b", "c" }) {
        Write(dir.filePath(name), QByteArray(10, *name));
    }
    MediaCache media(25);
    const QByteArray a = media.Read(dir.filePath("a")).bytes;
    const QByteArray b = media.Read(dir.filePath("b")).bytes;
    media.Read(dir.filePath("a")); // a is used again: b is now the older
    media.Read(dir.filePath("c"));
    EXPECT_EQ(media.KeptBytes(), 20);
    EXPECT_EQ(media.Read(dir.filePath("a")).bytes.constData(), a.constData());
    EXPECT_NE(media.Read(dir.filePath("b")).bytes.constData(), b.constData());

    // One file over the bound alone is still kept for the compile reading it.
    MediaCache tiny(5);
    const QByteArray big = tiny.Read(dir.filePath("a")).bytes;
    EXPECT_EQ(tiny.Read(dir.filePath("a")).bytes.constData(), big.constData());
    tiny.Clear();
    EXPECT_EQ(tiny.KeptBytes(), 0);
}
