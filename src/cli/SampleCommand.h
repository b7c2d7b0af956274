#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Writes a sample project with its media: the demo sign, or a large
// reference project for measuring the compiler.
class SampleCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("sample"); }
    QString Summary() const override
    {
        return QStringLiteral("write a sample project showing every item kind");
    }
    QString Usage() const override
    {
        return QStringLiteral("sample [--reference [--programs N]] -o PROJECT.kvled");
    }
    int Run(const QStringList& args, std::ostream& out, std::ostream& err) override;
};

} // namespace kavet::cli
