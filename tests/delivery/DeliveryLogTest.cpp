/*
 * Tests DeliveryLog, a SQLite-backed record of deliveries. It checks that records come back in
 * order, that the file is created by the first append and not by listing, and that an older schema
 * is read as it is and upgraded by the next append. It also checks that text full of SQL syntax is
 * stored as data, and that corrupt, newer or unwritable files fail with a readable error.
 * SampleRecord builds the same comparable record for the same arguments, and ReadAll collects what
 * ForEach delivers. Sha256Hex is checked against the standard digests of empty input and of abc.
 */
#include "delivery/DeliveryLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

using kavet::delivery::DeliveryLog;
using kavet::delivery::DeliveryRecord;
using kavet::delivery::DeliveryResult;
using kavet::delivery::Sha256Hex;

namespace {

// Gives equal records for equal arguments, so tests compare what was read with a fresh call.
// Failed results get a different message plus a nested reason whose argument holds both kinds of
// quote.
DeliveryRecord SampleRecord(const QString& screen, DeliveryResult result)
{
    DeliveryRecord record;
    // The time has milliseconds and UTC, so the round trip checks that both survive.
    record.time = QDateTime::fromString(QStringLiteral("2026-03-01T08:15:30.250Z"), Qt::ISODateWithMs);
    record.operation = QStringLiteral("send");
    record.screen = screen;
    record.link = QStringLiteral("lan");
    record.target = QStringLiteral("127.0.0.1:8004");
    record.bytes = 4096;
    record.sha256 = QString(64, u'a');
    record.result = result;
    record.durationMs = 1234;
    record.message = result != DeliveryResult::Failed ? QStringLiteral("发送成功")
                                                      : QStringLiteral("no answer within 60 s");
    if (result == DeliveryResult::Failed) {
        record.reason = kavet::MessageOf(
            "FailedToReadFile", { QStringLiteral("a'b\"c") }, kavet::MessageOf("NoSuchFileOrFolder"));
        record.reason.prefix = QStringLiteral("\"屏\": ");
    }
    return record;
}

// ok is optional. Whatever ForEach delivered is returned even when it reports failure.
std::vector<DeliveryRecord> ReadAll(DeliveryLog& log, bool* ok = nullptr)
{
    std::vector<DeliveryRecord> records;
    const bool read = log.ForEach([&records](const DeliveryRecord& r) { records.push_back(r); });
    if (ok) {
        *ok = read;
    }
    return records;
}

} // namespace

TEST(DeliveryLog, RecordsRoundTripInOrderAndTheFileIsMadeOnFirstUse)
{
    QTemporaryDir dir;
    // The data subfolder does not exist yet, so the first append must create it too.
    const QString path = dir.filePath("data/DeliveryLog.sqlite");
    {
        // This log closes at the end of the block, before another object reopens the file.
        DeliveryLog log(path);
        bool ok = false;
        EXPECT_TRUE(ReadAll(log, &ok).empty());
        EXPECT_TRUE(ok) << log.Error().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path)) << "listing must not create the log";
        ASSERT_TRUE(log.Append(SampleRecord(QStringLiteral("演示屏"), DeliveryResult::Confirmed)))
            << log.Error().toStdString();
        // The log of a failure keeps its reason.
        ASSERT_TRUE(log.Append(SampleRecord(QStringLiteral("second"), DeliveryResult::Failed)))
            << log.Error().toStdString();
    }
    DeliveryLog again(path);
    bool ok = false;
    const std::vector<DeliveryRecord> records = ReadAll(again, &ok);
    ASSERT_TRUE(ok) << again.Error().toStdString();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], SampleRecord(QStringLiteral("演示屏"), DeliveryResult::Confirmed));
    EXPECT_EQ(records[1], SampleRecord(QStringLiteral("second"), DeliveryResult::Failed));
    EXPECT_EQ(records[1].result, DeliveryResult::Failed);
    EXPECT_EQ(records[1].message, QStringLiteral("no answer within 60 s"));
    // Appending after listing on the same object still works.
    EXPECT_TRUE(again.Append(SampleRecord(QStringLiteral("third"), DeliveryResult::Sent)))
        << again.Error().toStdString();
    const std::vector<DeliveryRecord> all = ReadAll(again);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].result, DeliveryResult::Sent);
}

