#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Prints the screens, programs, areas and items of a project file, as text
// or as JSON.
class TreeCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("tree"); }
    const char* SummaryKey() const override { return "SummaryTree"; }
    QString Usage() const override { return QStringLiteral("tree PROJECT.kvled [--json]"); }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
