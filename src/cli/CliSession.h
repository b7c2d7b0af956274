#pragma once

#include "compiler/SystemSetup.h"
#include "config/StreamMessageSink.h"
#include "model/ProjectTree.h"

#include <ostream>

namespace kavet::cli {

// The settings, language texts, environment, messages and project tree one
// command works on. Messages are printed in the configured language on the
// error stream; questions are answered with yes, as nobody can be asked.
struct CliSession {
    explicit CliSession(std::ostream& err)
        : messages(err, files.texts, true)
        , tree(environment, messages)
    {
    }
    SystemFiles files;
    SystemEnvironment environment { files.config, files.texts };
    StreamMessageSink messages;
    ProjectTree tree;
};

} // namespace kavet::cli
