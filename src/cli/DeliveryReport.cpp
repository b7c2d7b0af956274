/*
 * Turns a link outcome into a delivery log record and the command line's report. A DeliveryReport
 * starts its record and its clock when constructed. SetData may later replace the size and hash.
 * Finish comes last: it stamps duration, result and message, appends the record to the log, and
 * prints either JSON or text. FailureText and RecordJson are also used outside this class.
 */
#include "cli/DeliveryReport.h"

#include "cli/CliTexts.h"
#include "model/AppPaths.h"
#include "system/SystemSetup.h"

#include <QJsonDocument>

namespace kavet::cli {

namespace {

// The language key naming each kind of link failure.
const char* FailureKey(link::LinkError error)
{
    // Kinds without a key of their own, including None, leave the switch and get the generic I/O
    // key.
    switch (error) {
    case link::LinkError::Setting:
        return "LinkErrorSetting";
    case link::LinkError::Open:
        return "LinkErrorOpen";
    case link::LinkError::NotFound:
        return "LinkErrorNotFound";
    case link::LinkError::Timeout:
        return "LinkErrorTimeout";
    case link::LinkError::WrongReply:
        return "LinkErrorWrongReply";
    case link::LinkError::Closed:
        return "LinkErrorClosed";
    case link::LinkError::Cancelled:
        return "LinkErrorCancelled";
    case link::LinkError::None:
    case link::LinkError::Io:
    case link::LinkError::WrongPassword: // these three always carry their message
    case link::LinkError::FactoryPassword:
    case link::LinkError::LoginRefused:
        break;
    }
    return "LinkErrorIo";
}

} // namespace

// A language message takes precedence. Otherwise the key's text is followed by the link's reason
// in parentheses. Example: a Timeout with reason "no reply" gives the LinkErrorTimeout text plus "
// (no reply)".
QString FailureText(const link::LinkOutcome& outcome, const CliTexts& texts)
{
    if (outcome.message) {
        return texts.Text(*outcome.message);
    }
    QString text = texts.Text(FailureKey(outcome.error));
    if (!outcome.reason.empty()) {
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(outcome.reason));
    }
    return text;
}

QJsonObject RecordJson(const delivery::DeliveryRecord& record)
{
    // The time is written in UTC with milliseconds, and the result by its Latin-1 name.
    return { { "time", record.time.toUTC().toString(Qt::ISODateWithMs) }, { "operation", record.operation },
        { "screen", record.screen }, { "link", record.link }, { "target", record.target },
        { "bytes", record.bytes }, { "sha256", record.sha256 },
        { "result", QString::fromLatin1(delivery::ResultName(record.result)) },
        { "durationMs", record.durationMs }, { "message", record.message } };
}

DeliveryReport::DeliveryReport(
    const QString& operation, const QString& screen, const ChosenLink& link, std::span<const uint8_t> data)
{
    record_ = delivery::StartRecord(operation, screen, link.name, link.target, data);
    timer_.start();
}

void DeliveryReport::SetData(std::span<const uint8_t> data)
{
    // Replaces the size and hash with those of data known only at the end of the transfer.
    record_.bytes = qint64(data.size());
    record_.sha256 = delivery::Sha256Hex(data);
}

int DeliveryReport::Finish(const link::LinkOutcome& outcome, bool awaitsAnswer, const QString& successText,
    const QString& failureTitle, bool json, CliContext& context)
{
    // The duration counts from construction to this call.
    record_.durationMs = timer_.elapsed();
    record_.result = delivery::ResultOf(outcome.ok, awaitsAnswer);
    // The log keeps the link's English reason of a failure, whatever the
    // language of the terminal.
    record_.message = outcome.ok ? successText
        : outcome.reason.empty() ? FailureText(outcome, context.texts)
                                 : QString::fromStdString(outcome.reason);
    // Beside it the reason as a language message, so that a listing speaks
    // the language configured then.
    record_.reason = !outcome.ok && outcome.message ? *outcome.message : Message {};
    // The log lives under the context's paths, which is the --home directory when one was given.
    delivery::DeliveryLog log(delivery::DeliveryLog::DefaultPath(context.files.paths));
    if (!log.Append(record_)) {
        context.err << "kavetled-cli: " << context.texts.Text("LogNotWritten").arg(log.Error()) << "\n";
    }
    // In JSON mode a failure prints nothing on the error stream and only sets exit code 1; "error"
    // is added only for failures.
    if (json) {
        QJsonObject object = RecordJson(record_);
        if (!outcome.ok) {
            object.insert("error", QString::fromLatin1(link::LinkErrorName(outcome.error)));
        }
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
        return outcome.ok ? 0 : 1;
    }
    if (outcome.ok) {
        context.out << successText << "\n";
        return 0;
    }
    // The failure is printed as "kavetled-cli: <title>: <reason>" with exit code 1.
    return context.Fail(QStringLiteral("%1: %2").arg(failureTitle, FailureText(outcome, context.texts)));
}

} // namespace kavet::cli
