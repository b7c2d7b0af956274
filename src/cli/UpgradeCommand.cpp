/*
 * Implements the upgrade command, which sends a firmware file to a controller over TCP, and the
 * `readback --from` form, which reads a controller's program back over TCP and saves it as a
 * project file. Both forms share the TCP option help and parsing helpers, choose the link with no
 * start-header flags, and end through a DeliveryReport. Readback keeps a fixed order: it checks
 * the output path, chooses the link, reads the data and decodes it with ArchiveReader into the
 * session's tree. Only a complete decode is saved.
 */
#include "cli/UpgradeCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/DeliveryReport.h"
#include "cli/LinkOptions.h"
#include "cli/PasswordPrompt.h"
#include "cli/ProgressBar.h"
#include "cli/TransferCommands.h"
#include "compiler/ArchiveReader.h"
#include "link/Firmware.h"
#include "link/ReadBack.h"
#include "link/TcpLink.h"
#include "link/Upload.h"
#include "model/AppPaths.h"
#include "model/ModelEnvironment.h"

namespace kavet::cli {

namespace {

const QString kJson = QStringLiteral("--json");
const QString kFrom = QStringLiteral("--from");
const QString kOutput = QStringLiteral("-o");

// The TCP options a command without a project takes: --to (or --from),
// --password, --timeout-scale.
std::vector<OptionHelp> TcpOptionHelp(const CliTexts& texts, const QString& address)
{
    // The address option's label comes from `address`, so upgrade lists --to and readback lists
    // --from with the same three entries.
    return { { address + QStringLiteral(" HOST:PORT"), texts.Text("OptionControllerAddress") },
        { QStringLiteral("--password PW"), texts.Text("OptionPassword") },
        { QStringLiteral("--timeout-scale F"), texts.Text("OptionTimeoutScale") } };
}

// Takes --password and --timeout-scale, and the address option `address`
// into options.to.
bool TakeTcpOptions(QStringList& args, const QString& address, LinkOptions& options)
{
    // && stops at the first option TakeOption refuses, so the later options are not taken and the
    // caller reports a usage error.
    return TakeOption(args, address, options.to)
        && TakeOption(args, QStringLiteral("--password"), options.password)
        && TakeOption(args, QStringLiteral("--timeout-scale"), options.timeoutScale);
}

// Decodes read-back data into a new screen of `tree`; the failure when it is
// not a complete archive section.
link::LinkOutcome Decode(const link::Bytes& data, ProjectTree& tree)
{
    // Copies the link's byte buffer into the QByteArray form that FindSection and the reader take.
    const QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    // Stays 1 unless FindSection finds a screen data file whose stored and LED widths give a whole
    // ratio.
    int zoom = 1;
    Message failure;
    const auto section = ArchiveReader::FindSection(bytes, &zoom, &failure);
    // Kept when no section is found at all; replaced by the reader's own message when a section
    // exists but does not read.
    std::string why = "the data is no project archive";
    if (section) {
        ArchiveReader reader;
        // Media carried by the archive are written under the readback subfolder of the project
        // folder.
        const QString media = tree.Environment().Paths().ProjectFolder() + QStringLiteral("/readback");
        // Success needs a nonzero node from Read and at least one screen in the tree; Read returns
        // 0 on every failure and leaves its reason in Error().
        if (reader.Read(*section, tree, media, zoom) != 0 && !tree.ScreenNodes().empty()) {
            return link::LinkOutcome::Success();
        }
        why = BuiltInMessageText(reader.Error()).toStdString();
    }
    // Every decode failure becomes WrongReply with kReadBackUndecodable, whatever its cause; only
    // the text after "decoding the read-back data: " differs.
    return link::LinkFailure(
        link::LinkError::WrongReply, "decoding the read-back data: " + why, link::keys::kReadBackUndecodable);
}

} // namespace

QString UpgradeCommand::Usage() const
{
    return QStringLiteral(
        "upgrade FIRMWARE.bin [--to HOST:PORT] [--password PW] [--timeout-scale F] [--json]");
}

std::vector<OptionHelp> UpgradeCommand::Options(const CliTexts& texts) const
{
    auto options = TcpOptionHelp(texts, QStringLiteral("--to"));
    options.push_back({ kJson, texts.Text("OptionJson") });
    return options;
}

// Flags and options are taken off a copy of the arguments, the link is chosen, and the file is
// checked and read within the size cap before anything is sent; each refusal ends the command
// before the controller is contacted.
int UpgradeCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    LinkOptions options;
    // --json is taken before the TCP options so it is not left as a positional argument; exactly
    // one argument, the firmware file, must remain.
    const bool json = TakeFlag(args, kJson);
    if (!TakeTcpOptions(args, QStringLiteral("--to"), options) || args.size() != 1) {
        return context.UsageError(*this);
    }
    const QString& file = args.front();
    ChosenLink chosen;
    // A firmware image is not a screen: the start header carries no flags.
    if (auto refused = ChooseTcpLink(options, 0, context.files, context.texts, chosen)) {
        return context.Fail(*refused);
    }
    if (auto unusable = CheckInput(file, context.texts)) {
        return context.Fail(*unusable);
    }
    // The cap comes from the config; a refused file carries a message key, which is turned into
    // text here.
    link::Bytes firmware;
    if (const auto read
        = link::ReadFirmwareFile(file, link::ReadFirmwareSizeCap(context.files.config), firmware);
        !read) {
        return context.Fail(context.texts.Text(*read.message));
    }
    // The report gets an empty screen name, as the data is a firmware image and not a screen.
    DeliveryReport report(Name(), QString(), chosen, firmware);
    return UploadAndReport(chosen, firmware, link::TransferKind::Firmware, report, json, context);
}

