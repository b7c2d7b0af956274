#pragma once

#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"
#include "link/Sinks.h"

#include <functional>
#include <ostream>

namespace kavet::cli {

class CliTexts;

// Asks for a controller's password on the terminal: the question on the
// error stream, the answer read from standard input without echo. Nothing
// when standard input is not a terminal (a script passes --password).
class TerminalPasswordPrompter : public link::PasswordPrompter {
public:
    TerminalPasswordPrompter(std::ostream& err, const CliTexts& texts, QString target);
    std::optional<QString> AskPassword(const Message& question) override;

private:
    std::ostream& err_;
    const CliTexts& texts_;
    QString target_;
};

// Runs `operation` on `settings`; while a TCP controller refuses the login
// password, asks `prompter` and runs it again with the answer (a few times
// at most). No answer or an empty one keeps the refusal.
link::LinkOutcome WithAskedPassword(link::LinkSettings& settings, link::PasswordPrompter& prompter,
    const std::function<link::LinkOutcome(const link::LinkSettings&)>& operation);

} // namespace kavet::cli
