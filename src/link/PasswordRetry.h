#pragma once

#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"
#include "link/Sinks.h"

#include <functional>

namespace kavet::link {

// Runs `operation` on `settings`; while a TCP controller refuses the login
// password, asks `prompter` and runs it again with the answer (a few times
// at most). No answer or an empty one keeps the refusal. `settings` keeps
// the last password tried.
LinkOutcome WithAskedPassword(LinkSettings& settings, PasswordPrompter& prompter,
    const std::function<LinkOutcome(const LinkSettings&)>& operation);

} // namespace kavet::link
