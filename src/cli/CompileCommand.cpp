/*
 * Implements the compile, inspect and readback subcommands. Each one copies its arguments, takes
 * its options out with TakeFlag and TakeOption, and requires exactly one positional argument to
 * remain, otherwise it fails with its usage line. compile runs CompileScreen through a CliSession
 * and counts the programs, areas and items of the compiled screen. inspect runs
 * ScreenDataInspector over a file and can describe its header as JSON. readback finds the archive
 * section in screen data, reads it into a session tree and saves that as a project, unless --from
 * hands the whole job to the controller readback.
 */
#include "cli/CompileCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliNames.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/ScreenCompile.h"
#include "cli/UpgradeCommand.h"
#include "compiler/ArchiveReader.h"
#include "compiler/ScreenDataInspector.h"
#include "model/AppPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kavet::cli {

namespace {

const QString kJson = QStringLiteral("--json");
const QString kOutput = QStringLiteral("-o");
// The output of compile when -o is absent.
const QString kDefaultScreenData = QStringLiteral("st.bin");

void PrintJson(std::ostream& out, const QJsonObject& object)
{
    out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

// Messages about a result go to the error stream when the result itself
// fills standard output.
std::ostream& ReportStream(const CliContext& context, const QString& output)
{
    // When the data itself goes to standard output, messages are sent to the error stream so they
    // don't mix with it.
    return IsStandardOutput(output) ? context.err : context.out;
}

// The fixed header fields of screen data with their names; empty when the
// file is too short to hold a header.
QJsonObject HeaderDescription(const QByteArray& file, const CliNames& names)
{
    // Only fixed offsets up to 17 are read: byte 3 card, bytes 9–10 width and 11–12 height (high
    // byte first), then 13 colours, 14 oe, 15 polarity, 16 scan mode and 17 row order. Example:
    // bytes 9 and 10 of 0x01 and 0x40 give a width of 320. A file shorter than 38 bytes gives an
    // empty object.
    constexpr qsizetype kHeaderSize = 38;
    if (file.size() < kHeaderSize) {
        return {};
    }
    // Casting through uint8_t keeps each byte in 0–255 instead of a negative char value.
    const auto byte = [&file](qsizetype at) { return static_cast<int>(static_cast<uint8_t>(file[at])); };
    const int card = byte(3), colors = byte(13), scan = byte(16);
    return { { "card", card }, { "cardName", names.Card(card) }, { "width", byte(9) << 8 | byte(10) },
        { "height", byte(11) << 8 | byte(12) }, { "colors", colors },
        { "colourMode", names.ColourMode(colors) }, { "oe", byte(14) }, { "dataPolarity", byte(15) },
        { "scanMode", scan }, { "scanModeName", names.ScanMode(scan) }, { "rowOrder", byte(17) } };
}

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
    // JSON and the data itself would both fill standard output, so the combination is refused
    // before any work is done.
    if (json && IsStandardOutput(output)) {
        return context.Fail(texts.Text("JsonAndStandardOutput"));
    }
    if (auto refused = CheckOutput(output, { project }, true, texts)) {
        return context.Fail(*refused);
    }
    CliSession session(context);
    CompiledScreen compiled;
    // For standard output CompileScreen gets an empty path, and the bytes are written below from
    // `compiled.bytes`.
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
    // Areas are the children of each program, and programs are the children of the screen.
    // Example: programs with 3 and 1 areas give 4 areas, and items is the sum of ItemCount over
    // those areas.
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
    // CompiledInto receives, in order, the screen name, the output name, the byte count and the
    // counts of programs, areas and items.
    ReportStream(context, output) << texts.Text("CompiledInto")
                                         .arg(tree.Text(screen), OutputName(output, texts),
                                             QString::number(bytes.size()), QString::number(programs),
                                             QString::number(areas), QString::number(items))
                                  << "\n";
    return 0;
}

std::vector<OptionHelp> InspectCommand::Options(const CliTexts& texts) const
{
    return { { kJson, texts.Text("OptionJson") } };
}

int InspectCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    const bool json = TakeFlag(args, kJson);
    if (args.size() != 1) {
        return context.UsageError(*this);
    }
    QByteArray bytes;
    if (auto failure = ReadInput(args.front(), bytes, context.texts)) {
        return context.Fail(*failure);
    }
    ScreenDataInspector inspector;
    // The lines are printed even when reading fails. JSON then carries "error" and "consistent" is
    // false. The exit code is 0 only when the file was read and found consistent.
    const bool read = inspector.Inspect(bytes);
    if (json) {
        const CliNames names(context.files, context.texts);
        QJsonObject description { { "file", args.front() }, { "bytes", bytes.size() },
            { "header", HeaderDescription(bytes, names) }, { "consistent", read && inspector.Consistent() },
            { "lines", QJsonArray::fromStringList(inspector.Lines()) } };
        if (!read) {
            description.insert("error", inspector.Error());
        }
        PrintJson(context.out, description);
    } else {
        for (const QString& line : inspector.Lines()) {
            context.out << line << "\n";
        }
    }
    if (!read) {
        return context.Fail(inspector.Error());
    }
    return inspector.Consistent() ? 0 : context.Fail(context.texts.Text("InconsistentFile"));
}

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
    // --from anywhere in the arguments switches to the controller readback before any parsing of
    // its own.
    if (arguments.contains(QStringLiteral("--from"))) {
        return RunControllerReadback(arguments, context);
    }
    QStringList args = arguments;
    QString output;
    // The explicit contains check makes -o required, because TakeOption succeeds when the option
    // is absent.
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
    // zoom starts at 1, may be changed by FindSection, and is passed on to the reader.
    int zoom = 1;
    Message failure;
    const auto section = ArchiveReader::FindSection(bytes, &zoom, &failure);
    if (!section) {
        return context.Fail(QStringLiteral("%1: %2").arg(input, texts.Text(failure)));
    }
    CliSession session(context);
    ArchiveReader reader;
    // The media folder is derived from AppPaths::Current(), not from the context's files.
    const QString media = AppPaths::Current().ProjectFolder() + QStringLiteral("/readback");
    // A read that returns 0 and a read that yields no screen both fail with the reader's error,
    // prefixed by the input's name.
    if (reader.Read(*section, session.tree, media, zoom) == 0 || session.tree.ScreenNodes().empty()) {
        return context.Fail(QStringLiteral("%1: %2").arg(input, reader.Error()));
    }
    if (auto failure = SaveProject(session.tree, output, context.out, texts)) {
        return context.Fail(*failure);
    }
    // The report names the first screen of the tree that was read back.
    ReportStream(context, output) << texts.Text("ReadBackInto")
                                         .arg(session.tree.Text(session.tree.ScreenNodes().front()),
                                             OutputName(output, texts))
                                  << "\n";
    return 0;
}

} // namespace kavet::cli
