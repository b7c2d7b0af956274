#include "cli/Command.h"
#include "cli/CompileCommand.h"
#include "cli/ResaveCommand.h"
#include "cli/SampleCommand.h"
#include "cli/TreeCommand.h"
#include "compiler/SystemSetup.h"
#include "model/AppPaths.h"
#include "model/ItemFactory.h"

#include <QDir>
#include <QFileInfo>

namespace kavet::cli {

namespace {

void PrintHelp(std::ostream& out)
{
    out << "Usage: kavetled-cli [--home DIR] COMMAND [ARGS...]\n\n"
           "  --home DIR   the folder that plays the program's directory\n"
           "               (LedConfig.ini, language files, \"Project\" media)\n\n"
           "Commands:\n";
    for (const auto& command : AllCommands()) {
        out << "  " << command->Name().leftJustified(10) << command->Summary() << "\n";
    }
    out << "\nRun 'kavetled-cli COMMAND --help' for a command's arguments.\n";
}

} // namespace

std::vector<std::unique_ptr<Command>> AllCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<TreeCommand>());
    commands.push_back(std::make_unique<ResaveCommand>());
    commands.push_back(std::make_unique<CompileCommand>());
    commands.push_back(std::make_unique<InspectCommand>());
    commands.push_back(std::make_unique<ReadbackCommand>());
    commands.push_back(std::make_unique<SampleCommand>());
    return commands;
}

bool WantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

bool TakeOption(QStringList& args, const QString& name, QString& value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0) {
        return true;
    }
    if (at + 1 >= args.size()) {
        return false;
    }
    value = args[at + 1];
    args.remove(at, 2);
    return true;
}

int Fail(std::ostream& err, const QString& reason)
{
    err << "kavetled-cli: " << reason << "\n";
    return 1;
}

int RunCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    RegisterItemKinds(ItemFactory::Global());
    QStringList args = arguments;
    while (!args.isEmpty() && args.front().startsWith(u'-')) {
        const QString option = args.takeFirst();
        if (option == u"--help" || option == u"-h") {
            PrintHelp(out);
            return 0;
        }
        if (option != u"--home") {
            return Fail(err, QStringLiteral("unknown option %1 (see --help)").arg(option));
        }
        if (args.isEmpty()) {
            return Fail(err, QStringLiteral("--home needs a folder"));
        }
        const QString home = args.takeFirst();
        if (!QFileInfo(home).isDir()) {
            return Fail(err, QStringLiteral("--home %1: no such folder").arg(home));
        }
        AppPaths::SetCurrent(AppPaths(home));
    }
    if (args.isEmpty()) {
        PrintHelp(err);
        return 2;
    }
    const QString name = args.takeFirst();
    for (const auto& command : AllCommands()) {
        if (command->Name() == name) {
            if (WantsHelp(args)) {
                out << "Usage: kavetled-cli [--home DIR] " << command->Usage() << "\n"
                    << command->Summary() << "\n";
                return 0;
            }
            return command->Run(args, out, err);
        }
    }
    return Fail(err, QStringLiteral("unknown command '%1' (see --help)").arg(name));
}

} // namespace kavet::cli
