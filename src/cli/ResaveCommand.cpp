/*
 * Round-trips a project: loads the input in a fresh session and saves the tree to the output,
 * which may be standard output.
 */
#include "cli/ResaveCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"

namespace kavet::cli {

int ResaveCommand::Run(const QStringList& args, CliContext& context)
{
    if (args.size() != 2) {
        return context.UsageError(*this);
    }
    const CliTexts& texts = context.texts;
    const QString &input = args[0], &output = args[1];
    if (auto refused = CheckOutput(output, { input }, true, texts)) {
        return context.Fail(*refused);
    }
    CliSession session(context);
    if (auto failure = session.Load(input, texts)) {
        return context.Fail(*failure);
    }
    // When the project itself goes to standard output, the summary with the screen count goes to
    // the error stream so the saved data stays unmixed.
    if (auto failure = SaveProject(session.tree, output, context.out, texts)) {
        return context.Fail(*failure);
    }
    (IsStandardOutput(output) ? context.err : context.out)
        << texts.Text("SavedProject")
               .arg(OutputName(output, texts), QString::number(session.tree.ScreenNodes().size()))
        << "\n";
    return 0;
}

} // namespace kavet::cli
