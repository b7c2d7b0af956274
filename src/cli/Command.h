#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <vector>

namespace kavet::cli {

// One subcommand of kavetled-cli: it reads its arguments, makes one core
// call and reports. Output goes to the given streams so tests can read it.
class Command {
public:
    virtual ~Command() = default;
    virtual QString Name() const = 0;
    virtual QString Summary() const = 0;
    virtual QString Usage() const = 0;
    // Exit code: 0 on success.
    virtual int Run(const QStringList& args, std::ostream& out, std::ostream& err) = 0;
};

// All subcommands in the order --help lists them.
std::vector<std::unique_ptr<Command>> AllCommands();

// Parses the global options and runs the subcommand; returns the exit code.
int RunCommandLine(const QStringList& args, std::ostream& out, std::ostream& err);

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

// Prints "kavetled-cli: <reason>" and returns the failure code.
int Fail(std::ostream& err, const QString& reason);

} // namespace kavet::cli
