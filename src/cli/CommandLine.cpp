/*
 * Drives kavetled-cli. RunCommandLine strips the global options that come before the command and
 * builds the system files for the chosen directory. It then checks the language, so that texts
 * exist before any option failure, the version or the help is reported. The next argument picks a
 * subcommand from AllCommands by name. A --help or -h anywhere among that command's arguments
 * prints its usage and options instead of running it. TakeOption and TakeFlag remove what they
 * consume from the list, so a command can then check that only its positional arguments are left.
 */
#include "cli/CliTexts.h"
#include "cli/Command.h"
#include "cli/CompileCommand.h"
#include "cli/InspectCommand.h"
#include "cli/ReadbackCommand.h"
#include "cli/ResaveCommand.h"
#include "cli/SampleCommand.h"
#include "cli/ScreensCommand.h"
#include "cli/TransferCommands.h"
#include "cli/TreeCommand.h"
#include "cli/UpgradeCommand.h"
#include "cli/WanDevicesCommand.h"
#include "cli/WanServerCommand.h"
#include "model/AppPaths.h"
#include "model/ProjectSaver.h"
#include "system/SystemSetup.h"

#include <QFileInfo>

namespace kavet::cli {

namespace {

// Options are indented by two spaces and padded to 19 characters, then followed by one space, so
// every help text starts at column 22 (2 + 19 + 1).
constexpr int kHelpColumn = 22;

void PrintOptions(std::ostream& out, const std::vector<OptionHelp>& options)
{
    for (const auto& [option, help] : options) {
        // leftJustified pads but does not cut, so an option longer than 19 characters pushes its
        // help text to the right.
        out << "  " << option.leftJustified(kHelpColumn - 3) << " " << help << "\n";
    }
}

void PrintHelp(std::ostream& out, const CliTexts& texts, const AppPaths& paths)
{
    out << texts.Text("HelpUsage") << " kavetled-cli [--home DIR] COMMAND [ARGS...]\n\n"
        << texts.Text("HelpOptions") << "\n";
    PrintOptions(out,
        { { QStringLiteral("--home DIR"), texts.Text("HelpHome").arg(paths.Home()) },
            { QStringLiteral("--version"), texts.Text("HelpVersion") },
            { QStringLiteral("--help, -h"), texts.Text("HelpHelp") } });
    out << "\n" << texts.Text("HelpCommands") << "\n";
    for (const auto& command : AllCommands()) {
        // A name as long as the column still gets a space before its summary.
        out << "  " << command->Name().leftJustified(11) << " " << texts.Text(command->SummaryKey()) << "\n";
    }
    out << "\n" << texts.Text("HelpMore") << "\n";
}

void PrintCommandHelp(std::ostream& out, const Command& command, const CliTexts& texts)
{
    out << texts.Text("HelpUsage") << " kavetled-cli [--home DIR] " << command.Usage() << "\n"
        << texts.Text(command.SummaryKey()) << "\n";
    const std::vector<OptionHelp> options = command.Options(texts);
    if (!options.empty()) {
        out << "\n" << texts.Text("HelpOptions") << "\n";
        PrintOptions(out, options);
    }
}

// The global options before the command. A failure is kept as a text key
// and its argument and reported once the language is known.
struct GlobalOptions {
    bool help = false;
    bool version = false;
    QString home; // --home DIR: a portable program directory
    const char* failure = nullptr;
    QString failureArg;
};

// Consumes leading arguments that start with '-' until the first one that does not (the command
// name) or until the first failure. Whatever follows stays in `args`. A later --home replaces an
// earlier one, and a lone "-" fails as an unknown option. Example: "--home /x tree p.kvled" leaves
// "tree p.kvled" with home "/x".
GlobalOptions TakeGlobalOptions(QStringList& args)
{
    GlobalOptions options;
    while (!args.isEmpty() && args.front().startsWith(u'-') && !options.failure) {
        const QString option = args.takeFirst();
        if (option == u"--help" || option == u"-h") {
            options.help = true;
        } else if (option == u"--version") {
            options.version = true;
        } else if (option != u"--home") {
            options.failure = "UnknownOption";
            options.failureArg = option;
        } else if (args.isEmpty()) {
            options.failure = "HomeNeedsFolder";
        } else if (const QString home = args.takeFirst(); !QFileInfo(home).isDir()) {
            options.failure = "NoSuchFolder";
            options.failureArg = home;
        } else {
            options.home = home;
        }
    }
    return options;
}

} // namespace

int CliContext::Fail(const QString& reason) const
{
    err << "kavetled-cli: " << reason << "\n";
    return 1;
}

int CliContext::UsageError(const Command& command) const
{
    return Fail(texts.Text("Usage").arg(command.Usage()));
}

std::vector<std::unique_ptr<Command>> AllCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<TreeCommand>());
    commands.push_back(std::make_unique<ScreensCommand>());
    commands.push_back(std::make_unique<ResaveCommand>());
    commands.push_back(std::make_unique<CompileCommand>());
    commands.push_back(std::make_unique<InspectCommand>());
    commands.push_back(std::make_unique<ReadbackCommand>());
    commands.push_back(std::make_unique<SampleCommand>());
    commands.push_back(std::make_unique<SendCommand>());
    commands.push_back(std::make_unique<DeviceCommandCommand>());
    commands.push_back(std::make_unique<UpgradeCommand>());
    commands.push_back(std::make_unique<HistoryCommand>());
    commands.push_back(std::make_unique<WanServerCommand>());
    commands.push_back(std::make_unique<WanDevicesCommand>());
    return commands;
}

