#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// A text of the status bar's section, which reports the result of a send;
// `english` when the language file lacks it.
QString StatusBarText(const CliContext& context, const QString& key, const char* english);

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
