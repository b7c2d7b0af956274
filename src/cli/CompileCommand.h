#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Validates a screen of a project and compiles it into screen data.
class CompileCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("compile"); }
    const char* SummaryKey() const override { return "SummaryCompile"; }
    QString Usage() const override
    {
        return QStringLiteral("compile PROJECT.kvled [--screen NAME] [-o FILE|-] [--json]");
    }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
