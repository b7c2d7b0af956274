/*
 * Runs the command-line tool in-process through RunCli and checks its exit codes, its output and
 * error streams, and the files it leaves behind. The tests cover printing and compiling the demo
 * project, resaving it unchanged, help and version text, refusals to overwrite inputs or read
 * non-regular or oversized files, JSON output, and messages in the language set in the program
 * folder's settings. Most tests build a program folder with MakeHome; those that pass the shipped
 * data folder as --home get its configured Chinese. Screen data files are compared only up to
 * ProgramEnd, since bytes after that point may differ between runs.
 */
#include "CliTestSupport.h"
#include "cli/CliFiles.h"
#include "cli/CliTexts.h"
#include "cli/Command.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/StyleText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace kavet::clitest;

namespace {

// Reads a big-endian 32-bit value from bytes 34 to 37 and adds one, giving the length of the
// data's program part; for example bytes 00 00 01 FF give 0x1FF + 1 = 512.
uint32_t ProgramEnd(const QByteArray& f)
{
    return ((uint8_t(f[34]) << 24) | (uint8_t(f[35]) << 16) | (uint8_t(f[36]) << 8) | uint8_t(f[37])) + 1;
}

QJsonObject ParseJson(const std::string& text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // Failures are reported with EXPECT, so a bad text yields an empty object and the lookups that
    // follow fail too.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

} // namespace

TEST(CommandLine, TreePrintsAndCompilesTheDemoProject)
{
    // The shipped data folder as home gives its configured Chinese, so kinds, colours and effects
    // are printed as names with their codes.
    Result r = RunCli({ "--home", KAVET_DATA_DIR, "tree", kDemo });
    EXPECT_EQ(r.code, 0) << r.err;
    // Names in the configured language (Chinese) instead of codes.
    EXPECT_TRUE(Contains(r.out, "显示屏 \"演示屏\" 128x32，双色，")) << r.out;
    EXPECT_TRUE(Contains(r.out, "区域 \"时间1\" 时间 (7) 0,0 128x16")) << r.out;
    EXPECT_TRUE(Contains(r.out, "信息 计时 (9)，20 个样式字段")) << r.out;
    EXPECT_TRUE(Contains(r.out, "，特技 向左连移 (19)")) << r.out;
    QTemporaryDir dir;
    r = RunCli({ "--home", KAVET_DATA_DIR, "compile", kDemo, "-o", dir.filePath("st.bin") });
    EXPECT_EQ(r.code, 0) << r.err;
    // compile prints the counts of what it built.
    EXPECT_TRUE(Contains(r.out, "5 个节目，10 个区域，12 个信息")) << r.out;
    r = RunCli({ "--home", KAVET_DATA_DIR, "screens", kDemo });
    EXPECT_EQ(r.code, 0) << r.err;
    // screens prints one screen name per line and nothing else.
    EXPECT_EQ(r.out, "演示屏\n");
}

TEST(CommandLine, ResaveIsByteIdenticalToAFileAndToStandardOutput)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.kvled");
    // A path as second argument writes there, while "-" writes to standard output; both must equal
    // the input byte for byte.
    Result r = RunCli({ "--home", KAVET_DATA_DIR, "resave", kDemo, out });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadAll(out), ReadAll(kDemo));
    r = RunCli({ "--home", KAVET_DATA_DIR, "resave", kDemo, "-" });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(QByteArray::fromStdString(r.out), ReadAll(kDemo));
}

