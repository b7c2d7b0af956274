#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Loads a project file and saves it again.
class ResaveCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("resave"); }
    QString Summary() const override { return QStringLiteral("load a project and save it again"); }
    QString Usage() const override { return QStringLiteral("resave IN.kvled OUT.kvled"); }
    int Run(const QStringList& args, std::ostream& out, std::ostream& err) override;
};

} // namespace kavet::cli
