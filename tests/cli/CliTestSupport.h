#pragma once

#include "cli/Command.h"
#include "model/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace kavet::clitest {

// What one run of the command line gave.
struct Result {
    int code;
    std::string out, err;
};

// Runs the command line in this process with captured output; its program
// directory is the working folder unless the arguments give --home.
inline Result RunCli(const QStringList& args)
{
    std::ostringstream out, err;
    const int code = kavet::cli::RunCommandLine(kavet::AppPaths(), args, out, err);
    return { code, out.str(), err.str() };
}

// Starts `program` (the built command-line tool) in `process`, set up by
// the caller, and waits for it at most `waitMs`; a run that does not end is
// killed and counts as a failure (code -1).
inline Result RunCliProcess(QProcess& process, const QString& program, const QStringList& args, int waitMs)
{
    process.start(program, args);
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << "kavetled-cli did not end: " << args.join(' ').toStdString();
        return { -1, {}, {} };
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString() };
}

inline const QString kDemo = QStringLiteral(KAVET_DATA_DIR "/demo/LEDProject.kvled");
inline const QString kData = QStringLiteral(KAVET_DATA_DIR);

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline bool Contains(const std::string& text, const QString& part)
{
    return text.find(part.toStdString()) != std::string::npos;
}

// A program folder with the shipped settings set to language `lcid`, the
// demo project's media, and the shipped language files when `languages` is set.
inline void MakeHome(const QString& home, int lcid, bool languages = true)
{
    QDirIterator media(kData + "/Project", QDir::Files, QDirIterator::Subdirectories);
    while (media.hasNext()) {
        const QString target = home + "/Project/" + QDir(kData + "/Project").relativeFilePath(media.next());
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(media.filePath(), target)) << target.toStdString();
    }
    QByteArray ini = ReadAll(kData + "/LedConfig.ini");
    ini.replace("LCID=2052", "LCID=" + QByteArray::number(lcid));
    WriteAll(home + "/LedConfig.ini", ini);
    if (languages) {
        QDir().mkpath(home + "/Language");
        for (const char* file : { "Chinese.xml", "TChinese.xml", "English.xml" }) {
            ASSERT_TRUE(QFile::copy(kData + "/Language/" + file, home + "/Language/" + file));
        }
    }
}

} // namespace kavet::clitest
