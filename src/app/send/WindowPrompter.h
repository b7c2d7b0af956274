#pragma once

#include "link/Cancellation.h"
#include "link/Sinks.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace kavet::app {

// Asks a person for a controller's password from a link's worker thread:
// the question goes to the window thread as a queued call on `context`,
// where `ask` shows it, and the worker waits for the answer. Cancelling
// `cancel` (or the context's end, which cancels its tasks first) ends the
// wait with no answer, so a closing window never leaves a worker waiting.
class WindowPasswordPrompter : public link::PasswordPrompter {
public:
    using Ask = std::function<std::optional<QString>(const Message& question)>;

    WindowPasswordPrompter(QObject* context, Ask ask, link::Cancellation cancel);
    std::optional<QString> AskPassword(const Message& question) override;

private:
    QPointer<QObject> context_;
    Ask ask_;
    link::Cancellation cancel_;
};

} // namespace kavet::app
