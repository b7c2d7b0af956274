/*
 * Loads a project in a fresh session and prints each screen's name, one per line, in the tree's
 * screen order; load failures go through the context.
 */
#include "cli/ScreensCommand.h"

#include "cli/CliSession.h"

namespace kavet::cli {

int ScreensCommand::Run(const QStringList& args, CliContext& context)
{
    if (args.size() != 1) {
        return context.UsageError(*this);
    }
    CliSession session(context);
    if (auto failure = session.Load(args.front(), context.texts)) {
        return context.Fail(*failure);
    }
    for (NodeId screen : session.tree.ScreenNodes()) {
        context.out << session.tree.Text(screen) << "\n";
    }
    return 0;
}

} // namespace kavet::cli
