#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Runs the WAN server as a service: prints `READY {"port": N}` once it
// listens, then one JSON line per event, sends the screens named by --queue
// to their controllers, and stops cleanly on SIGINT or SIGTERM.
class WanServerCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("wan-server"); }
    const char* SummaryKey() const override { return "SummaryWanServer"; }
    QString Usage() const override;
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