std::vector<OptionHelp> ControllerReadbackOptions(const CliTexts& texts)
{
    return TcpOptionHelp(texts, kFrom);
}

// This is a free function rather than a Command, so a malformed command line fails through Fail
// with the Usage text and the form spelled out, not through UsageError.
int RunControllerReadback(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    LinkOptions options;
    QString output;
    // -o is required and may not be standard output, and no positional argument may be left.
    if (!TakeTcpOptions(args, kFrom, options) || !TakeOption(args, kOutput, output) || !args.isEmpty()
        || output.isEmpty() || IsStandardOutput(output)) {
        return context.Fail(context.texts.Text("Usage").arg(QStringLiteral(
            "readback --from HOST:PORT [--password PW] [--timeout-scale F] -o PROJECT.kvled")));
    }
    const CliTexts& texts = context.texts;
    // The output path is checked before connecting, so a path that cannot be written is refused
    // before anything is read from the controller.
    if (auto refused = CheckOutput(output, {}, true, texts)) {
        return context.Fail(*refused);
    }
    ChosenLink chosen;
    if (auto refused = ChooseTcpLink(options, 0, context.files, texts, chosen)) {
        return context.Fail(*refused);
    }
    DeliveryReport report(QStringLiteral("readback"), QString(), chosen, {});
    // The prompter writes to the error stream and names the target, so a password can be asked for
    // while the read runs.
    TerminalPasswordPrompter prompter(context.err, texts, chosen.target);
    link::Bytes data;
    link::LinkOutcome outcome
        = link::ReadBack(std::get<link::TcpLinkSettings>(chosen.settings), prompter, data);
    // The raw data is attached to the report whether or not the read succeeded.
    report.SetData(data);
    // Nothing is written before the data decoded completely.
    CliSession session(context);
    if (outcome) {
        outcome = Decode(data, session.tree);
    }
    if (outcome) {
        // A save failure becomes an Io link failure, so Finish reports it like any other outcome.
        if (auto failure = SaveProject(session.tree, output, context.out, texts)) {
            outcome = link::LinkOutcome::Failure(link::LinkError::Io, failure->toStdString());
        }
    }
    // front() is only taken when outcome holds, and after Decode that means the tree has at least
    // one screen.
    const QString screen = outcome ? session.tree.Text(session.tree.ScreenNodes().front()) : QString();
    // The output is always text (json false), and the success line names the screen and the output
    // file.
    return report.Finish(outcome, true, texts.Text("ReadBackInto").arg(screen, OutputName(output, texts)),
        texts.Text("CommandFailed").arg(QStringLiteral("readback")), false, context);
}

} // namespace kavet::cli
