/*
 * Builds a demo or reference sample screen into a fresh session and saves it. Flags are taken
 * first, --programs is range-checked and the output is checked. The builder's screen id then
 * decides success before the project and a summary are written.
 */
#include "cli/SampleCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "model/AppPaths.h"
#include "sample/SampleProject.h"

namespace kavet::cli {

std::vector<OptionHelp> SampleCommand::Options(const CliTexts& texts) const
{
    // The programs help text fills in the largest allowed count and the default shape's count.
    return { { QStringLiteral("--reference"), texts.Text("OptionReference") },
        { QStringLiteral("--programs N"),
            texts.Text("OptionPrograms")
                .arg(ProjectTree::kMaxPrograms)
                .arg(sample::ReferenceShape {}.programs) },
        { QStringLiteral("--force"), texts.Text("OptionForce") },
        { QStringLiteral("-o FILE|-"), texts.Text("OptionOutputProject") } };
}

int SampleCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    QString output, programs;
    const bool reference = TakeFlag(args, QStringLiteral("--reference"));
    const bool force = TakeFlag(args, QStringLiteral("--force"));
    // -o must be present while --programs may be absent; any argument left over is a usage error.
    if (!args.contains(QStringLiteral("-o")) || !TakeOption(args, QStringLiteral("-o"), output)
        || !TakeOption(args, QStringLiteral("--programs"), programs) || !args.isEmpty()) {
        return context.UsageError(*this);
    }
    const CliTexts& texts = context.texts;
    sample::ReferenceShape shape;
    if (!programs.isEmpty()) {
        bool ok = false;
        shape.programs = programs.toInt(&ok);
        // Accepts 1 to kMaxPrograms, and text such as 0 or abc fails with the range message. The
        // count is accepted without --reference, but only the reference screen uses the shape.
        if (!ok || shape.programs < 1 || shape.programs > ProjectTree::kMaxPrograms) {
            return context.Fail(texts.Text("ProgramsRange").arg(ProjectTree::kMaxPrograms));
        }
    }
    // There are no inputs to protect here; an existing output is refused unless --force is given.
    if (auto refused = CheckOutput(output, {}, force, texts)) {
        return context.Fail(*refused);
    }
    CliSession session(context);
    sample::SampleProjectBuilder builder(
        session.tree, reference ? QStringLiteral("reference-") : QStringLiteral("demo-"));
    const NodeId screen = reference ? builder.AddReferenceScreen(shape) : builder.AddDemoScreen();
    // A screen id of 0 means the builder failed and holds the reason.
    if (screen == 0) {
        return context.Fail(context.texts.Text(builder.Error()));
    }
    if (auto failure = SaveProject(session.tree, output, context.out, texts)) {
        return context.Fail(*failure);
    }
    (IsStandardOutput(output) ? context.err : context.out)
        << texts.Text("WroteSample")
               .arg(session.tree.Text(screen), OutputName(output, texts), context.files.paths.ProjectFolder())
        << "\n";
    return 0;
}

} // namespace kavet::cli
