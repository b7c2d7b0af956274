#pragma once

#include "cli/Command.h"
#include "link/Bytes.h"
#include "link/Upload.h"

namespace kavet::cli {

class DeliveryReport;
struct ChosenLink;

// Uploads `data` over the chosen link (asking for a password on the terminal
// when the controller wants one), with a progress bar unless `json`, and
// reports and logs the result; the exit code.
int UploadAndReport(ChosenLink& chosen, const link::Bytes& data, link::TransferKind kind,
    DeliveryReport& report, bool json, CliContext& context);

// Checks, compiles and uploads a screen to its controller.
class SendCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("send"); }
    const char* SummaryKey() const override { return "SummarySend"; }
    QString Usage() const override;
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

// Sends one device command (clock, power, brightness, timed switch, dot
// frequency) to a screen's controller.
class DeviceCommandCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("command"); }
    const char* SummaryKey() const override { return "SummaryCommand"; }
    QString Usage() const override;
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

// Lists the delivery log, oldest first.
class HistoryCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("history"); }
    const char* SummaryKey() const override { return "SummaryHistory"; }
    QString Usage() const override { return QStringLiteral("history [--json]"); }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
