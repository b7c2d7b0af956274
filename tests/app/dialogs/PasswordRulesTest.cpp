/*
 * Tests the checking function behind the password dialog and the store of access codes as salted
 * digests. CheckPasswordEntry takes a mode, the typed text and an optional code predicate. It
 * returns an outcome, an optional message and the text the field should hold afterward. One
 * parameterized test runs it through a table of cases covering every mode. AccessCodes writes
 * codes into the LedConfig ini as records of scheme, salt and hex digest, and reads them back per
 * gate. When nothing is stored for a gate, it falls back to built-in records.
 */
#include "app/dialogs/PasswordRules.h"

#include "app/dialogs/AccessCodes.h"
#include "config/LedConfig.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavet::app {
namespace {

using Outcome = PasswordVerdict::Outcome;

// Each row gives the mode and typed text going in, and the outcome, message key and field text
// expected out.
struct EntryCase {
    const char* name;
    PasswordMode mode;
    const char* typed;
    Outcome outcome;
    const char* message; // "" when none
    const char* fieldAfter; // the field's text after OK
};

// Names the case in test listings (instead of a dump of its bytes).
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

// A test code; the product's own codes are only kept as digests.
const QString kTestCode = QStringLiteral("7070");

class PasswordEntryTest : public testing::TestWithParam<EntryCase> { };

TEST_P(PasswordEntryTest, OkChecksTheTextOfItsMode)
{
    const EntryCase& c = GetParam();
    // The lambda accepts exactly kTestCode, so in the code modes only that text can pass.
    const PasswordVerdict verdict = CheckPasswordEntry(
        c.mode, QString::fromUtf8(c.typed), [](const QString& text) { return text == kTestCode; });
    EXPECT_EQ(verdict.outcome, c.outcome);
    // A missing message becomes an empty string, so a "" in the table means no message was
    // produced.
    EXPECT_EQ(verdict.message ? verdict.message->key.toStdString() : std::string(), c.message);
    EXPECT_EQ(verdict.text.toStdString(), c.fieldAfter);
}

using M = PasswordMode;
// Refused codes empty the field, and a trailing blank makes a code wrong. In SendConfirmation an
// empty entry gets the error message, not the ask message. New passwords of five to seven
// characters are padded with tildes to eight before the rules run, and 19 characters is the limit
// for both passwords and names. A password needs a letter and a digit, may repeat a character
// twice but not three times, and may run three characters up but not four up or down. For example,
// "abcba1x9" climbs a, b, c and then falls, so its run restarts and never reaches four.
const EntryCase kEntryCases[] = {
    // Access codes: empty asks, a wrong code clears the field.
    { "CodeEmpty", M::ScreenParameters, "", Outcome::Refuse, "pleaseEnterThePassword", "" },
    { "CodeWrong", M::ScreenParameters, "7071", Outcome::Refuse, "PasswordErrorPleaseEnterPasswordAgain",
        "" },
    { "CodeRight", M::ScreenParameters, "7070", Outcome::Accept, "", "7070" },
    { "CodeWithBlank", M::Maintenance, "7070 ", Outcome::Refuse, "PasswordErrorPleaseEnterPasswordAgain",
        "" },
    { "MaintenanceRight", M::Maintenance, "7070", Outcome::Accept, "", "7070" },
    { "ConfirmationEmpty", M::SendConfirmation, "", Outcome::Refuse, "PasswordErrorPleaseEnterPasswordAgain",
        "" },
    { "ConfirmationRight", M::SendConfirmation, "7070", Outcome::Accept, "", "7070" },
    // Free texts.
    { "LoginEmpty", M::ControllerLogin, "", Outcome::Accept, "", "" },
    { "FindText", M::FindDevice, "KVT-1", Outcome::Accept, "", "KVT-1" },
    { "AdvancedGoesToTheService", M::AdvancedPassword, "s3cret", Outcome::AskService, "", "s3cret" },
    // New controller password.
    { "PasswordEmpty", M::NewControllerPassword, "", Outcome::Refuse, "pleaseEnterThePassword", "" },
    { "FivePaddedToThreeTildes", M::NewControllerPassword, "ab1cd", Outcome::Refuse,
        "TooManySameCharactersInARow", "ab1cd~~~" },
    { "SixPaddedToTwoTildes", M::NewControllerPassword, "ab1cd9", Outcome::Accept, "", "ab1cd9~~" },
    { "SevenPaddedToOneTilde", M::NewControllerPassword, "x7k2m9q", Outcome::Accept, "", "x7k2m9q~" },
    { "NineteenAsTyped", M::NewControllerPassword, "a1g4d8w3n0g5t4c9t0z", Outcome::Accept, "",
        "a1g4d8w3n0g5t4c9t0z" },
    { "TwentyTooLong", M::NewControllerPassword, "a1p3j5v5v2o3u7y0l1x2", Outcome::Refuse,
        "TheLengthOfPasswordCannotExceed19", "a1p3j5v5v2o3u7y0l1x2" },
    { "LettersOnly", M::NewControllerPassword, "qwrtyuio", Outcome::Refuse, "PasswordNeedsALetterAndADigit",
        "qwrtyuio" },
    { "DigitsOnly", M::NewControllerPassword, "19283746", Outcome::Refuse, "PasswordNeedsALetterAndADigit",
        "19283746" },
    { "TwoEqualInARowPass", M::NewControllerPassword, "aa1bb2cc", Outcome::Accept, "", "aa1bb2cc" },
    { "ThreeEqualInARow", M::NewControllerPassword, "x7aaa9k2", Outcome::Refuse,
        "TooManySameCharactersInARow", "x7aaa9k2" },
    { "ThreeRisingPass", M::NewControllerPassword, "abc1x9z7", Outcome::Accept, "", "abc1x9z7" },
    { "FourRising", M::NewControllerPassword, "abcd1x9z", Outcome::Refuse,
        "TooManyConsecutiveCharactersInARow", "abcd1x9z" },
    { "FourFalling", M::NewControllerPassword, "4321qx9z", Outcome::Refuse,
        "TooManyConsecutiveCharactersInARow", "4321qx9z" },
    { "RiseThenFallResets", M::NewControllerPassword, "abcba1x9", Outcome::Accept, "", "abcba1x9" },
    // New controller name.
    { "NameEmpty", M::NewControllerName, "", Outcome::Refuse, "TheNameCanNotBeEmpty", "" },
    { "NameNineteen", M::NewControllerName, "KVT-0123456789ABCDE", Outcome::Accept, "",
        "KVT-0123456789ABCDE" },
    { "NameTwenty", M::NewControllerName, "KVT-0123456789ABCDEF", Outcome::Refuse,
        "TheLengthOfNameCannotExceed19", "KVT-0123456789ABCDEF" },
};

// Each instance takes its case's name, so a listing reads Modes/PasswordEntryTest.CodeRight and so
// on.
INSTANTIATE_TEST_SUITE_P(Modes, PasswordEntryTest, testing::ValuesIn(kEntryCases),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// Called without a predicate, every code mode refuses even the test code.
TEST(PasswordEntryTest, CodeModesAcceptNothingWithoutCodes)
{
    for (PasswordMode mode : { M::ScreenParameters, M::Maintenance, M::SendConfirmation }) {
        EXPECT_EQ(CheckPasswordEntry(mode, kTestCode).outcome, Outcome::Refuse);
    }
}

class AccessCodesTest : public testing::Test {
protected:
    QString IniPath() const { return dir.filePath(QStringLiteral("LedConfig.ini")); }
    // Reads the raw file bytes so the test can search them for codes in the clear.
    QByteArray IniBytes() const
    {
        QFile file(IniPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Each test gets a fresh directory, so no records carry over from another test.
    QTemporaryDir dir;
};

TEST_F(AccessCodesTest, StoredCodesAreAcceptedButNeverWrittenInTheClear)
{
    LedConfig config(IniPath());
    ASSERT_TRUE(AccessCodes::Store(config, AccessGate::ScreenParameters, { "4455", "8127" }));
    const AccessCodes codes(config);
    EXPECT_TRUE(codes.Accepts(AccessGate::ScreenParameters, "4455"));
    EXPECT_TRUE(codes.Accepts(AccessGate::ScreenParameters, "8127"));
    // The near misses are empty, a prefix, an extension, a leading blank, and both codes joined as
    // one text.
    for (const char* wrong : { "", "445", "44550", " 4455", "8127,4455" }) {
        EXPECT_FALSE(codes.Accepts(AccessGate::ScreenParameters, wrong)) << wrong;
    }
    // The other gate keeps its own codes.
    EXPECT_FALSE(codes.Accepts(AccessGate::Maintenance, "4455"));
    // Each record is a scheme, a salt and a digest in hex (where four digits
    // may stand by chance); nothing else in the file holds a code.
    QByteArray ini = IniBytes();
    EXPECT_TRUE(ini.contains("[AccessCodes]"));
    const QStringList records
        = config.ReadIniString("AccessCodes", "ScreenParameters", {}).split(u',', Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 2);
    // A record is "sha256", a hex salt and a 64-digit hex digest, separated by dollar signs.
    static const QRegularExpression kRecord(QStringLiteral("^sha256\\$[0-9a-f]+\\$[0-9a-f]{64}$"));
    for (const QString& record : records) {
        EXPECT_TRUE(kRecord.match(record).hasMatch()) << record.toStdString();
        // Once every record is cut out, only the rest of the file is left to search for the codes.
        ini.replace(record.toLatin1(), QByteArray());
    }
    EXPECT_FALSE(ini.contains("4455"));
    EXPECT_FALSE(ini.contains("8127"));
}

TEST_F(AccessCodesTest, EachStoreSaltsAfresh)
{
    LedConfig config(IniPath());
    // Storing the same code twice must yield two different records, because each store draws a new
    // salt; both records still match.
    ASSERT_TRUE(AccessCodes::Store(config, AccessGate::Maintenance, { "4455" }));
    const QString first = config.ReadIniString("AccessCodes", "Maintenance", {});
    ASSERT_TRUE(AccessCodes::Store(config, AccessGate::Maintenance, { "4455" }));
    const QString second = config.ReadIniString("AccessCodes", "Maintenance", {});
    EXPECT_NE(first, second);
    EXPECT_TRUE(AccessCodes::Matches(first, "4455"));
    EXPECT_TRUE(AccessCodes::Matches(second, "4455"));
}

TEST_F(AccessCodesTest, BrokenRecordsAcceptNothing)
{
    // A fixed salt gives a valid record from which the broken variants below are made.
    const QString good = AccessCodes::Record("4455", QByteArray("salt"));
    // The broken records are an empty one, a bare code, another scheme, an empty field after the
    // scheme, and a digest cut two hex digits short.
    for (const QString& record : { QString(), QStringLiteral("4455"), QStringLiteral("md5$00$00"),
             QString(good).replace(QStringLiteral("sha256$"), QStringLiteral("sha256$$")),
             good.left(good.size() - 2) }) {
        EXPECT_FALSE(AccessCodes::Matches(record, "4455")) << record.toStdString();
    }
    EXPECT_TRUE(AccessCodes::Matches(good, "4455"));
}

TEST_F(AccessCodesTest, WithoutSettingsTheBuiltInDigestsApply)
{
    LedConfig config(IniPath());
    const AccessCodes codes(config);
    for (AccessGate gate : { AccessGate::ScreenParameters, AccessGate::Maintenance }) {
        // With nothing stored, the screen-parameters gate has two built-in records and maintenance
        // has one.
        const QStringList records = AccessCodes::DefaultRecords(gate).split(u',');
        EXPECT_EQ(records.size(), gate == AccessGate::ScreenParameters ? 2 : 1);
        for (const QString& record : records) {
            EXPECT_TRUE(record.startsWith(QStringLiteral("sha256$")));
        }
        EXPECT_FALSE(codes.Accepts(gate, kTestCode));
    }
    // A stored setting replaces the built-in codes.
    ASSERT_TRUE(AccessCodes::Store(config, AccessGate::ScreenParameters, { kTestCode }));
    // The codes object was built before Store, yet it accepts the new code, so Accepts sees
    // settings stored after construction.
    EXPECT_TRUE(codes.Accepts(AccessGate::ScreenParameters, kTestCode));
}

} // namespace
} // namespace kavet::app
