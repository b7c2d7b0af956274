#include "compiler/MediaFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

TEST(MediaFiles, OneCompileReadsEachFileOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a-bytes");
    file.close();

    MediaCache cache;
    MediaFiles media(cache);
    EXPECT_EQ(media.Read(path).bytes, QByteArray("GIF89a-bytes"));
    // Within one compile a later change is not seen until forgotten, so
    // that its size estimate and archive section agree.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("changed");
    file.close();
    EXPECT_EQ(media.Read(path).bytes, QByteArray("GIF89a-bytes"));
    media.Forget(path);
    EXPECT_EQ(media.Read(path).bytes, QByteArray("changed"));
    // The next compile sees the file as it is now.
    EXPECT_EQ(MediaFiles(cache).Read(path).bytes, QByteArray("changed"));
}
