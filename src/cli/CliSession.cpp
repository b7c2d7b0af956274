/*
 * Loads a project into the session's tree, but only after CheckInput, so directories, devices and
 * oversized files are refused before the loader opens them.
 */
#include "cli/CliSession.h"

#include "cli/CliFiles.h"
#include "cli/CliTexts.h"
#include "model/ProjectLoader.h"

namespace kavet::cli {

std::optional<QString> CliSession::Load(const QString& path, const CliTexts& texts)
{
    if (auto refused = CheckInput(path, texts)) {
        return refused;
    }
    ProjectLoader loader(tree);
    if (!loader.Load(path)) {
        return texts.Text(loader.Error());
    }
    return std::nullopt;
}

} // namespace kavet::cli
