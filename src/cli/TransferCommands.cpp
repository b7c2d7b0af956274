/*
 * Runs the commands that reach a controller and reads back their log. send compiles a screen and
 * either writes it to a USB folder or uploads it through UploadAndReport. command parses device
 * command words, loads the screen and runs one command over the link. Both ask for a password on
 * the terminal when needed and let a DeliveryReport print and log the outcome. history streams the
 * delivery log as text lines or as a JSON array.
 */
#include "cli/TransferCommands.h"

#include "cli/CliTexts.h"
#include "cli/DeliveryReport.h"
#include "cli/DeviceCommandArgs.h"
#include "cli/LinkOptions.h"
#include "cli/PasswordPrompt.h"
#include "cli/ProgressBar.h"
#include "cli/ScreenCompile.h"
#include "cli/UsbSend.h"
#include "config/LanguageKeys.h"
#include "link/Upload.h"
#include "model/AppPaths.h"
#include "system/SystemSetup.h"

#include <QJsonDocument>
#include <ctime>

namespace kavet::cli {

namespace {

const QString kJson = QStringLiteral("--json");
const QString kScreen = QStringLiteral("--screen");
// Usage fragments shared by the send and command usage lines.
const QString kLinkUsage
    = QStringLiteral("[--link serial|lan|tcp] [--device PATH|COMn] [--baud N] [--to HOST:PORT] "
                     "[--local-port N] [--password PW] [--timeout-scale F]");
const QString kUsbUsage = QStringLiteral("[--link usb --usb-dir DIR [--calibrate now|+H:M|-H:M|off] "
                                         "[--brightness ...] [--switch ...] [--frequency MHZ]]");

// The options shared by send and command, with the screen's.
std::vector<OptionHelp> TransferOptionHelp(const CliTexts& texts)
{
    std::vector<OptionHelp> options { { QStringLiteral("--screen NAME"),
        texts.Text("OptionTransferScreen") } };
    for (OptionHelp& option : LinkOptionHelp(texts)) {
        options.push_back(std::move(option));
    }
    options.push_back({ kJson, texts.Text("OptionJson") });
    return options;
}

// Failed, and any value outside the switch, both give the failed text.
QString ResultText(delivery::DeliveryResult result, const CliTexts& texts)
{
    switch (result) {
    case delivery::DeliveryResult::Confirmed:
        return texts.Text("HistoryConfirmed");
    case delivery::DeliveryResult::Sent:
        return texts.Text("HistorySent");
    case delivery::DeliveryResult::Failed:
        break;
    }
    return texts.Text("HistoryFailed");
}

// A text of the status bar's section, which reports the result of a send;
// `english` when the language file lacks it.
QString StatusBarText(const CliContext& context, const QString& key, const char* english)
{
    // An entry that is present but empty also falls back to `english`.
    const auto text = context.files.texts.SectionText({ LanguageSections::kStatusBar }, key);
    return text && !text->isEmpty() ? *text : QString::fromUtf8(english);
}

// A record's reason in the configured language; records of older logs
// and failures without a language message keep their English text.
QString HistoryReason(const delivery::DeliveryRecord& record, const CliTexts& texts)
{
    return record.reason.key.isEmpty() ? record.message : texts.Text(record.reason);
}

} // namespace

int UploadAndReport(ChosenLink& chosen, const link::Bytes& data, link::TransferKind kind,
    DeliveryReport& report, bool json, CliContext& context)
{
    // Both sinks live for the whole upload; with json the quiet sink is used, so no progress text
    // appears.
    ProgressBar bar(context.err, context.terminal, context.texts);
    link::NullProgressSink quiet;
    TerminalPasswordPrompter prompter(context.err, context.texts, chosen.target);
    const link::LinkOutcome outcome
        = link::WithAskedPassword(chosen.settings, prompter, [&](const link::LinkSettings& settings) {
              return link::Upload(
                  { settings, data, kind }, json ? quiet : static_cast<link::ProgressSink&>(bar));
          });
    // The bar's line is closed before the report prints, so the result starts on its own line.
    bar.Finish();
    // Both status texts come from the status bar section, with English fallbacks.
    return report.Finish(outcome, true,
        StatusBarText(context, QStringLiteral("SentSuccessfully"), "Sent successfully"),
        StatusBarText(context, QStringLiteral("SendFailed"), "Sending failed"), json, context);
}

QString SendCommand::Usage() const
{
    return QStringLiteral("send PROJECT.kvled [--screen NAME] %1 %2 [--json]").arg(kLinkUsage, kUsbUsage);
}

std::vector<OptionHelp> SendCommand::Options(const CliTexts& texts) const
{
    return TransferOptionHelp(texts);
}

int SendCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    QString screenName;
    LinkOptions options;
    const bool json = TakeFlag(args, kJson);
    // --json is removed first; after --screen and the link options are taken, only the project
    // path may remain.
    if (!TakeOption(args, kScreen, screenName) || !TakeLinkOptions(args, options) || args.size() != 1) {
        return context.UsageError(*this);
    }
    CliSession session(context);
    CompiledScreen compiled;
    // An empty output path keeps the compiler from writing the screen data anywhere.
    if (auto failed = CompileScreen(session, args.front(), screenName, QString(), context, compiled)) {
        return *failed;
    }
    // CompileScreen succeeded, so compiled.screen names a screen of the loaded tree.
    const CScreenInfo& screen = *session.tree.ScreenOf(compiled.screen);
    ChosenLink chosen;
    if (auto refused = ChooseLink(screen, options, context.files, context.texts, chosen)) {
        return context.Fail(*refused);
    }
    // A chosen USB folder sends to disk and skips both the link upload and this report.
    if (!chosen.usbFolder.isEmpty()) {
        return SendToUsbDisk(screen, chosen, options, compiled.bytes, json, context);
    }
    // The report is given the operation, the screen's name, the chosen link and the compiled
    // bytes.
    DeliveryReport report(QStringLiteral("send"), screen.Name, chosen, compiled.bytes);
    return UploadAndReport(chosen, compiled.bytes, link::TransferKind::Program, report, json, context);
}

