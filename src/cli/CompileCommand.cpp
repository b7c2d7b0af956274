#include "cli/CompileCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/ScreenCompile.h"

#include <QJsonObject>

namespace kavet::cli {

namespace {

const QString kJson = QStringLiteral("--json");
const QString kOutput = QStringLiteral("-o");
const QString kDefaultScreenData = QStringLiteral("st.bin");

} // namespace

std::vector<OptionHelp> CompileCommand::Options(const CliTexts& texts) const
{
    return { { QStringLiteral("--screen NAME"), texts.Text("OptionScreen") },
        { QStringLiteral("-o FILE|-"), texts.Text("OptionOutputData").arg(kDefaultScreenData) },
        { kJson, texts.Text("OptionJson") } };
}

int CompileCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    QString screenName, output = kDefaultScreenData;
    const bool json = TakeFlag(args, kJson);
    if (!TakeOption(args, QStringLiteral("--screen"), screenName) || !TakeOption(args, kOutput, output)
        || args.size() != 1) {
        return context.UsageError(*this);
    }
    const CliTexts& texts = context.texts;
    const QString& project = args.front();
    if (json && IsStandardOutput(output)) {
        return context.Fail(texts.Text("JsonAndStandardOutput"));
    }
    if (auto refused = CheckOutput(output, { project }, true, texts)) {
        return context.Fail(*refused);
    }
    CliSession session(context);
    CompiledScreen compiled;
    if (auto failed = CompileScreen(
            session, project, screenName, IsStandardOutput(output) ? QString() : output, context, compiled)) {
        return *failed;
    }
    ProjectTree& tree = session.tree;
    const NodeId screen = compiled.screen;
    const std::vector<uint8_t>& bytes = compiled.bytes;
    if (IsStandardOutput(output)
        && !WriteStandardOutput(context.out,
            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())))) {
        return context.Fail(texts.Text("CannotWrite").arg(OutputName(output, texts)));
    }
    int areas = 0, items = 0;
    for (NodeId program : tree.Children(screen)) {
        for (NodeId area : tree.Children(program)) {
            ++areas;
            items += tree.AreaOf(area)->ItemCount();
        }
    }
    const auto programs = static_cast<qint64>(tree.Children(screen).size());
    if (json) {
        PrintJson(context.out,
            { { "screen", tree.Text(screen) }, { "output", output },
                { "bytes", static_cast<qint64>(bytes.size()) }, { "programs", programs }, { "areas", areas },
                { "items", items } });
        return 0;
    }
    ReportStream(context, output) << texts.Text("CompiledInto")
                                         .arg(tree.Text(screen), OutputName(output, texts),
                                             QString::number(bytes.size()), QString::number(programs),
                                             QString::number(areas), QString::number(items))
                                  << "\n";
    return 0;
}

} // namespace kavet::cli
