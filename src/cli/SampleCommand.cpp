#include "cli/SampleCommand.h"

#include "cli/CliSession.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "sample/SampleProject.h"

namespace kavet::cli {

int SampleCommand::Run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    QStringList args = arguments;
    QString output, programs;
    const bool reference = args.removeAll(QStringLiteral("--reference")) > 0;
    if (!TakeOption(args, QStringLiteral("-o"), output)
        || !TakeOption(args, QStringLiteral("--programs"), programs) || output.isEmpty() || !args.isEmpty()) {
        return Fail(err, QStringLiteral("usage: kavetled-cli %1").arg(Usage()));
    }
    sample::ReferenceShape shape;
    if (!programs.isEmpty()) {
        bool ok = false;
        shape.programs = programs.toInt(&ok);
        if (!ok || shape.programs < 1 || shape.programs > ProjectTree::kMaxPrograms) {
            return Fail(err, QStringLiteral("--programs takes 1 to %1").arg(ProjectTree::kMaxPrograms));
        }
    }
    CliSession session(err);
    sample::SampleProjectBuilder builder(
        session.tree, reference ? QStringLiteral("reference-") : QStringLiteral("demo-"));
    const NodeId screen = reference ? builder.AddReferenceScreen(shape) : builder.AddDemoScreen();
    if (screen == 0) {
        return Fail(err, builder.Error());
    }
    ProjectSaver saver(session.tree);
    if (!saver.Save(output, false)) {
        return Fail(err, saver.LastError());
    }
    out << "wrote \"" << session.tree.Text(screen) << "\" to " << output << ", media in "
        << AppPaths::Current().ProjectFolder() << "\n";
    return 0;
}

} // namespace kavet::cli
