#include "compiler/MediaFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavet;

TEST(MediaFiles, ReadsRegularFilesOnceAndNothingElse)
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
    MediaFiles media;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaFiles::File read = media.Read(dir.filePath(c.name));
        EXPECT_EQ(read.isFile, c.isFile);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.size, c.bytes.size());
    }

    // Read once: a later change of the file is not seen until forgotten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("changed");
    file.close();
    EXPECT_EQ(media.Read(dir.filePath("a.gif")).bytes, QByteArray("GIF89a-bytes"));
    media.Forget(dir.filePath("a.gif"));
    EXPECT_EQ(media.Read(dir.filePath("a.gif")).bytes, QByteArray("changed"));
}
