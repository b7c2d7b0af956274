#include "cli/Command.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

using kavet::cli::RunCommandLine;

namespace {

const QString kDemo = QStringLiteral(KAVET_DATA_DIR "/demo/LEDProject.kvled");

struct Result {
    int code;
    std::string out, err;
};

Result Cli(const QStringList& args)
{
    std::ostringstream out, err;
    const int code = RunCommandLine(args, out, err);
    return { code, out.str(), err.str() };
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CommandLine, TreePrintsAndCompilesTheDemoProject)
{
    Result r = Cli({ "--home", KAVET_DATA_DIR, "tree", kDemo });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("screen \"演示屏\" 128x32"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("area \"时间1\" Date (7) 0,0 128x16"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("item Timing (9), 20 style fields"), std::string::npos) << r.out;
    QTemporaryDir dir;
    r = Cli({ "--home", KAVET_DATA_DIR, "compile", kDemo, "-o", dir.filePath("st.bin") });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("5 program(s), 10 area(s), 12 item(s)"), std::string::npos) << r.out;
}

TEST(CommandLine, ResaveIsByteIdentical)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.kvled");
    const Result r = Cli({ "--home", KAVET_DATA_DIR, "resave", kDemo, out });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadAll(out), ReadAll(kDemo));
}

TEST(CommandLine, FailuresGiveOneLineAndANonZeroCode)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.kvled"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<Main><LEDDisplay><Program><Type>1</Type></Program></LEDDisplay></Main>");
    bad.close();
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
        const Result r = Cli(args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.rfind("kavetled-cli: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(CommandLine, HelpForTheToolAndEachCommand)
{
    for (const QStringList& args : { QStringList { "--help" }, { "tree", "--help" }, { "resave", "-h" } }) {
        const Result r = Cli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("Usage: kavetled-cli"), std::string::npos);
    }
}

TEST(CommandLine, SampleCompileInspectReadbackAndCompileAgain)
{
    // A program folder with the shipped settings, texts and background elements.
    QTemporaryDir home;
    const QDir data(QStringLiteral(KAVET_DATA_DIR));
    QDirIterator shipped(data.path(), { "LedConfig.ini", "Chinese.xml", "*.bmp", "*.gif" }, QDir::Files,
        QDirIterator::Subdirectories);
    while (shipped.hasNext()) {
        const QString target = home.filePath(data.relativeFilePath(shipped.next()));
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(shipped.filePath(), target)) << target.toStdString();
    }
    const QString demo = home.filePath("demo.kvled");
    Result r = Cli({ "--home", home.path(), "sample", "-o", demo });
    ASSERT_EQ(r.code, 0) << r.err;

    const QString st = home.filePath("st.bin");
    r = Cli({ "--home", home.path(), "compile", demo, "-o", st });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("5 program(s), 10 area(s), 12 item(s)"), std::string::npos) << r.out;
    r = Cli({ "inspect", st });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("lengths consistent, checksums consistent"), std::string::npos) << r.out;
    r = Cli({ "--home", home.path(), "readback", st, "-o", home.filePath("back.kvled") });
    ASSERT_EQ(r.code, 0) << r.err;
    const QString again = home.filePath("again.bin");
    r = Cli({ "--home", home.path(), "compile", home.filePath("back.kvled"), "-o", again });
    ASSERT_EQ(r.code, 0) << r.err;

    // The program part (everything before the archive section) is the same;
    // only the file length (positions 0 to 2 and 19 to 21) may differ.
    const QByteArray first = ReadAll(st), second = ReadAll(again);
    const auto programEnd = [](const QByteArray& f) {
        return ((uint8_t(f[34]) << 24) | (uint8_t(f[35]) << 16) | (uint8_t(f[36]) << 8) | uint8_t(f[37])) + 1;
    };
    ASSERT_EQ(programEnd(first), programEnd(second));
    EXPECT_EQ(first.mid(3, 16), second.mid(3, 16));
    EXPECT_EQ(first.mid(22, programEnd(first) - 22), second.mid(22, programEnd(second) - 22));

    QFile damaged(home.filePath("damaged.bin"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    QByteArray bytes = first;
    bytes[50] = static_cast<char>(bytes[50] ^ 0x40);
    damaged.write(bytes);
    damaged.close();
    EXPECT_NE(Cli({ "inspect", home.filePath("damaged.bin") }).code, 0);
}
