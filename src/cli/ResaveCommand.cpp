#include "cli/ResaveCommand.h"

#include "cli/CliSession.h"
#include "model/ProjectFile.h"

namespace kavet::cli {

int ResaveCommand::Run(const QStringList& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2) {
        return Fail(err, QStringLiteral("usage: kavetled-cli %1").arg(Usage()));
    }
    CliSession session(err);
    ProjectLoader loader(session.tree);
    if (!loader.Load(args[0])) {
        return Fail(err, loader.LastError());
    }
    ProjectSaver saver(session.tree);
    if (!saver.Save(args[1], false)) {
        return Fail(err, saver.LastError());
    }
    out << "saved " << args[1] << " (" << session.tree.ScreenNodes().size() << " screen(s))\n";
    return 0;
}

} // namespace kavet::cli
