#include "cli/Command.h"

#include <QFile>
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

TEST(CommandLine, TreePrintsTheDemoProject)
{
    const Result r = Cli({ "--home", KAVET_DATA_DIR, "tree", kDemo });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("screen \"显示屏1\" 128x32"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("area \"时间1\" Date (7) 88,0 40x16"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("item Timing (9), 20 style fields"), std::string::npos) << r.out;
}

TEST(CommandLine, ResaveIsByteIdentical)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.kvled");
    const Result r = Cli({ "resave", kDemo, out });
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
