#pragma once

#include "cli/Command.h"
#include "cli/LinkOptions.h"
#include "delivery/DeliveryLog.h"
#include "link/LinkOutcome.h"

#include <QElapsedTimer>
#include <QJsonObject>

namespace kavet::cli {

// Follows one transfer from its start to its record in the delivery log
// and its report on the command line.
class DeliveryReport {
public:
    // Starts the clock of a transfer of `data` (screen data or a frame).
    DeliveryReport(const QString& operation, const QString& screen, const ChosenLink& link,
        std::span<const uint8_t> data);

    // Completes the record with the outcome and `successText` (confirmed
    // when the operation awaits the controller's answer, else sent), appends it
    // to the delivery log (a log that cannot be written is a warning on the
    // error stream, never a failure of the transfer) and prints the result:
    // the success text, or `failureTitle` and the reason in the configured
    // language, or with `json` the record as one JSON object. The record of
    // a failure holds the link's English reason and its language message.
    // Returns the exit code.
    int Finish(const link::LinkOutcome& outcome, bool awaitsAnswer, const QString& successText,
        const QString& failureTitle, bool json, CliContext& context);

    // The data of a transfer that is known only at its end (read-back).
    void SetData(std::span<const uint8_t> data);

    const delivery::DeliveryRecord& Record() const { return record_; }

private:
    delivery::DeliveryRecord record_;
    QElapsedTimer timer_;
};

// The reason of a failed transfer in the configured language: the link's
// message, else the kind of failure with the link's English details.
QString FailureText(const link::LinkOutcome& outcome, const CliTexts& texts);

// A record as JSON, as `history --json` and `--json` of a transfer print it.
QJsonObject RecordJson(const delivery::DeliveryRecord& record);

} // namespace kavet::cli
