#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Lists the WAN device table: one controller a line, or a JSON array. The
// table is only read; a missing file is reported, never created.
class WanDevicesCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("wan-devices"); }
    const char* SummaryKey() const override { return "SummaryWanDevices"; }
    QString Usage() const override { return QStringLiteral("wan-devices [--db FILE] [--json]"); }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
