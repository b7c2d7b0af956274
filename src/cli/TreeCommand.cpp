#include "cli/TreeCommand.h"

#include "cli/CliSession.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectFile.h"

namespace kavet::cli {

namespace {

void PrintArea(const ProjectTree& tree, NodeId node, std::ostream& out)
{
    const CAreaInfo& area = *tree.AreaOf(node);
    const int z = tree.Zoom();
    const Rect& r = area.rect;
    out << "    area \"" << area.Name << "\" " << TreeNameKey(area.Type) << " (" << int(area.Type) << ") "
        << r.left / z << "," << r.top / z << " " << r.Width() / z << "x" << r.Height() / z << "\n";
    for (const auto& item : area.Items()) {
        item->ExchangeStyle(true);
        out << "      item " << TreeNameKey(item->kind) << " (" << int(item->kind) << "), "
            << item->styleFields.size() << " style fields\n";
    }
}

void PrintProgram(const ProjectTree& tree, NodeId node, std::ostream& out)
{
    static const char* const playModes[] = { "in turn", "timed", "fixed length" };
    const CProgramInfo& p = *tree.ProgramOf(node);
    out << "  program \"" << p.Name << "\" plays " << (p.Type <= 2 ? playModes[p.Type] : "?");
    if (p.Type == CProgramInfo::kPlayFixedLength) {
        out << " " << p.playSeconds << " s";
    }
    out << (p.Show ? ", border " + QString::number(p.Border) : QString())
        << (p.backgroundKind ? ", background kind " + QString::number(p.backgroundKind) : QString()) << "\n";
    for (NodeId area : tree.Children(node)) {
        PrintArea(tree, area, out);
    }
}

void PrintScreen(const ProjectTree& tree, NodeId node, std::ostream& out)
{
    const CScreenInfo& s = *tree.ScreenOf(node);
    out << "screen \"" << s.Name << "\" " << s.Width / tree.Zoom() << "x" << s.Height / tree.Zoom() << ", "
        << (s.Colors + 1) << " colour(s), scan mode " << int(s.ScanMode) << ", card " << int(s.Controller)
        << ", mode " << int(s.Mode) << "\n";
    for (NodeId program : tree.Children(node)) {
        PrintProgram(tree, program, out);
    }
}

} // namespace

int TreeCommand::Run(const QStringList& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        return Fail(err, QStringLiteral("usage: kavetled-cli %1").arg(Usage()));
    }
    CliSession session(err);
    ProjectLoader loader(session.tree);
    if (!loader.Load(args.front())) {
        return Fail(err, loader.LastError());
    }
    for (NodeId screen : session.tree.ScreenNodes()) {
        PrintScreen(session.tree, screen, out);
    }
    return 0;
}

} // namespace kavet::cli
