/*
 * Tests QueueFolder, which keeps one data file per serial number in a folder. Each serial number
 * maps to a file name: bytes from the plain set stay as they are, and any other name becomes %
 * plus lowercase hex of every byte. Write creates the folder as needed and Read returns the bytes
 * or nullopt with a failure message. Links, special files, empty serial numbers and files above
 * the size cap are refused.
 */
#include "model/MessageKeys.h"
#include "wan/QueueFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kavet::wan {
namespace {

link::Bytes BytesOf(const char* text)
{
    return link::Bytes(text, text + std::strlen(text));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SnCase {
    const char* label;
    link::Bytes sn;
    const char* fileName;
};

class QueueFolderNames : public testing::TestWithParam<SnCase> { };

// Each serial number gets a file of its own inside the folder, and its data
// comes back as written; nothing else appears anywhere.
TEST_P(QueueFolderNames, SerialNumberBecomesASafeFileName)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.path() + QStringLiteral("/Project/WAN");
    const QueueFolder queue(folder);
    const SnCase& c = GetParam();
    // PathOf gives the expected name directly inside the folder before anything is written.
    EXPECT_EQ(queue.PathOf(c.sn), folder + QLatin1Char('/') + QLatin1String(c.fileName));

    const link::Bytes data { 1, 2, 3, 0, 0xFF };
    Message failure;
    ASSERT_TRUE(queue.Write(c.sn, data, &failure)) << failure.key.toStdString();
    EXPECT_EQ(queue.Read(c.sn, &failure), data);
    // Exactly one entry, hidden and system ones included, so Write leaves no temporary or extra
    // files.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList { QLatin1String(c.fileName) });
    // Nothing appears beside Project in the home folder, and Write created the missing Project/WAN
    // folders.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Project") });
}

INSTANTIATE_TEST_SUITE_P(Sn, QueueFolderNames,
    testing::Values(SnCase { "Plain", BytesOf("Ctrl_01-a"), "Ctrl_01-a" },
        SnCase { "ParentFolder", BytesOf("../x"), "%2e2e2f78" },
        SnCase { "Quote", BytesOf("x'--"), "%78272d2d" },
        SnCase { "ZeroAndFF", link::Bytes { 0x00, 0xFF }, "%00ff" },
        SnCase { "Percent", BytesOf("%41"), "%253431" }, SnCase { "Dot", BytesOf("."), "%2e" },
        SnCase { "Slash", BytesOf("/"), "%2f" }, SnCase { "Space", BytesOf("a b"), "%612062" },
        SnCase { "FortyBytes", link::Bytes(40, 'Z'), "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ" }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(QueueFolder, EmptySerialNumberHasNoFile)
{
    QTemporaryDir home;
    const QueueFolder queue(home.path());
    Message failure;
    // An empty serial number has no path, cannot be written and reads as nullopt.
    EXPECT_EQ(queue.PathOf({}), QString());
    EXPECT_FALSE(queue.Write({}, link::Bytes { 1 }, &failure));
    EXPECT_EQ(failure.key, QLatin1String(keys::kEmptyFileName));
    EXPECT_EQ(queue.Read({}, &failure), std::nullopt);
}

// A link put in the folder in a controller's name leads neither reads nor
// writes out of it; a FIFO is refused without blocking.
TEST(QueueFolder, LinksAndSpecialFilesAreRefused)
{
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/WAN");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = home.path() + QStringLiteral("/outside");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    // A symlink named LINK in the folder points to a file outside it.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/LINK")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/FIFO")).constData(), 0600), 0);
    const QueueFolder queue(folder);
    for (const char* sn : { "LINK", "FIFO" }) {
        Message failure;
        EXPECT_EQ(queue.Read(BytesOf(sn), &failure), std::nullopt) << sn;
        EXPECT_EQ(failure.key, QLatin1String(keys::kNotRegularFile)) << sn;
        failure = {};
        EXPECT_FALSE(queue.Write(BytesOf(sn), link::Bytes { 1, 2 }, &failure)) << sn;
        EXPECT_EQ(failure.key, QLatin1String(keys::kNotRegularFile)) << sn;
    }
    // The outside file still holds its text, so neither read nor write went through the link.
    EXPECT_EQ(FileBytes(outside), QByteArray("secret"));
    // The link itself is left in place.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/LINK")).isSymLink());
}

TEST(QueueFolder, FileAboveTheCapIsRefusedAndMissingFileNamesItsReason)
{
    QTemporaryDir home;
    // A cap of 4 bytes on what Read accepts.
    const QueueFolder queue(home.path(), 4);
    Message failure;
    ASSERT_TRUE(queue.Write(BytesOf("A"), link::Bytes(4, 7), &failure));
    EXPECT_EQ(queue.Read(BytesOf("A"), &failure), link::Bytes(4, 7));
    // Writing 5 bytes is allowed; only reading checks the cap.
    ASSERT_TRUE(queue.Write(BytesOf("A"), link::Bytes(5, 7), &failure));
    EXPECT_EQ(queue.Read(BytesOf("A"), &failure), std::nullopt);
    EXPECT_EQ(failure.key, QLatin1String(keys::kCannotReadFile));
    ASSERT_EQ(failure.details.size(), 1u);
    // The top key says the read failed and the single detail gives the size as the reason.
    EXPECT_EQ(failure.details[0].key, QLatin1String(keys::kFileTooLarge));

    failure = {};
    EXPECT_EQ(queue.Read(BytesOf("B"), &failure), std::nullopt);
    EXPECT_EQ(failure.key, QLatin1String(keys::kCannotReadFile));
    ASSERT_EQ(failure.details.size(), 1u);
    // A missing file is reported the same way, with the missing file as the reason.
    EXPECT_EQ(failure.details[0].key, QLatin1String(keys::kNoSuchFileOrFolder));
}

} // namespace
} // namespace kavet::wan
