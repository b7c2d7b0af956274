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

// Prints what a screen data file holds.
class InspectCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("inspect"); }
    const char* SummaryKey() const override { return "SummaryInspect"; }
    QString Usage() const override { return QStringLiteral("inspect FILE [--json]"); }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

// Reads the project archive of a screen data file, or of a controller over
// the TCP link (--from), back into a project.
class ReadbackCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("readback"); }
    const char* SummaryKey() const override { return "SummaryReadback"; }
    QString Usage() const override
    {
        return QStringLiteral(
            "readback FILE -o PROJECT.kvled|-\n"
            "  readback --from HOST:PORT [--password PW] [--timeout-scale F] -o PROJECT.kvled");
    }
    std::vector<OptionHelp> Options(const CliTexts& texts) const override;
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
