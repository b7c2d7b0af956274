/*
 * Lets a worker thread ask a question on the window thread and block until it is answered. The
 * worker creates a shared PendingAnswer, queues the question on the context object, then waits.
 * Either the window-thread call or a cancellation fills the answer, and only the first one to do
 * so counts.
 */
#include "app/send/WindowPrompter.h"

#include <QMetaObject>
#include <condition_variable>
#include <mutex>

namespace kavet::app {

namespace {

// The answer the window thread hands to the waiting worker.
struct PendingAnswer {
    std::mutex lock;
    std::condition_variable ready;
    bool done = false;
    std::optional<QString> answer;

    // Only the first answer is kept; a later answer or cancellation does nothing.
    void Give(std::optional<QString> given)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (done) {
                return;
            }
            done = true;
            answer = std::move(given);
        }
        // Notified after the lock is released, so the woken worker does not block straight away on
        // the same mutex.
        ready.notify_all();
    }
};

} // namespace

WindowPasswordPrompter::WindowPasswordPrompter(QObject* context, Ask ask, link::Cancellation cancel)
    : context_(context)
    , ask_(std::move(ask))
    , cancel_(std::move(cancel))
{
}

std::optional<QString> WindowPasswordPrompter::AskPassword(const Message& question)
{
    // Shared ownership keeps the answer alive for the queued call and the cancel callback, even if
    // either runs after this call has returned.
    auto pending = std::make_shared<PendingAnswer>();
    const auto registration = cancel_.OnCancel([pending] { pending->Give(std::nullopt); });
    QObject* context = context_.data();
    if (context == nullptr
        || !QMetaObject::invokeMethod(
            context, [pending, ask = ask_, question] { pending->Give(ask(question)); },
            Qt::QueuedConnection)) {
        // No answer when the window is gone or the call cannot be queued, so the worker is not
        // left waiting for a call that will never run.
        return std::nullopt;
    }
    std::unique_lock<std::mutex> hold(pending->lock);
    pending->ready.wait(hold, [&] { return pending->done; });
    return pending->answer;
}

} // namespace kavet::app
