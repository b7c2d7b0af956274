#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Prints the screens, programs, areas and items of a project file.
class TreeCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("tree"); }
    QString Summary() const override
    {
        return QStringLiteral("print the screens, programs, areas and items of a project");
    }
    QString Usage() const override { return QStringLiteral("tree PROJECT.kvled"); }
    int Run(const QStringList& args, std::ostream& out, std::ostream& err) override;
};

} // namespace kavet::cli
