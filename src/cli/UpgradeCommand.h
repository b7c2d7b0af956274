#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Sends a firmware file to a controller over the TCP link.
class UpgradeCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("upgrade"); }
    const char* SummaryKey() const override { return "SummaryUpgrade"; }
    QString Usage() const override;
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

// Reads a controller's program back over the TCP link into a project file
// (the `readback --from` form).
int RunControllerReadback(const QStringList& args, CliContext& context);

// The options of the `readback --from` form for the help.
std::vector<OptionHelp> ControllerReadbackOptions(const CliTexts& texts);

} // namespace kavet::cli
