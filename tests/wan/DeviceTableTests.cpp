/*
 * Tests DeviceTable, a device store kept in an SQLite file, through opening, InsertIfAbsent,
 * Update, Remove and LoadAll. The fixture opens a fresh table in a data folder under a temporary
 * directory; failures come back through a Message whose key, args and details the tests check.
 * Rows are compared whole, so every field must survive storage. Other tests open the same path
 * read-only or after closing, and hand Open files it must refuse: non-database content, a symlink,
 * or a file without write permission.
 */
#include "model/MessageKeys.h"
#include "wan/DeviceTable.h"
#include "wan/WanKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kavet::wan {
namespace {

link::Bytes BytesOf(const char* text)
{
    return link::Bytes(text, text + std::strlen(text));
}

// Builds a row with only the serial number set, leaving every other field at its default, as a
// device is first registered.
DeviceRow Registered(link::Bytes sn)
{
    DeviceRow row;
    row.sn = std::move(sn);
    return row;
}

class DeviceTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The data subfolder does not exist yet, so opening succeeds only if Open creates it.
        path_ = dir_.path() + QStringLiteral("/data/Network.sqlite");
        table_ = DeviceTable::Open(path_, &failure_);
        ASSERT_NE(table_, nullptr) << failure_.key.toStdString();
    }

    std::vector<DeviceRow> Rows(DeviceStore& store)
    {
        std::vector<DeviceRow> rows;
        // Any load failure is reported but the test goes on with whatever rows came back.
        EXPECT_TRUE(store.LoadAll(&rows, &failure_));
        return rows;
    }

    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<DeviceTable> table_;
    Message failure_;
};

// Serial numbers of any bytes are stored as they are and never alter a
// statement; rows come back in the order they were added.
TEST_F(DeviceTableTest, SerialNumbersOfAnyBytesRoundTrip)
{
    // Covers quotes, path text, zero and 0xFF bytes, SQL text and 40 bytes with the high bit set.
    const std::vector<link::Bytes> sns { BytesOf("x'--"), BytesOf("../x"), link::Bytes { 0x00, 0xFF },
        BytesOf("a'); DROP TABLE devices; --"), link::Bytes(40, 0x80), BytesOf("X") };
    for (const link::Bytes& sn : sns) {
        ASSERT_TRUE(table_->InsertIfAbsent(Registered(sn), &failure_)) << failure_.key.toStdString();
    }
    const std::vector<DeviceRow> rows = Rows(*table_);
    ASSERT_EQ(rows.size(), sns.size());
    for (size_t i = 0; i < sns.size(); ++i) {
        EXPECT_EQ(rows[i].sn, sns[i]) << i;
        EXPECT_EQ(rows[i].sendStatus, SendStatus::None) << i;
    }
    // A printable serial number becomes the default name as text; bytes that are not printable are
    // shown as 0x followed by hex.
    EXPECT_EQ(rows[0].name, QStringLiteral("x'--"));
    EXPECT_EQ(rows[2].name, QStringLiteral("0x00FF"));
}

TEST_F(DeviceTableTest, RegisteringAKnownSerialNumberKeepsItsRow)
{
    DeviceRow row = Registered(BytesOf("A1"));
    ASSERT_TRUE(table_->InsertIfAbsent(row, &failure_));
    EXPECT_EQ(Rows(*table_).at(0).name, QStringLiteral("A1"));

    row.name = QStringLiteral("Gate sign");
    row.sendContent = QStringLiteral("Screen 2");
    row.sendStatus = SendStatus::Queued;
    row.heartbeatSeconds = 30;
    ASSERT_TRUE(table_->Update(row, &failure_));

    DeviceRow again = Registered(BytesOf("A1"));
    again.name = QStringLiteral("A1");
    ASSERT_TRUE(table_->InsertIfAbsent(again, &failure_));
    // The second InsertIfAbsent with the same serial number leaves the updated row untouched
    // rather than resetting it.
    EXPECT_EQ(Rows(*table_), std::vector<DeviceRow> { row });

    // The rows are in the file, not in the connection.
    table_.reset();
    const auto reopened = DeviceTable::Open(path_, &failure_);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Rows(*reopened), std::vector<DeviceRow> { row });
}

TEST_F(DeviceTableTest, DeletedDeviceRegistersAgainWithAFreshRow)
{
    DeviceRow row = Registered(BytesOf("B2"));
    row.name = QStringLiteral("Old name");
    row.sendContent = QStringLiteral("Screen 1");
    ASSERT_TRUE(table_->InsertIfAbsent(row, &failure_));
    ASSERT_TRUE(table_->Remove(row.sn, &failure_));
    EXPECT_TRUE(Rows(*table_).empty());
    // Removing a serial number that has no row still reports success.
    EXPECT_TRUE(table_->Remove(row.sn, &failure_)); // no row is no failure

    ASSERT_TRUE(table_->InsertIfAbsent(Registered(BytesOf("B2")), &failure_));
    const std::vector<DeviceRow> rows = Rows(*table_);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QStringLiteral("B2"));
    // The re-registered row starts from defaults; nothing of the removed row's content remains.
    EXPECT_EQ(rows[0].sendContent, QString());
}

TEST_F(DeviceTableTest, UpdateOfARemovedRowReportsFalseAndChangesNothing)
{
    ASSERT_TRUE(table_->InsertIfAbsent(Registered(BytesOf("kept")), &failure_));
    const std::vector<DeviceRow> before = Rows(*table_);
    DeviceRow gone = Registered(BytesOf("gone"));
    gone.name = QStringLiteral("Gone");
    EXPECT_FALSE(table_->Update(gone, &failure_));
    EXPECT_EQ(failure_.key, QLatin1String(keys::kNotInDeviceTable));
    // The failure carries the serial number as text so the message can name the device.
    EXPECT_EQ(failure_.args, QStringList { QStringLiteral("gone") });
    EXPECT_EQ(Rows(*table_), before);
}