TEST(CommandLine, FailuresGiveOneLineAndANonZeroCode)
{
    QTemporaryDir dir;
    WriteAll(
        dir.filePath("bad.kvled"), "<Main><LEDDisplay><Program><Type>1</Type></Program></LEDDisplay></Main>");
    const QStringList cases[] = {
        { "tree", dir.filePath("missing.kvled") },
        { "tree", dir.filePath("bad.kvled") },
        { "tree" },
        { "resave", kDemo, dir.filePath("no/such/folder/x.kvled") },
        { "frobnicate" },
        { "--home", dir.filePath("nowhere"), "tree", kDemo },
        { "--bogus" },
    };
    for (const QStringList& args : cases) {
        // Every case gets the data folder as home; the case with its own --home adds a second,
        // pointing at a folder that does not exist.
        const Result r = RunCli(QStringList { "--home", KAVET_DATA_DIR } + args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        // rfind starting at 0 checks that the error begins with the program's prefix.
        EXPECT_EQ(r.err.rfind("kavetled-cli: ", 0), 0u) << r.err;
        // Exactly one newline means the failure fits on a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    // A build failure the compiler has already shown is not printed again.
    QByteArray project = ReadAll(kDemo);
    // Adding 7 skips the "<Style>" tag itself, so start points at the first subtitle's style text
    // and end at its closing tag.
    const qsizetype start = project.indexOf("<Style>i1") + 7;
    const qsizetype end = project.indexOf("</Style>", start);
    // The decoded style must have 14 fields for the indexes 7 and 8 used below.
    QStringList subtitle = kavet::StyleText::Decode(QString::fromLatin1(project.mid(start, end - start)));
    ASSERT_EQ(subtitle.size(), 14);
    subtitle[7] = QString(10000, u'W'); // far wider than the 65536 pixels an item may be
    subtitle[8] = QStringLiteral("19");
    project.replace(start, end - start, kavet::StyleText::Encode(subtitle).toLatin1());
    WriteAll(dir.filePath("long.kvled"), project);
    const Result r = RunCli(
        { "--home", KAVET_DATA_DIR, "compile", dir.filePath("long.kvled"), "-o", dir.filePath("st.bin") });
    EXPECT_NE(r.code, 0);
    const std::string failure = "\"节目1\"下\"字幕1\"分区信息内容过长，请修改后重新发送";
    size_t count = 0;
    // Counts every occurrence of the sentence, so a second print of it makes the count 2.
    for (size_t at = r.err.find(failure); at != std::string::npos; at = r.err.find(failure, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u) << r.err;
    // A fixed text has no key: nothing is looked up and appended to it.
    EXPECT_EQ(r.err.find(failure + "提示"), std::string::npos) << r.err;
}

TEST(CommandLine, HelpShowsDefaultsAndVersionPrintsTheVersion)
{
    // Help is asked for before any command, after a command and with the short -h; each gives code
    // 0 and the usage line.
    for (const QStringList& args : { QStringList { "--help" }, { "tree", "--help" }, { "resave", "-h" } }) {
        const Result r = RunCli(QStringList { "--home", KAVET_DATA_DIR } + args);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(Contains(r.out, "kavetled-cli [--home DIR]")) << r.out;
    }
    QTemporaryDir home;
    MakeHome(home.path(), 2057);
    Result r = RunCli({ "--home", home.path(), "--help" });
    // With a program folder, help names the folder actually in use as an absolute path.
    EXPECT_TRUE(Contains(r.out, "now: " + QDir(home.path()).absolutePath())) << r.out;
    EXPECT_TRUE(Contains(r.out, "screens")) << r.out;
    r = RunCli({ "--home", home.path(), "compile", "--help" });
    EXPECT_TRUE(Contains(r.out, "(default: st.bin)")) << r.out;
    EXPECT_TRUE(Contains(r.out, "(default: the first screen)")) << r.out;
    r = RunCli({ "--home", home.path(), "sample", "--help" });
    EXPECT_TRUE(Contains(r.out, "1 to 255 (default: 50)")) << r.out;
    // --version needs no --home and prints a single line of four dotted numbers.
    r = RunCli({ "--version" });
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(QString::fromStdString(r.out).contains(
        QRegularExpression("^kavetled-cli \\d+\\.\\d+\\.\\d+\\.\\d+\n$")))
        << r.out;
}

TEST(CommandLine, RefusesToOverwriteItsInputOrAnUnrelatedFileAndToReadWhatIsNoFile)
{
    QTemporaryDir home;
    MakeHome(home.path(), 2057);
    const QDir dir(home.path());
    const QString project = dir.filePath("p.kvled");
    ASSERT_TRUE(QFile::copy(kDemo, project));
    const QByteArray original = ReadAll(project);
    const Result compiled
        = RunCli({ "--home", home.path(), "compile", project, "-o", dir.filePath("st.bin") });
    ASSERT_EQ(compiled.code, 0) << compiled.err;
    const QByteArray screenData = ReadAll(dir.filePath("st.bin"));
    // A symbolic link to the project must count as the input file too.
    ASSERT_TRUE(QFile::link(project, dir.filePath("link.kvled")));
    const QString userFile = dir.filePath("mine.kvled");
    WriteAll(userFile, "the user's own file");
    // A named pipe stands for an input that is not a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    {
        QFile big(dir.filePath("big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // resize leaves a sparse file one byte over kMaxInputBytes, so the size check is reached
        // without writing the data.
        ASSERT_TRUE(big.resize(kavet::cli::kMaxInputBytes + 1)); // sparse
    }
    WriteAll(
        dir.filePath("empty.kvled"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Main>\r\n</Main>\r\n");
    const QString st = dir.filePath("st.bin");
    // Through sub/.. this name leads back to the project, so it must be treated as the input file.
    const QString other = dir.filePath("sub/../p.kvled");
    // sub must exist for sub/../p.kvled to resolve on the file system.
    QDir().mkpath(dir.filePath("sub"));

    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        { { "compile", project, "-o", project }, " is the input file " },
        { { "compile", project, "-o", other }, " is the input file " },
        { { "compile", project, "-o", dir.filePath("link.kvled") }, " is the input file " },
        { { "resave", project, project }, " is the input file " },
        { { "resave", dir.filePath("link.kvled"), project }, " is the input file " },
        { { "readback", st, "-o", st }, " is the input file " },
        { { "compile", project, "-o", "" }, "an empty file name is not allowed" },
        { { "resave", project, "" }, "an empty file name is not allowed" },
        { { "readback", st, "-o", "" }, "an empty file name is not allowed" },
        { { "tree", "" }, "an empty file name is not allowed" },
        { { "sample", "-o", userFile }, userFile + " already exists; add --force to overwrite it" },
        { { "sample", "-o", "" }, "an empty file name is not allowed" },
        { { "compile", project, "-o", "/dev/null" }, "/dev/null is not a regular file; use -o - for" },
        { { "inspect", dir.filePath("fifo") }, dir.filePath("fifo") + " is not a regular file" },
        { { "readback", dir.filePath("fifo"), "-o", dir.filePath("x.kvled") }, " is not a regular file" },
        { { "tree", dir.filePath("fifo") }, " is not a regular file" },
        { { "inspect", "/dev/zero" }, "/dev/zero is not a regular file" },
        { { "inspect", dir.filePath("big.bin") },
            "holds 67108865 bytes; files over 67108864 bytes are refused" },
        { { "tree", dir.filePath("big.bin") }, "files over 67108864 bytes are refused" },
        { { "compile", dir.filePath("empty.kvled"), "-o", dir.filePath("e.bin") },
            dir.filePath("empty.kvled") + " holds no screen" },
        { { "compile", project, "--json", "-o", "-" }, "--json and -o - both write to standard output" },
    };
    // Each refusal needs a non-zero code, the expected sentence on the error stream and nothing on
    // standard output.
    for (const auto& c : cases) {
        const Result r = RunCli(QStringList { "--home", home.path() } + c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(Contains(r.err, c.message)) << c.args.join(' ').toStdString() << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Afterwards the inputs and the user's own file are unchanged, and no refused command left
    // LEDProject.kvled or x.kvled in the folder.
    EXPECT_EQ(ReadAll(project), original);
    EXPECT_EQ(ReadAll(userFile), "the user's own file");
    EXPECT_EQ(ReadAll(st), screenData);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("LEDProject.kvled")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.kvled")));
    // With --force the sample replaces the file.
    EXPECT_EQ(RunCli({ "--home", home.path(), "sample", "--force", "-o", userFile }).code, 0);
    EXPECT_TRUE(ReadAll(userFile).startsWith("<?xml"));
}

TEST(CommandLine, JsonOutputParses)
{
    QTemporaryDir home;
    MakeHome(home.path(), 2057);
    Result r = RunCli({ "--home", home.path(), "tree", kDemo, "--json" });
    ASSERT_EQ(r.code, 0) << r.err;
    // The JSON form holds one object with a screens array, and each screen carries its programs,
    // areas and items, giving kinds and effects as English names.
    const QJsonArray screens = ParseJson(r.out)["screens"].toArray();
    ASSERT_EQ(screens.size(), 1);
    const QJsonObject screen = screens[0].toObject();
    EXPECT_EQ(screen["name"].toString(), "演示屏");
    EXPECT_EQ(screen["width"].toInt(), 128);
    EXPECT_EQ(screen["colourMode"].toString(), "two colours") << r.out;
    EXPECT_FALSE(screen["scanModeName"].toString().isEmpty());
    EXPECT_FALSE(screen["cardName"].toString().isEmpty());
    const QJsonArray programs = screen["programs"].toArray();
    ASSERT_EQ(programs.size(), 5);
    const QJsonObject area = programs[0].toObject()["areas"].toArray()[0].toObject();
    EXPECT_EQ(area["kindName"].toString(), "Subtitle");
    const QJsonArray items = area["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].toObject()["effectName"].toString(), "Scroll left");

    const QString st = home.filePath("st.bin");
    r = RunCli({ "--home", home.path(), "compile", kDemo, "-o", st, "--json" });
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject compiled = ParseJson(r.out);
    EXPECT_EQ(compiled["programs"].toInt(), 5);
    EXPECT_EQ(compiled["items"].toInt(), 12);
    // bytes in the compile report equals the size of the file written.
    EXPECT_EQ(compiled["bytes"].toInteger(), QFileInfo(st).size());

    r = RunCli({ "--home", home.path(), "inspect", st, "--json" });
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject inspected = ParseJson(r.out);
    EXPECT_TRUE(inspected["consistent"].toBool());
    EXPECT_EQ(inspected["header"].toObject()["width"].toInt(), 128);
    EXPECT_EQ(inspected["header"].toObject()["colourMode"].toString(), "two colours");
    EXPECT_FALSE(inspected["lines"].toArray().isEmpty());
}

TEST(CommandLine, CompileToStandardOutputGivesTheScreenData)
{
    QTemporaryDir home;
    MakeHome(home.path(), 2057);
    const QString st = home.filePath("st.bin");
    // A first compile to a file gives the data to compare against.
    ASSERT_EQ(RunCli({ "--home", home.path(), "compile", kDemo, "-o", st }).code, 0);
    const Result r = RunCli({ "--home", home.path(), "compile", kDemo, "-o", "-" });
    ASSERT_EQ(r.code, 0) << r.err;
    // The status line goes to the error stream so standard output carries only the screen data.
    EXPECT_TRUE(Contains(r.err, "into standard output")) << r.err;
    const QByteArray piped = QByteArray::fromStdString(r.out), file = ReadAll(st);
    ASSERT_EQ(piped.size(), file.size());
    // Everything but the compilation time in the trailer is the same.
    EXPECT_EQ(piped.left(ProgramEnd(file)), file.left(ProgramEnd(file)));
    // "-" means standard output and never a file named "-".
    EXPECT_FALSE(QFileInfo::exists(home.filePath("-")));
}

TEST(CommandLine, MessagesFollowTheConfiguredLanguage)
{
    const struct {
        int lcid;
        const char* unknown;
    } languages[] = {
        { 2052, "未知命令 'frobnicate'（见 --help）" },
        { 1028, "未知命令 'frobnicate'（見 --help）" },
        { 2057, "unknown command 'frobnicate' (see --help)" },
    };
    // Each language id gets its own program folder, and the whole error line, prefix and newline
    // included, must match.
    for (const auto& language : languages) {
        QTemporaryDir home;
        MakeHome(home.path(), language.lcid);
        const Result r = RunCli({ "--home", home.path(), "frobnicate" });
        EXPECT_EQ(r.err, std::string("kavetled-cli: ") + language.unknown + "\n");
    }
    QTemporaryDir home;
    MakeHome(home.path(), 2052);
    QDir().mkpath(home.filePath("empty"));
    // A folder given as input is refused in the configured language.
    Result r = RunCli({ "--home", home.path(), "tree", home.filePath("empty") });
    EXPECT_TRUE(Contains(r.err, " 不是普通文件")) << r.err;
}

// Failures the core reports reach the user in the configured language, the
// file names and numbers filled into the sentence, and so do the parts of
// the sentence that the core puts into words itself (what the XML parser or
// the decoder found, the system's reason) and the inspector's listing.
TEST(CommandLine, CoreFailuresFollowTheConfiguredLanguage)
{
    const struct {
        const char* name;
        QStringList args; // "HOME/" is replaced by the program folder
        const char* expected[3]; // English, Simplified and Traditional Chinese
    } cases[] = {
        { "a broken project file", { "tree", "HOME/broken.kvled" },
            "HOME/broken.kvled is not a well-formed project file (an element that is not ended).",
            "HOME/broken.kvled 不是格式正确的工程文件（有未结束的元素）。",
            "HOME/broken.kvled 不是格式正確的專案檔案（有未結束的元素）。" },
        { "a project in another encoding", { "tree", "HOME/gbk.kvled" },
            "HOME/gbk.kvled is not a well-formed project file (line 2: bytes that are not UTF-8).",
            "HOME/gbk.kvled 不是格式正确的工程文件（第 2 行：有不属于 UTF-8 编码的字节）。",
            "HOME/gbk.kvled 不是格式正確的專案檔案（第 2 行：有不屬於 UTF-8 編碼的位元組）。" },
        { "a missing input", { "tree", "HOME/nothing.kvled" },
            "cannot read HOME/nothing.kvled: no such file or folder",
            "无法读取 HOME/nothing.kvled：文件或文件夹不存在",
            "無法讀取 HOME/nothing.kvled：檔案或資料夾不存在" },
        { "screen data that is only zeros", { "inspect", "HOME/zeros.bin" }, "file: 60 bytes, length field 0",
            "文件：60 字节，长度字段 0", "檔案：60 位元組，長度欄位 0" },
        { "screen data too short", { "inspect", "HOME/junk.bin" },
            "4 bytes are too few for a screen data file.", "4 字节不足以构成屏幕数据文件。",
            "4 位元組不足以構成螢幕資料檔案。" },
        { "sample media that cannot be written",
            { "--home", "HOME/blocked", "sample", "-o", "HOME/sample.kvled" },
            "Cannot write HOME/blocked/Project/", "无法写入 HOME/blocked/Project/",
            "無法寫入 HOME/blocked/Project/" },
        { "sample media that cannot be written, the reason",
            { "--home", "HOME/blocked", "sample", "-o", "HOME/sample.kvled" },
            ": a part of the path is not a folder.", "：路径中有一部分不是文件夹。",
            "：路徑中有一部分不是資料夾。" },
        { "XML that is no project", { "tree", "HOME/other.kvled" },
            "HOME/other.kvled is not a project file: it has no Main element.",
            "HOME/other.kvled 不是工程文件：缺少 Main 元素。",
            "HOME/other.kvled 不是專案檔案：缺少 Main 元素。" },
        { "a project saved into a missing folder", { "resave", kDemo, "HOME/missing/out.kvled" },
            "Cannot write HOME/missing/out.kvled: no such file or folder.",
            "无法写入 HOME/missing/out.kvled：文件或文件夹不存在。",
            "無法寫入 HOME/missing/out.kvled：檔案或資料夾不存在。" },
        { "a file without an archive", { "readback", "HOME/junk.bin", "-o", "HOME/back.kvled" },
            "No project archive section was found in the data.", "数据中没有找到工程存档段。",
            "資料中沒有找到專案存檔段。" },
        { "an archive cut short", { "readback", "HOME/cut.bin", "-o", "HOME/back.kvled" },
            "The archive section is damaged at byte 2: a position or length runs past its end.",
            "存档段在第 2 字节处已损坏：位置或长度超出了存档段的末尾。",
            "存檔段在第 2 位元組處已損壞：位置或長度超出了存檔段的結尾。" },
    };
    // The order of the ids matches the order of the expected texts in each case.
    const int languages[] = { 2057, 2052, 1028 };
    for (int language = 0; language < 3; ++language) {
        QTemporaryDir home;
        MakeHome(home.path(), languages[language]);
        // The input files each case reads are written once per language, into that language's
        // folder.
        WriteAll(home.filePath("broken.kvled"), "<Main><LEDDisplay>");
        WriteAll(home.filePath("other.kvled"), "<Project><Name>x</Name></Project>");
        WriteAll(home.filePath("junk.bin"), "junk");
        // Four bytes the readback case finds too short for its archive section.
        WriteAll(home.filePath("cut.bin"), QByteArray("\x00\x01\x00\x00", 4));
        // The element holds bytes that are not valid UTF-8, on the file's second line.
        WriteAll(home.filePath("gbk.kvled"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Main>\xD6\xD0</Main>");
        WriteAll(home.filePath("zeros.bin"), QByteArray(60, '\0'));
        // A program folder whose media folder is a file: no media can be written.
        MakeHome(home.filePath("blocked"), languages[language]);
        // The copied media folder is replaced by a plain file, so writing the sample's media fails
        // for that folder.
        QDir(home.filePath("blocked/Project")).removeRecursively();
        WriteAll(home.filePath("blocked/Project"), "not a folder");
        for (const auto& c : cases) {
            QStringList args;
            // Cases that give their own --home use it instead of the language's folder.
            if (c.args.front() != "--home") {
                args << "--home" << home.path();
            }
            for (const QString& arg : c.args) {
                args << QString(arg).replace("HOME/", home.path() + "/");
            }
            const Result r = RunCli(args);
            const QString expected
                = QString::fromUtf8(c.expected[language]).replace("HOME/", home.path() + "/");
            EXPECT_NE(r.code, 0) << c.name;
            // The inspect listing goes to standard output, so both streams are searched.
            EXPECT_TRUE(Contains(r.err + r.out, expected))
                << languages[language] << " " << c.name << ": " << r.err << r.out;
        }
    }
}

// A screen the compiler refuses is reported once, in the configured
// language, with no English detail beside it.
TEST(CommandLine, ACompileRefusalIsPrintedOnceInTheConfiguredLanguage)
{
    const struct {
        int lcid;
        const char* expected;
    } cases[] = {
        { 2057, "\"屏😀\" (😀): contains characters the code page of the screen data cannot hold." },
        { 2052, "\"屏😀\" (😀)：包含屏幕数据的字符集无法表示的字符" },
        { 1028, "\"屏😀\" (😀)：包含螢幕資料的字元集無法表示的字元" },
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        MakeHome(home.path(), c.lcid);
        QByteArray project = ReadAll(kDemo);
        ASSERT_TRUE(project.contains("<Name>演示屏</Name>"));
        // The new screen name holds a character the screen data's code page cannot hold, so
        // compiling fails.
        project.replace("<Name>演示屏</Name>", "<Name>屏😀</Name>");
        WriteAll(home.filePath("emoji.kvled"), project);
        const Result r = RunCli({ "--home", home.path(), "compile", home.filePath("emoji.kvled"), "-o",
            home.filePath("st.bin") });
        EXPECT_NE(r.code, 0) << c.lcid;
        const QString err = QString::fromStdString(r.err);
        // The refusal must appear exactly once, in the configured language.
        EXPECT_EQ(err.count(QString::fromUtf8(c.expected)), 1) << c.lcid << ": " << r.err;
        EXPECT_FALSE(err.contains("holds characters")) << c.lcid << ": " << r.err;
        // A refused compile leaves no screen data file behind.
        EXPECT_FALSE(QFile::exists(home.filePath("st.bin")));
    }
}

TEST(CommandLine, AMissingOrBrokenLanguageFileIsReportedAndEnglishServes)
{
    QTemporaryDir missing;
    // Without language files the tool warns and falls back to its built-in English.
    MakeHome(missing.path(), 2052, false);
    Result r = RunCli({ "--home", missing.path(), "frobnicate" });
    EXPECT_TRUE(Contains(r.err, "warning: no language file Chinese.xml; messages are in English")) << r.err;
    EXPECT_TRUE(Contains(r.err, "kavetled-cli: unknown command 'frobnicate'")) << r.err;

    QTemporaryDir broken;
    MakeHome(broken.path(), 2052);
    // A language file cut off in the middle is not well-formed, and English is used as well.
    WriteAll(broken.filePath("Language/Chinese.xml"), "<Language><CommandLine><Usage>");
    r = RunCli({ "--home", broken.path(), "frobnicate" });
    EXPECT_TRUE(Contains(r.err, "is not well-formed; messages are in English")) << r.err;
    EXPECT_TRUE(Contains(r.err, "kavetled-cli: unknown command 'frobnicate'")) << r.err;
}

TEST(CommandLine, TheShippedFilesHoldTheBuiltInEnglishTexts)
{
    kavet::LanguageDocument english;
    ASSERT_TRUE(english.Load(kData + "/Language/English.xml"));
    QStringList builtInKeys;
    // Every built-in text must be found under the same key in the shipped English file's
    // CommandLine section.
    for (const auto& [key, text] : kavet::cli::CliTexts::BuiltIn()) {
        builtInKeys << QString::fromLatin1(key);
        EXPECT_EQ(english.SectionText({ "CommandLine" }, key).value_or(QString()), QString::fromUtf8(text))
            << key;
    }
    // The built-in keys must equal CommandLineKeys, in the same order.
    EXPECT_EQ(builtInKeys, kavet::CommandLineKeys());
}

TEST(CommandLine, SampleCompileInspectReadbackAndCompileAgain)
{
    // A program folder with the shipped settings, texts and background elements.
    QTemporaryDir home;
    const QDir data(kData);
    // Only the settings, the Chinese texts and the bitmap and GIF files are copied, so the sample
    // has to write its own media into the folder.
    QDirIterator shipped(data.path(), { "LedConfig.ini", "Chinese.xml", "*.bmp", "*.gif" }, QDir::Files,
        QDirIterator::Subdirectories);
    while (shipped.hasNext()) {
        const QString target = home.filePath(data.relativeFilePath(shipped.next()));
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(shipped.filePath(), target)) << target.toStdString();
    }
    const QString demo = home.filePath("demo.kvled");
    Result r = RunCli({ "--home", home.path(), "sample", "-o", demo });
    ASSERT_EQ(r.code, 0) << r.err;

    const QString st = home.filePath("st.bin");
    r = RunCli({ "--home", home.path(), "compile", demo, "-o", st });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "5 个节目，10 个区域，12 个信息")) << r.out;
    r = RunCli({ "--home", home.path(), "inspect", st });
    EXPECT_EQ(r.code, 0) << r.err;
    // The inspect report states that both the length and the checksum match.
    EXPECT_TRUE(Contains(r.out, "长度一致，校验和一致")) << r.out;
    r = RunCli({ "--home", home.path(), "readback", st, "-o", home.filePath("back.kvled") });
    ASSERT_EQ(r.code, 0) << r.err;
    const QString again = home.filePath("again.bin");
    r = RunCli({ "--home", home.path(), "compile", home.filePath("back.kvled"), "-o", again });
    ASSERT_EQ(r.code, 0) << r.err;

    // The program part (everything before the archive section) is the same;
    // only the file length (positions 0 to 2 and 19 to 21) may differ.
    const QByteArray first = ReadAll(st), second = ReadAll(again);
    // mid(3, 16) covers bytes 3 to 18 and mid(22, ...) bytes 22 up to ProgramEnd, leaving out just
    // the two length fields.
    ASSERT_EQ(ProgramEnd(first), ProgramEnd(second));
    EXPECT_EQ(first.mid(3, 16), second.mid(3, 16));
    EXPECT_EQ(first.mid(22, ProgramEnd(first) - 22), second.mid(22, ProgramEnd(second) - 22));

    QByteArray bytes = first;
    // Flipping one bit of byte 50 must make inspect report a failure.
    bytes[50] = static_cast<char>(bytes[50] ^ 0x40);
    WriteAll(home.filePath("damaged.bin"), bytes);
    EXPECT_NE(RunCli({ "--home", home.path(), "inspect", home.filePath("damaged.bin") }).code, 0);
}
