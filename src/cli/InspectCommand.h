/*
 * Declares the "inspect" command's name, help texts and options; the work is done in
 * InspectCommand::Run.
 */
#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Prints what a screen data file holds.
class InspectCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("inspect"); }
    const char* SummaryKey() const override { return "SummaryInspect"; }
    QString Usage() const override { return QStringLiteral("inspect FILE [--json]"); }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
