/*
 * Checks the CLI's wan-devices command against a device table seeded in a temporary home. It
 * covers three cases: a plain listing in the language that the home's LedConfig.ini selects, JSON
 * output with numeric status codes and English status names, and the error when the table file is
 * absent. Each test builds its home with MakeHome. MakeTable then fills Network.sqlite through
 * DeviceTable before RunCli runs the command.
 */
#include "CliTestSupport.h"
#include "cli/Command.h"
#include "wan/DeviceTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet::clitest;
using namespace kavet::wan;

namespace {

// home_ is new for each test. db_ is the table path that the command lists even when no --db is
// given, as the first listing shows.
class WanDevicesCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        db_ = home_.filePath("Network.sqlite");
    }

    // MakeHome writes the home with the given LCID first, then the table gets two rows.
    void MakeTable(int lcid)
    {
        MakeHome(home_.path(), lcid);
        kavet::Message failure;
        const auto table = DeviceTable::Open(db_, &failure);
        ASSERT_NE(table, nullptr);
        DeviceRow gate { { 'G', '-', '1' }, QStringLiteral("Gate"), QStringLiteral("Screen1"),
            SendStatus::SentSuccessfully, 60 };
        // This serial's bytes 0x00 0xFF are not printable and its names are empty, so the listing
        // has to show it as 0x00FF for both the serial and the name.
        DeviceRow odd { { 0x00, 0xFF }, QString(), QString(), SendStatus::HeartbeatSet, 30 };
        // Both inserts must succeed on a fresh table, or the listing counts below would be off.
        ASSERT_TRUE(table->InsertIfAbsent(gate, &failure));
        ASSERT_TRUE(table->InsertIfAbsent(odd, &failure));
    }

    QTemporaryDir home_;
    QString db_;
};

TEST_F(WanDevicesCommandTest, ListsRowsInTheConfiguredLanguage)
{
    // With LCID 2057 the text is English, and the last line counts the rows.
    MakeTable(2057);
    Result r = RunCli({ "--home", home_.path(), "wan-devices" });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
        "G-1 \"Gate\" screen \"Screen1\", Sent, heartbeat 60 s\n"
        "0x00FF \"0x00FF\" screen \"\", Heartbeat set, heartbeat 30 s\n"
        "Modules:2\n");

    // Rewriting the LCID in place to 2052 switches the same rows to Chinese text with full-width
    // quotes and punctuation. Passing --db here shows that it names the same file.
    QByteArray ini = ReadAll(home_.filePath("LedConfig.ini"));
    ini.replace("LCID=2057", "LCID=2052");
    WriteAll(home_.filePath("LedConfig.ini"), ini);
    r = RunCli({ "--home", home_.path(), "wan-devices", "--db", db_ });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "G-1 “Gate” 屏幕“Screen1”，发送成功，心跳 60 秒\n")) << r.out;
    // The second row's HeartbeatSet status appears under its Chinese name.
    EXPECT_TRUE(Contains(r.out, "设置心跳成功")) << r.out;
}

TEST_F(WanDevicesCommandTest, JsonCarriesCodesAndEnglishNames)
{
    // The home is set to 2052 here, so an English statusName shows that JSON ignores the
    // configured language.
    MakeTable(2052);
    const Result r = RunCli({ "--home", home_.path(), "wan-devices", "--json" });
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
    ASSERT_EQ(rows.size(), 2) << r.out;
    EXPECT_EQ(rows[0]["sn"], "G-1");
    EXPECT_EQ(rows[0]["status"], 2);
    EXPECT_EQ(rows[0]["statusName"], "sent");
    // The unprintable serial is given as lower-case hex under snHex.
    EXPECT_EQ(rows[1]["snHex"], "00ff");
    EXPECT_EQ(rows[1]["status"], 10);
    EXPECT_EQ(rows[1]["statusName"], "heartbeat-set");
    EXPECT_EQ(rows[1]["heartbeat"], 30);
}

// Listing never makes a table: a missing file is an error and stays missing.
TEST_F(WanDevicesCommandTest, MissingTableIsReportedAndNotCreated)
{
    // Only the home is made, so the error must name the absent table's path, and the file must
    // still be absent after the run.
    MakeHome(home_.path(), 2057);
    Result r = RunCli({ "--home", home_.path(), "wan-devices" });
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(Contains(r.err, db_)) << r.err;
    EXPECT_FALSE(QFileInfo::exists(db_));
    // A --db with no value is rejected with the command's usage line.
    r = RunCli({ "--home", home_.path(), "wan-devices", "--db" });
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(Contains(r.err, "wan-devices [--db FILE] [--json]")) << r.err;
}

} // namespace
