/*
 * Turns a screen data file back into a project. With --from it hands over to the controller
 * readback. Otherwise it reads the file, finds the archive section, rebuilds the tree in a fresh
 * session, saves it to the -o target and reports the first screen's name.
 */
#include "cli/ReadbackCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/UpgradeCommand.h"
#include "compiler/ArchiveReader.h"
#include "model/AppPaths.h"

namespace kavet::cli {

namespace {

const QString kOutput = QStringLiteral("-o");

} // namespace

std::vector<OptionHelp> ReadbackCommand::Options(const CliTexts& texts) const
{
    std::vector<OptionHelp> options { { QStringLiteral("-o FILE|-"), texts.Text("OptionOutputProject") } };
    for (OptionHelp& option : ControllerReadbackOptions(texts)) {
        options.push_back(std::move(option));
    }
    return options;
}

int ReadbackCommand::Run(const QStringList& arguments, CliContext& context)
{
    // --from anywhere in the arguments sends the whole list to the controller path, which does its
    // own option checks.
    if (arguments.contains(QStringLiteral("--from"))) {
        return RunControllerReadback(arguments, context);
    }
    QStringList args = arguments;
    QString output;
    // -o is required, and once it is taken exactly one argument, the input file, must remain.
    if (!args.contains(kOutput) || !TakeOption(args, kOutput, output) || args.size() != 1) {
        return context.UsageError(*this);
    }
    const CliTexts& texts = context.texts;
    const QString& input = args.front();
    if (auto refused = CheckOutput(output, { input }, true, texts)) {
        return context.Fail(*refused);
    }
    QByteArray bytes;
    if (auto failure = ReadInput(input, bytes, texts)) {
        return context.Fail(*failure);
    }
    // FindSection may overwrite the zoom through the pointer; if it does not, 1 is kept.
    int zoom = 1;
    Message failure;
    const auto section = ArchiveReader::FindSection(bytes, &zoom, &failure);
    if (!section) {
        return context.Fail(QStringLiteral("%1: %2").arg(input, texts.Text(failure)));
    }
    CliSession session(context);
    ArchiveReader reader;
    const QString media = context.files.paths.ProjectFolder() + QStringLiteral("/readback");
    // A read result of zero and a project without any screen both fail, since the report below
    // needs the first screen.
    if (reader.Read(*section, session.tree, media, zoom) == 0 || session.tree.ScreenNodes().empty()) {
        return context.Fail(QStringLiteral("%1: %2").arg(input, texts.Text(reader.Error())));
    }
    if (auto failure = SaveProject(session.tree, output, context.out, texts)) {
        return context.Fail(*failure);
    }
    ReportStream(context, output) << texts.Text("ReadBackInto")
                                         .arg(session.tree.Text(session.tree.ScreenNodes().front()),
                                             OutputName(output, texts))
                                  << "\n";
    return 0;
}

} // namespace kavet::cli
