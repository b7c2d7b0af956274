/*
 * Reruns a link operation with passwords asked of the user while a TCP login is refused as
 * WrongPassword, writing each answer into the caller's settings before the rerun.
 */
#include "link/PasswordRetry.h"

#include "link/TcpLink.h"

namespace kavet::link {

namespace {

// A person who keeps typing wrong passwords is asked at most this often.
constexpr int kMaxQuestions = 3;

} // namespace

LinkOutcome WithAskedPassword(LinkSettings& settings, PasswordPrompter& prompter,
    const std::function<LinkOutcome(const LinkSettings&)>& operation)
{
    LinkOutcome outcome = operation(settings);
    auto* tcp = std::get_if<TcpLinkSettings>(&settings);
    // For non-TCP settings `tcp` is null and the first outcome is returned; otherwise at most 3
    // questions, so at most 4 runs.
    for (int question = 0; tcp && question < kMaxQuestions && outcome.error == LinkError::WrongPassword;
         ++question) {
        const auto answer = prompter.AskPassword(outcome.message.value_or(MessageOf(keys::kWrongPassword)));
        if (!answer || answer->isEmpty()) {
            break;
        }
        tcp->password = *answer;
        outcome = operation(settings);
    }
    return outcome;
}

} // namespace kavet::link
