#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Lists the screen names of a project file, one a line.
class ScreensCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("screens"); }
    const char* SummaryKey() const override { return "SummaryScreens"; }
    QString Usage() const override { return QStringLiteral("screens PROJECT.kvled"); }
    int Run(const QStringList& args, CliContext& context) override;
};

} // namespace kavet::cli
