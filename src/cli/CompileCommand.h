#pragma once

#include "cli/Command.h"

namespace kavet::cli {

// Validates a screen of a project and compiles it into screen data.
class CompileCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("compile"); }
    QString Summary() const override { return QStringLiteral("check a screen and compile it into st.bin"); }
    QString Usage() const override
    {
        return QStringLiteral("compile PROJECT.kvled [--screen NAME] [-o FILE]");
    }
    int Run(const QStringList& args, std::ostream& out, std::ostream& err) override;
};

// Prints what a screen data file holds.
class InspectCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("inspect"); }
    QString Summary() const override
    {
        return QStringLiteral("print what an st.bin holds and check its sums");
    }
    QString Usage() const override { return QStringLiteral("inspect FILE"); }
    int Run(const QStringList& args, std::ostream& out, std::ostream& err) override;
};

// Reads the project archive of a screen data file back into a project.
class ReadbackCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("readback"); }
    QString Summary() const override
    {
        return QStringLiteral("turn the project archive of an st.bin (or a raw archive) into a project");
    }
    QString Usage() const override { return QStringLiteral("readback FILE -o PROJECT.kvled"); }
    int Run(const QStringList& args, std::ostream& out, std::ostream& err) override;
};

} // namespace kavet::cli
