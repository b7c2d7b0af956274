/*
 * Runs a caller's work on a worker thread against a project copy rebuilt from its saved text, then
 * queues the outcome back to the context object's thread. Start serialises the tree on the calling
 * thread and reclaims any earlier worker. It keeps busy_ set until the queued end clears it. A
 * shared alive flag makes that end do nothing once the object is destroyed.
 */
#include "app/send/CopyCompile.h"

#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"

#include <QMetaObject>

namespace kavet::app {

namespace {

// Keeps what the copy shows; questions get the answer that goes on.
class CollectingSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        messages.push_back(message);
        // Answering Yes lets any question the copy raises go on as if the person agreed.
        return message.style == MessageStyle::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    std::vector<Message> messages;
};

} // namespace

CopyCompile::CopyCompile(QObject* context)
    : context_(context)
{
}

CopyCompile::~CopyCompile()
{
    *alive_ = false;
    Join();
}

void CopyCompile::Join()
{
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool CopyCompile::Start(ProjectTree& tree, Work work, Done done)
{
    if (busy_) {
        return false;
    }
    // Since busy_ is false here, an earlier worker has already queued its end. Joining it is
    // needed before worker_ is reassigned, because assigning over a joinable std::thread
    // terminates the program.
    Join();
    busy_ = true;
    const QByteArray text = ProjectSaver(tree).ToText().toUtf8();
    const ModelEnvironment& environment = tree.Environment();
    worker_ = std::thread([this, text, &environment, work = std::move(work), done = std::move(done),
                              hook = hook_, alive = alive_]() mutable {
        if (hook) {
            hook();
        }
        CollectingSink sink;
        bool loaded = false;
        {
            ProjectTree copy(environment, sink);
            loaded = ProjectLoader(copy).LoadBytes(text, QString());
            // What loading said, the person saw when the project opened.
            sink.messages.clear();
            if (loaded) {
                work(copy);
            }
        }
        QMetaObject::invokeMethod(
            context_,
            [this, alive, loaded, done = std::move(done), messages = std::move(sink.messages)]() mutable {
                // The destructor clears this flag before joining, so an end arriving afterwards
                // never touches the destroyed object.
                if (!*alive) {
                    return;
                }
                busy_ = false;
                done(loaded, std::move(messages));
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace kavet::app
