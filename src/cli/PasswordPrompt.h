#pragma once

#include "link/PasswordRetry.h"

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

} // namespace kavet::cli
