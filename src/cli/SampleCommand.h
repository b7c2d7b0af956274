#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Writes a sample project with its media: the demo sign, or a large
// reference project for measuring the compiler. An existing file is kept
// unless --force is given.
class SampleCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("sample"); }
    const char* SummaryKey() const override { return "SummarySample"; }
    QString Usage() const override
    {
        return QStringLiteral("sample [--reference [--programs N]] [--force] -o PROJECT.kvled|-");
    }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
