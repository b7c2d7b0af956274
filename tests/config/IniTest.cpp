/*
 * Tests LedConfig's INI handling. Names of sections and keys match regardless of case. Values are
 * trimmed unless quoted, and integers take their leading decimal number, held within the int
 * range. Files may be UTF-16 with a byte-order mark, UTF-8 with or without one, or 8-bit ANSI; a
 * write keeps the encoding, the line endings and every untouched byte. A user's file falls back to
 * a shared shipped copy for missing values. Writes that would damage the file are refused and
 * leave it as it was. TempDir writes, reads and names the files.
 */
#include "TempDir.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/MessageKeys.h"
#include "model/StyleText.h"
#include "model/TextCodec.h"

#include <QDir>
#include <QStringEncoder>
#include <climits>
#include <gtest/gtest.h>

namespace kavet {
namespace {

using test::TempDir;

// Covers CRLF endings, comment lines, a value with spaces around it, a quoted value whose inner
// spaces stay, a number followed by letters, and a second "[wan]" whose Port=1 must be ignored.
const QString kSample = QStringLiteral("; settings\r\n"
                                       "[Wan]\r\n"
                                       "IP = 10.0.0.7 \r\n"
                                       "Port=10002\r\n"
                                       "\r\n"
                                       "[显示]\r\n"
                                       "标题=\"  欢迎光临  \"\r\n"
                                       "; a comment=not a key\r\n"
                                       "Count=-12abc\r\n"
                                       "[wan]\r\n"
                                       "Port=1\r\n");

struct EncodingCase {
    const char* name;
    QByteArray bytes;
};

// UTF-16 and "UTF-8-BOM" get their byte-order marks put in front. Every other name, here only
// "GBK", goes through TextCodec::ToAnsi.
QByteArray Encode(const QString& text, const char* encoding)
{
    const QByteArray name(encoding);
    if (name == "UTF-16LE") {
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    }
    if (name == "UTF-16BE") {
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    }
    if (name == "UTF-8-BOM") {
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    if (name == "UTF-8") {
        return text.toUtf8();
    }
    return TextCodec::ToAnsi(text);
}

class IniEncodingTest : public testing::TestWithParam<const char*> { };

// Every encoding reads the same values, with case-insensitive names and the
// first of two sections of one name counting; a write keeps the encoding
// and every other byte of the file.
TEST_P(IniEncodingTest, ReadsAndWritesInTheFilesEncoding)
{
    TempDir dir;
    const QString path = dir.Write("LedConfig.ini", Encode(kSample, GetParam()));
    LedConfig config(path);
    EXPECT_EQ(config.ReadIniString("WAN", "ip", "x"), "10.0.0.7");
    EXPECT_EQ(config.ReadIniInt("wan", "PORT", 0), 10002);
    EXPECT_EQ(config.ReadIniString("显示", "标题", ""), "  欢迎光临  ");
    EXPECT_EQ(config.ReadIniInt("显示", "Count", 5), -12);
    // The line starting with ";" is a comment, so its text before "=" is not a key.
    EXPECT_EQ(config.ReadIniString("显示", "; a comment", "absent"), "absent");

    ASSERT_TRUE(config.WriteIniString("wan", "port", QStringLiteral("8080")));
    // Only the first section's Port line changes; the duplicate section, comments, marks and CRLF
    // endings must come back byte for byte in the same encoding.
    QString expected = kSample;
    expected.replace("Port=10002", "Port=8080");
    EXPECT_EQ(TempDir::Read(path), Encode(expected, GetParam()));
    EXPECT_EQ(config.ReadIniInt("Wan", "Port", 0), 8080);
}

// gtest names may hold only letters, digits and underscores, so the hyphens are removed, as in
// "UTF16LE".
INSTANTIATE_TEST_SUITE_P(Encodings, IniEncodingTest,
    testing::Values("UTF-16LE", "UTF-16BE", "UTF-8-BOM", "UTF-8", "GBK"), [](const auto& info) {
        QString name = QString::fromLatin1(info.param);
        return name.remove('-').toStdString();
    });

TEST(IniReadTest, IntegersTakeTheLeadingDecimalNumber)
{
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        { "42", 42 },
        { "  +7 px", 7 },
        { "-3", -3 },
        { "abc", 0 },
        { "0x1F", 0 },
        { "4294967297", INT_MAX }, // held at the end of the int range
        { "-4294967297", INT_MIN },
        { "12.9", 12 },
    };
    TempDir dir;
    QByteArray text = "[N]\n";
    for (const Case& c : cases) {
        // Each key is "k" followed by its own value, so a line such as "k  +7 px=  +7 px" also
        // tests spaces inside key names.
        text += QByteArray("k") + c.value + "=" + c.value + "\n";
    }
    LedConfig config(dir.Write("a.ini", text));
    for (const Case& c : cases) {
        // The default 99 never appears: a present key with no number, such as "abc" or "0x1F",
        // reads as 0.
        EXPECT_EQ(config.ReadIniInt("N", QStringLiteral("k") + c.value, 99), c.expected) << c.value;
    }
}

TEST(IniReadTest, AbsentKeysSectionsAndFilesGiveTheDefault)
{
    TempDir dir;
    LedConfig config(dir.Write("a.ini", "[A]\nEmpty=\nKey=1\n"));
    EXPECT_EQ(config.ReadIniInt("A", "Missing", 77), 77);
    // An empty value gives the integer default, but as a string it reads as "".
    EXPECT_EQ(config.ReadIniInt("A", "Empty", 77), 77);
    EXPECT_EQ(config.ReadIniString("A", "Empty", "dflt"), "");
    EXPECT_EQ(config.ReadIniString("B", "Key", "dflt"), "dflt");

    // Another program's edit is seen at the next read.
    dir.Write("a.ini", "[A]\nKey=22\n");
    EXPECT_EQ(config.ReadIniInt("A", "Key", 0), 22);

    LedConfig missing(dir.Path("none.ini"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.ReadIniInt("ZoomIn", "ZoomIn", 1), 1);
    EXPECT_EQ(missing.ReadIniString("Controller", "CardType", "Error"), "Error");
}

TEST(IniReadTest, StringsAreCutAtTheCallersCapacity)
{
    TempDir dir;
    LedConfig config(dir.Write("a.ini", QStringLiteral("[A]\nK=abcdef\nW=ab😀c\n").toUtf8()));
    // The capacity counts UTF-16 units including a terminator: 4 leaves room for three, "abc".
    // Capacities of 1 and 0 give "", and the default is cut in the same way.
    EXPECT_EQ(config.ReadIniString("A", "K", "", 4), "abc");
    EXPECT_EQ(config.ReadIniString("A", "K", "", 7), "abcdef");
    EXPECT_EQ(config.ReadIniString("A", "K", "", 1), "");
    EXPECT_EQ(config.ReadIniString("A", "K", "", 0), "");
    EXPECT_EQ(config.ReadIniString("A", "Nope", "default", 4), "def");
    // A character outside the basic plane is never split in half.
    EXPECT_EQ(config.ReadIniString("A", "W", "", 4), "ab");
    EXPECT_EQ(config.ReadIniString("A", "W", "", 5), QStringLiteral("ab😀"));
}

TEST(IniWriteTest, CreatesSectionsAndKeysAndRemovesNullValues)
{
    TempDir dir;
    const QString path = dir.Path("LedConfig.ini");
    LedConfig config(path);
    // Deleting from a missing file succeeds without creating it.
    EXPECT_TRUE(config.WriteIniString("Language", "LCID", std::nullopt));
    EXPECT_FALSE(QFile::exists(path)) << "removing from a missing file creates nothing";

    ASSERT_TRUE(config.WriteIniString("Language", "LCID", QStringLiteral("2057")));
    ASSERT_TRUE(config.WriteIniString("Skin", "Num", QStringLiteral("3")));
    // "language" finds the existing "[Language]" section, so Extra is added there and no second
    // section appears. New files use CRLF.
    ASSERT_TRUE(config.WriteIniString("language", "Extra", QStringLiteral("x")));
    EXPECT_EQ(TempDir::Read(path), "[Language]\r\nLCID=2057\r\nExtra=x\r\n[Skin]\r\nNum=3\r\n");

    ASSERT_TRUE(config.WriteIniString("LANGUAGE", "lcid", std::nullopt));
    EXPECT_EQ(config.ReadIniInt("Language", "LCID", -1), -1);
    EXPECT_EQ(TempDir::Read(path), "[Language]\r\nExtra=x\r\n[Skin]\r\nNum=3\r\n");
}

TEST(IniWriteTest, NewKeysGoAfterTheSectionsLastEntryAndKeepLineEndings)
{
    TempDir dir;
    // LF endings and no final newline.
    const QString path = dir.Write("a.ini", "[A]\nx=1\n; note\n\n[B]\ny=2");
    LedConfig config(path);
    ASSERT_TRUE(config.WriteIniString("A", "z", QStringLiteral("3")));
    ASSERT_TRUE(config.WriteIniString("B", "w", QStringLiteral("4")));
    // z goes after the comment line, the last line of A that is not blank, so the blank separator
    // stays before [B]. The unterminated "y=2" first gets its newline.
    EXPECT_EQ(TempDir::Read(path), "[A]\nx=1\n; note\nz=3\n\n[B]\ny=2\nw=4\n");
}

TEST(IniWriteTest, RefusesTextThatWouldBreakTheFileAndLeavesItUnchanged)
{
    TempDir dir;
    const QByteArray original = TextCodec::ToAnsi(QStringLiteral("[A]\r\n名称=一\r\n"));
    const QString path = dir.Write("a.ini", original);
    LedConfig config(path);
    // Each refusal says why in a message of the language file.
    Message error;
    // A line break would let the value start a new section.
    EXPECT_FALSE(config.WriteIniString("A", "k", QStringLiteral("1\r\n[Evil]"), &error));
    EXPECT_EQ(error.key, keys::kIniValueWithLineBreak);
    EXPECT_FALSE(config.WriteIniString("A", "k=v", QStringLiteral("1"), &error));
    EXPECT_EQ(error.key, keys::kIniNameUnusable);
    EXPECT_FALSE(config.WriteIniString("A]", "k", QStringLiteral("1"), &error));
    EXPECT_EQ(error.args, QStringList { "A]" });
    // The 8-bit file cannot hold this character: the write fails rather
    // than storing a damaged value.
    EXPECT_FALSE(config.WriteIniString("A", "k", QStringLiteral("ﬀ🙂"), &error));
    EXPECT_EQ(error.key, keys::kIniCodePageTooSmall);
    EXPECT_EQ(TempDir::Read(path), original);
    // The folder holds only the original file.
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files).size(), 1) << "no temporary file stays behind";
}

TEST(IniReadTest, TheShippedFileFillsInWhatTheUsersFileLacks)
{
    TempDir user, shared;
    const QByteArray shipped = "[Controller]\nCardType=A\n[Language]\nLCID=2052\n";
    shared.Write("LedConfig.ini", shipped);
    // The user's folder is the second path, where writes land; the shared folder holds the shipped
    // file and is only read.
    const AppPaths paths(user.Path("home"), user.Path(""), shared.Path(""));
    LedConfig config(paths);
    EXPECT_TRUE(config.Exists());
    EXPECT_EQ(config.ReadIniString("Controller", "CardType", "Error"), "A");
    ASSERT_TRUE(config.WriteIniString("Language", "LCID", QStringLiteral("2057")));
    EXPECT_EQ(config.ReadIniInt("Language", "LCID", 0), 2057);
    // Only the changed key is written to the user's file, and the shipped file stays untouched.
    EXPECT_EQ(TempDir::Read(user.Path("LedConfig.ini")), "[Language]\r\nLCID=2057\r\n");
    EXPECT_EQ(TempDir::Read(shared.Path("LedConfig.ini")), shipped);
    ASSERT_TRUE(config.WriteIniString("Language", "LCID", std::nullopt));
    // Removing the user's value lets the shipped 2052 show through again.
    EXPECT_EQ(config.ReadIniInt("Language", "LCID", 0), 2052);
}

TEST(IniWriteTest, WiFiPasswordsRoundTripUnderBase64Keys)
{
    TempDir dir;
    LedConfig config(dir.Write("a.ini", "[WiFi]\nPrefix=KVT\n"));
    const auto encode = [](const QString& text) {
        // Keys are Base64 of the name's UTF-16 bytes.
        return StyleText::EncodeBase64(
            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    };
    const QString ssid = encode(QStringLiteral("KVT_门口屏")); // ends in fill symbols
    // The key must end in '[' for the test to matter: a bracket in a key name must not be taken as
    // section syntax.
    ASSERT_TRUE(ssid.endsWith('['));
    ASSERT_TRUE(config.WriteIniString("WiFi", ssid, encode(QStringLiteral("88886666"))));
    EXPECT_EQ(config.ReadIniString("WiFi", ssid, "NotExist"), encode(QStringLiteral("88886666")));
    EXPECT_EQ(config.ReadIniString("WiFi", encode(QStringLiteral("KVT_other")), "NotExist"), "NotExist");
}

} // namespace
} // namespace kavet
