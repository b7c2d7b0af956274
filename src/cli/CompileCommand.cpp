#include "cli/CompileCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "compiler/ScreenDataBuilder.h"
#include "compiler/SendValidation.h"
#include "config/ProductTables.h"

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
    if (auto failure = session.Load(project, texts)) {
        return context.Fail(*failure);
    }
    ProjectTree& tree = session.tree;
    if (tree.ScreenNodes().empty()) {
        return context.Fail(texts.Text("NoScreens").arg(project));
    }
    const NodeId screen
        = screenName.isEmpty() ? tree.ScreenNodes().front() : tree.FindScreenByName(screenName);
    if (screen == 0) {
        return context.Fail(texts.Text("NoScreenNamed").arg(screenName));
    }
    tree.Select(screen);
    const ProductTables tables(context.files.config);
    if (!ValidateForSend(tree, screen, true, &tables)) {
        return context.Fail(texts.Text("CannotBeSent").arg(tree.Text(screen)));
    }
    ScreenDataBuilder builder(tree, context.files.config);
    builder.SetOutputPath(IsStandardOutput(output) ? QString() : output);
    std::vector<uint8_t> bytes;
    if (!builder.Build(bytes, screen)) {
        // A refusal the compiler has just shown is not printed a second time.
        return builder.Error() == session.messages.LastText() ? 1 : context.Fail(builder.Error());
    }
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
