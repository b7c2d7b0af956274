#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Loads a project file and saves it again.
class ResaveCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("resave"); }
    const char* SummaryKey() const override { return "SummaryResave"; }
    QString Usage() const override { return QStringLiteral("resave IN.kvled OUT.kvled|-"); }
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
