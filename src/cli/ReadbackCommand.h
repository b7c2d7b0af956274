#pragma once

#include "cli/Command.h"

namespace kavet::cli {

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