QString DeviceCommandCommand::Usage() const
{
    return QStringLiteral("command PROJECT.kvled [--screen NAME] %1 [--json] %2")
        .arg(kLinkUsage, DeviceCommandUsage());
}

std::vector<OptionHelp> DeviceCommandCommand::Options(const CliTexts& texts) const
{
    return TransferOptionHelp(texts);
}

int DeviceCommandCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    QString screenName;
    LinkOptions options;
    const bool json = TakeFlag(args, kJson);
    // The first remaining argument is the project, and everything after it is the command words.
    if (!TakeOption(args, kScreen, screenName) || !TakeLinkOptions(args, options) || args.isEmpty()) {
        return context.UsageError(*this);
    }
    // The words are checked before the project is loaded.
    const DeviceCommandArgs parsed = ParseDeviceCommandArgs(args.mid(1), std::time(nullptr));
    if (!parsed.command) {
        // A parse error carries a message key and one argument for it.
        return context.Fail(context.texts.Text(parsed.failureKey).arg(parsed.failureArg));
    }
    CliSession session(context);
    NodeId node = 0;
    if (auto failed = LoadScreen(session, args.front(), screenName, context, node)) {
        return *failed;
    }
    const CScreenInfo& screen = *session.tree.ScreenOf(node);
    // A screen set to a USB disk cannot take device commands, so it is refused before a link is
    // chosen.
    if (ChoosesUsbDisk(screen, options)) {
        return context.Fail(context.texts.Text("UsbCommandsAreSettings"));
    }
    ChosenLink chosen;
    if (auto refused = ChooseLink(screen, options, context.files, context.texts, chosen)) {
        return context.Fail(*refused);
    }
    // Built again now that the link is ready, so the clock sent is current.
    const link::DeviceCommand command = *ParseDeviceCommandArgs(args.mid(1), std::time(nullptr)).command;
    const QString name = QString::fromLatin1(link::CommandName(command.kind));
    DeliveryReport report(name, screen.Name, chosen, command.frame);
    TerminalPasswordPrompter prompter(context.err, context.texts, chosen.target);
    // Device commands use the same password prompt as uploads.
    const link::LinkOutcome outcome = link::WithAskedPassword(chosen.settings, prompter,
        [&](const link::LinkSettings& settings) { return link::RunDeviceCommand(settings, command); });
    // AwaitsAnswer for this command kind is passed on to the report, and the success text comes
    // from the kind's own message key.
    return report.Finish(outcome, link::AwaitsAnswer(command.kind),
        context.texts.Text(MessageOf(link::SuccessMessageKey(command.kind))),
        context.texts.Text("CommandFailed").arg(name), json, context);
}

std::vector<OptionHelp> HistoryCommand::Options(const CliTexts& texts) const
{
    return { { kJson, texts.Text("OptionJsonArray") } };
}

int HistoryCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    // history takes only --json; any other argument is a usage error.
    const bool json = TakeFlag(args, kJson);
    if (!args.isEmpty()) {
        return context.UsageError(*this);
    }
    const CliTexts& texts = context.texts;
    delivery::DeliveryLog log(delivery::DeliveryLog::DefaultPath(context.files.paths));
    // Records are printed as they are read, so a long log is never held whole.
    int count = 0;
    // With two records the JSON output is an opening bracket and newline, the first record, a
    // comma and newline, the second record, then a newline and a closing bracket; each record is
    // one compact line.
    const bool read = log.ForEach([&](const delivery::DeliveryRecord& record) {
        if (json) {
            context.out << (count == 0 ? "[\n  " : ",\n  ")
                        << QJsonDocument(RecordJson(record)).toJson(QJsonDocument::Compact).toStdString();
        } else {
            context.out << texts.Text("HistoryLine")
                               .arg(record.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                   record.operation, record.screen, record.link, record.target,
                                   QString::number(record.bytes), ResultText(record.result, texts),
                                   QString::number(record.durationMs), HistoryReason(record, texts))
                        << "\n";
        }
        ++count;
    });
    if (json) {
        // The array is closed even when reading failed, so the printed part stays a JSON array; a
        // log without records gives [].
        context.out << (count == 0 ? "[]\n" : "\n]\n");
    }
    if (!read) {
        return context.Fail(texts.Text("LogNotRead").arg(log.Error()));
    }
    // The empty-log notice, with the log's path, is printed only for text output after a
    // successful read.
    if (!json && count == 0) {
        context.out << texts.Text("HistoryEmpty").arg(log.Path()) << "\n";
    }
    return 0;
}

} // namespace kavet::cli
