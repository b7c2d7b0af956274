#pragma once

#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"

#include <ostream>

namespace kavet::cli {

// Prints messages as lines on the error stream and answers every question
// with yes: nobody can be asked on a command line.
class PrintingMessageSink : public MessageSink {
public:
    explicit PrintingMessageSink(std::ostream& err)
        : err_(err)
    {
    }
    MessageAnswer Show(const Message& message) override;

private:
    std::ostream& err_;
};

// The environment, messages and project tree one command works on.
struct CliSession {
    explicit CliSession(std::ostream& err)
        : messages(err)
        , tree(environment, messages)
    {
    }
    ModelEnvironment environment;
    PrintingMessageSink messages;
    ProjectTree tree;
};

} // namespace kavet::cli