// A log written before the reason was kept: listing reads it as it is and
// leaves the file alone; the next append adds the column, and the old rows
// keep their English text without a reason.
TEST(DeliveryLog, AnOlderLogIsListedAsItIsAndMigratedByTheNextAppend)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("DeliveryLog.sqlite");
    // Reads the schema number straight from the file without a SQLite connection, so the check
    // itself cannot change the log.
    const auto userVersion = [&path] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        file.seek(60); // the header's user version, big-endian
        return QByteArray(file.read(4)).toHex();
    };
    {
        // Builds a version 1 log by hand: the deliveries table without a reason column, one failed
        // row, and user_version 1.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        const char* script = "CREATE TABLE deliveries (id INTEGER PRIMARY KEY, time TEXT NOT NULL,"
                             " operation TEXT NOT NULL, screen TEXT NOT NULL, link TEXT NOT NULL,"
                             " target TEXT NOT NULL, bytes INTEGER NOT NULL, sha256 TEXT NOT NULL,"
                             " result TEXT NOT NULL, duration_ms INTEGER NOT NULL, message TEXT NOT NULL);"
                             "INSERT INTO deliveries VALUES (1, '2026-03-01T08:15:30.250Z', 'send', 'old',"
                             " 'lan', '127.0.0.1:8004', 4096, 'aa', 'failed', 1234, 'no answer within 60 s');"
                             "PRAGMA user_version = 1;";
        EXPECT_EQ(sqlite3_exec(db, script, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    DeliveryLog log(path);
    bool ok = false;
    std::vector<DeliveryRecord> records = ReadAll(log, &ok);
    ASSERT_TRUE(ok) << log.Error().toStdString();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, QStringLiteral("no answer within 60 s"));
    EXPECT_TRUE(records[0].reason.key.isEmpty());
    EXPECT_EQ(userVersion(), "00000001") << "listing must not change the log";

    const DeliveryRecord failed = SampleRecord(QStringLiteral("new"), DeliveryResult::Failed);
    ASSERT_TRUE(log.Append(failed)) << log.Error().toStdString();
    // Appending moves the log to version 2 and adds the new row next to the old one.
    EXPECT_EQ(userVersion(), "00000002");
    records = ReadAll(log, &ok);
    ASSERT_TRUE(ok) << log.Error().toStdString();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].screen, QStringLiteral("old"));
    EXPECT_TRUE(records[0].reason.key.isEmpty());
    EXPECT_EQ(records[1], failed);
}

TEST(DeliveryLog, SqlMetacharactersInNamesStayData)
{
    QTemporaryDir dir;
    DeliveryLog log(dir.filePath("log.sqlite"));
    // Each string goes into screen, target and message and must read back unchanged. The last is
    // eight characters with a NUL in the middle.
    const QStringList names = { "a'); DROP TABLE deliveries; --", "\"quoted\" ; SELECT 1", "%_\\?1 ?2",
        QString::fromUtf8("nul\0byte", 8) };
    for (const QString& name : names) {
        DeliveryRecord record = SampleRecord(name, DeliveryResult::Sent);
        record.target = name;
        record.message = name;
        ASSERT_TRUE(log.Append(record)) << log.Error().toStdString();
    }
    const std::vector<DeliveryRecord> records = ReadAll(log);
    ASSERT_EQ(records.size(), size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(records[i].screen, names[i]);
        EXPECT_EQ(records[i].target, names[i]);
        EXPECT_EQ(records[i].message, names[i]);
    }
}

// Three failures. The first is a file of 4096 'x' bytes, which SQLite does not accept as a
// database. The second is a valid log whose user version is set to 0x63, which is 99. The third is
// a folder without write permission.
TEST(DeliveryLog, ACorruptNewerOrUnwritableFileGivesAClearError)
{
    QTemporaryDir dir;
    const QString corrupt = dir.filePath("corrupt.sqlite");
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    DeliveryLog broken(corrupt);
    EXPECT_FALSE(broken.Append(SampleRecord("s", DeliveryResult::Confirmed)));
    EXPECT_TRUE(broken.Error().contains("corrupt.sqlite")) << broken.Error().toStdString();
    EXPECT_TRUE(broken.Error().contains("not a database")) << broken.Error().toStdString();
    bool ok = true;
    // Listing the corrupt file yields no records and sets ok to false.
    EXPECT_TRUE(ReadAll(broken, &ok).empty());
    EXPECT_FALSE(ok);

    const QString newer = dir.filePath("newer.sqlite");
    {
        DeliveryLog log(newer);
        ASSERT_TRUE(log.Append(SampleRecord("s", DeliveryResult::Confirmed)));
    }
    {
        // A later schema this build does not know is left alone.
        QFile file(newer);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(60); // the header's user version, big-endian
        file.write(QByteArray::fromHex("00000063"));
    }
    DeliveryLog future(newer);
    EXPECT_FALSE(future.Append(SampleRecord("s", DeliveryResult::Confirmed)));
    EXPECT_TRUE(future.Error().contains("schema 99")) << future.Error().toStdString();

    // Skipped when running as root, which can write whatever the permissions say.
    if (geteuid() != 0) {
        const QString locked = dir.filePath("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        DeliveryLog readOnly(locked + "/DeliveryLog.sqlite");
        EXPECT_FALSE(readOnly.Append(SampleRecord("s", DeliveryResult::Confirmed)));
        EXPECT_TRUE(readOnly.Error().contains("locked")) << readOnly.Error().toStdString();
        // Write permission is restored so QTemporaryDir can remove the folder.
        QFile::setPermissions(
            locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(DeliveryLog, Sha256OfKnownInputs)
{
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::vector<uint8_t> abc = { 'a', 'b', 'c' };
    EXPECT_EQ(Sha256Hex(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
