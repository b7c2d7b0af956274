#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace kavet {
class AppPaths;
struct SystemFiles;
} // namespace kavet

namespace kavet::cli {

class CliTexts;
class Command;

// What a subcommand works with: its streams, the settings and language of
// the program's directory, and the command line's texts in that language.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
    SystemFiles& files;
    const CliTexts& texts;
    // The error stream is a terminal: progress is drawn as a bar in place.
    bool terminal = false;

    // Prints "kavetled-cli: <reason>" on the error stream; returns 1.
    int Fail(const QString& reason) const;
    // Fails with the command's usage line.
    int UsageError(const Command& command) const;
};

// One option of a command for its help: the option as typed and what it does.
using OptionHelp = std::pair<QString, QString>;

// One subcommand of kavetled-cli: it reads its arguments, makes one core
// call and reports. Output goes to the context's streams so tests can read it.
class Command {
public:
    virtual ~Command() = default;
    virtual QString Name() const = 0;
    // Key of the one-line summary in the command line's texts.
    virtual const char* SummaryKey() const = 0;
    virtual QString Usage() const = 0;
    virtual std::vector<OptionHelp> Options(const CliTexts&) const { return {}; }
    // Exit code: 0 on success.
    virtual int Run(const QStringList& args, CliContext& context) = 0;
};

// All subcommands in the order --help lists them.
std::vector<std::unique_ptr<Command>> AllCommands();

// Parses the global options and runs the subcommand; returns the exit code.
// `paths`: the program's directory unless --home names another.
// `terminal`: `err` is a terminal.
int RunCommandLine(const AppPaths& paths, const QStringList& args, std::ostream& out, std::ostream& err,
    bool terminal = false);

// Writes text as UTF-8.
inline std::ostream& operator<<(std::ostream& stream, const QString& text)
{
    return stream << text.toStdString();
}

// "--help" or "-h" among the arguments.
bool WantsHelp(const QStringList& args);

// Takes "NAME value" out of `args` into `value`; false when the value is
// missing (an absent option leaves `value` as it is).
bool TakeOption(QStringList& args, const QString& name, QString& value);

// Takes the flag `name` out of `args`; true when it was there.
bool TakeFlag(QStringList& args, const QString& name);

} // namespace kavet::cli
