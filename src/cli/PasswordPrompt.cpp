#include "cli/PasswordPrompt.h"

#include "cli/CliTexts.h"
#include "cli/Command.h"

#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace kavet::cli {

namespace {

// A password longer than a login frame can carry is not a password.
constexpr size_t kMaxAnswerBytes = 1024;

// Turns the terminal's echo off for its lifetime.
class EchoOff {
public:
    EchoOff()
    {
        if (::tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            changed_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (changed_) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_ {};
    bool changed_ = false;
};

} // namespace

TerminalPasswordPrompter::TerminalPasswordPrompter(std::ostream& err, const CliTexts& texts, QString target)
    : err_(err)
    , texts_(texts)
    , target_(std::move(target))
{
}

std::optional<QString> TerminalPasswordPrompter::AskPassword(const Message& question)
{
    if (::isatty(STDIN_FILENO) == 0) {
        return std::nullopt;
    }
    std::string answer;
    {
        // Echo goes off before the question, so nothing typed in answer shows.
        const EchoOff quiet;
        err_ << texts_.Text(question) << "\n" << texts_.Text("AskPassword").arg(target_) << " " << std::flush;
        std::getline(std::cin, answer);
    }
    err_ << "\n";
    if (!std::cin || answer.size() > kMaxAnswerBytes) {
        std::cin.clear();
        return std::nullopt;
    }
    return QString::fromStdString(answer);
}

} // namespace kavet::cli
