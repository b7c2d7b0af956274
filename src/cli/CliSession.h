#pragma once

#include "cli/Command.h"
#include "config/StreamMessageSink.h"
#include "model/ProjectTree.h"
#include "system/SystemSetup.h"

#include <optional>

namespace kavet::cli {

// The environment, messages and project tree one command works on.
// Messages are printed in the configured language on the error stream;
// questions are answered with yes, as nobody can be asked.
struct CliSession {
    explicit CliSession(const CliContext& context)
        : environment(context.files.paths, context.files.config, context.files.texts)
        , messages(context.err, context.files.texts, true)
        , tree(environment, messages)
    {
    }

    // Loads a project file after checking it is a regular file of a
    // readable size; the reason when it can't be loaded.
    std::optional<QString> Load(const QString& path, const CliTexts& texts);

    SystemEnvironment environment;
    StreamMessageSink messages;
    ProjectTree tree;
};

} // namespace kavet::cli