TEST_F(DeviceTableTest, EveryStatusIsStoredAsItsCode)
{
    DeviceRow row = Registered(BytesOf("S"));
    ASSERT_TRUE(table_->InsertIfAbsent(row, &failure_));
    // Runs from -1 to 12, including -1, to show status values are stored as their plain integer
    // code.
    for (int code = -1; code <= 12; ++code) {
        row.sendStatus = static_cast<SendStatus>(code);
        // Heartbeat values go from 242 up to 255, the top of uint8_t.
        row.heartbeatSeconds = static_cast<uint8_t>(code + 243); // up to 255
        ASSERT_TRUE(table_->Update(row, &failure_)) << code;
        EXPECT_EQ(Rows(*table_), std::vector<DeviceRow> { row }) << code;
    }
}

// A write the database refuses says why and leaves the table as it was.
TEST_F(DeviceTableTest, FailedWriteChangesNothingAndGivesTheReason)
{
    ASSERT_TRUE(table_->InsertIfAbsent(Registered(BytesOf("one")), &failure_));
    const std::vector<DeviceRow> before = Rows(*table_);
    // An empty serial number makes the insert fail; the rows loaded afterwards show nothing
    // changed.
    EXPECT_FALSE(table_->InsertIfAbsent(Registered({}), &failure_));
    EXPECT_EQ(failure_.key, QLatin1String(kavet::keys::kCannotWriteFile));
    ASSERT_EQ(failure_.details.size(), 1u);
    // The single detail must carry either a prefix or a key, so the reason is never blank.
    EXPECT_FALSE(failure_.details[0].prefix.isEmpty() && failure_.details[0].key.isEmpty());
    EXPECT_EQ(Rows(*table_), before);
}

TEST_F(DeviceTableTest, ReadOnlyOpeningListsButNeverWrites)
{
    DeviceRow row = Registered(BytesOf("R"));
    ASSERT_TRUE(table_->InsertIfAbsent(row, &failure_));
    const auto reader = DeviceTable::OpenReadOnly(path_, &failure_);
    ASSERT_NE(reader, nullptr) << failure_.key.toStdString();
    EXPECT_EQ(Rows(*reader).size(), 1u);
    row.name = QStringLiteral("renamed");
    // The read-only handle lists rows but every write fails, and the writer's row keeps its name.
    EXPECT_FALSE(reader->Update(row, &failure_));
    EXPECT_EQ(failure_.key, QLatin1String(kavet::keys::kCannotWriteFile));
    EXPECT_FALSE(reader->InsertIfAbsent(Registered(BytesOf("new")), &failure_));
    EXPECT_FALSE(reader->Remove(row.sn, &failure_));
    EXPECT_EQ(Rows(*table_).at(0).name, QStringLiteral("R"));

    const QString missing = dir_.path() + QStringLiteral("/none/Network.sqlite");
    EXPECT_EQ(DeviceTable::OpenReadOnly(missing, &failure_), nullptr);
    EXPECT_EQ(failure_.key, QLatin1String(kavet::keys::kCannotReadFile));
    // Opening read-only never creates the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + QStringLiteral("/none")));
}

// Files the table must not be kept in are refused at opening, and left as
// they are.
TEST(DeviceTableFiles, UnusableFilesAreRefusedCleanly)
{
    QTemporaryDir dir;
    const QString garbage = dir.path() + QStringLiteral("/garbage.sqlite");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'G'));
    }
    const QString target = dir.path() + QStringLiteral("/real.sqlite");
    Message failure;
    // Makes a real table first, so the symlink points at a valid database and is refused for being
    // a link.
    ASSERT_NE(DeviceTable::Open(target, &failure), nullptr);
    const QString link = dir.path() + QStringLiteral("/link.sqlite");
    ASSERT_TRUE(QFile::link(target, link));

    for (const QString& path : { garbage, link }) {
        failure = {};
        EXPECT_EQ(DeviceTable::Open(path, &failure), nullptr) << path.toStdString();
        // Open reports kCannotWriteFile with one detail, and OpenReadOnly reports kCannotReadFile.
        EXPECT_EQ(failure.key, QLatin1String(kavet::keys::kCannotWriteFile)) << path.toStdString();
        EXPECT_EQ(failure.details.size(), 1u);
        failure = {};
        EXPECT_EQ(DeviceTable::OpenReadOnly(path, &failure), nullptr) << path.toStdString();
        EXPECT_EQ(failure.key, QLatin1String(kavet::keys::kCannotReadFile)) << path.toStdString();
    }
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The 4096 bytes of filler are still intact, so a refused open did not write to the file.
    EXPECT_EQ(file.readAll(), QByteArray(4096, 'G'));
}

TEST(DeviceTableFiles, FileWithoutWritePermissionIsRefused)
{
    if (::geteuid() == 0) {
        // Skipped for the superuser, who can write despite the permission bits.
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Network.sqlite");
    Message failure;
    {
        const auto table = DeviceTable::Open(path, &failure);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->InsertIfAbsent(Registered(BytesOf("P")), &failure));
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    EXPECT_EQ(DeviceTable::Open(path, &failure), nullptr);
    EXPECT_EQ(failure.key, QLatin1String(kavet::keys::kCannotWriteFile));
    ASSERT_EQ(failure.details.size(), 1u);
    // The detail names the denied permission as the reason.
    EXPECT_EQ(failure.details[0].key, QLatin1String(kavet::keys::kPermissionDenied));
}

} // namespace
} // namespace kavet::wan
