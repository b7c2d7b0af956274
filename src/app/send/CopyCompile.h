#pragma once

#include "model/MessageSink.h"
#include "model/ProjectTree.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kavet::app {

// Runs work on a copy of the project on a worker thread, so that compiling a
// big screen never holds up the window. The project is written as its file
// text on the window thread and loaded again into a tree of the worker's own;
// the window's model is never touched off its thread. Messages the copy
// shows (the send checks, the compiler's reasons) are collected and handed
// back with the end of the work. One piece of work at a time.
class CopyCompile {
public:
    // Runs on the worker with the copy; what it computes it keeps itself.
    using Work = std::function<void(ProjectTree& copy)>;
    // Runs on `context`'s thread once the work ended: `loaded` false when
    // the copy did not load (the work did not run), and the messages the
    // work made the copy show, in order.
    using Done = std::function<void(bool loaded, std::vector<Message> messages)>;

    explicit CopyCompile(QObject* context);
    // Waits for a running piece of work.
    ~CopyCompile();
    CopyCompile(const CopyCompile&) = delete;
    CopyCompile& operator=(const CopyCompile&) = delete;

    // False (and nothing runs) while another piece of work runs.
    bool Start(ProjectTree& tree, Work work, Done done);
    bool IsBusy() const { return busy_; }

    // Called on the worker before the copy is loaded (tests hold it there).
    void SetWorkerHook(std::function<void()> hook) { hook_ = std::move(hook); }

private:
    void Join();

    QObject* context_;
    std::function<void()> hook_;
    std::thread worker_;
    bool busy_ = false;
    // Shared with the worker's queued end, which may arrive after this is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kavet::app