bool WantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

// An absent option counts as success, so a caller that needs the option must check for it
// separately. Only the first occurrence is taken. Example: "-o out.bin p" with "-o" gives value
// "out.bin" and leaves "p".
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

bool TakeFlag(QStringList& args, const QString& name)
{
    // removeAll drops every repetition of the flag, so "--json --json" is accepted as one flag.
    return args.removeAll(name) > 0;
}

int RunCommandLine(
    const AppPaths& paths, const QStringList& arguments, std::ostream& out, std::ostream& err, bool terminal)
{
    QStringList args = arguments;
    const GlobalOptions options = TakeGlobalOptions(args);
    // The files come from --home when it was given, otherwise from `paths`. They are built before
    // any option failure is reported, so that message uses the configured language.
    SystemFiles files(options.home.isEmpty() ? paths : AppPaths(options.home));
    CheckLanguage(files, err);
    const CliTexts texts(files.texts);
    CliContext context { out, err, files, texts, terminal };
    if (options.failure) {
        // HomeNeedsFolder has no argument, so its text is printed as it stands, without arg().
        const QString text = texts.Text(options.failure);
        return context.Fail(options.failureArg.isEmpty() ? text : text.arg(options.failureArg));
    }
    if (options.version) {
        out << "kavetled-cli " << ProgramVersionText() << "\n";
        return 0;
    }
    if (options.help) {
        PrintHelp(out, texts, files.paths);
        return 0;
    }
    // Without a command, help goes to the error stream with exit code 2, apart from an explicit
    // --help (0) and failures (1).
    if (args.isEmpty()) {
        PrintHelp(err, texts, files.paths);
        return 2;
    }
    const QString name = args.takeFirst();
    // AllCommands builds fresh instances on each call; the first command whose name matches
    // handles the arguments that remain.
    for (const auto& command : AllCommands()) {
        if (command->Name() == name) {
            if (WantsHelp(args)) {
                PrintCommandHelp(out, *command, texts);
                return 0;
            }
            return command->Run(args, context);
        }
    }
    return context.Fail(texts.Text("UnknownCommand").arg(name));
}

} // namespace kavet::cli
