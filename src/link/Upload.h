#pragma once

#include "link/Bytes.h"
#include "link/Cancellation.h"
#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"
#include "link/Sinks.h"
#include "link/TransferHeader.h"

#include <functional>
#include <memory>
#include <vector>

namespace kavet::link {

// One transfer of data to a controller over `link`.
struct UploadRequest {
    LinkSettings link;
    Bytes data; // the compiled screen data
    TransferKind kind = TransferKind::Program;
};

// Delivers the data on the calling thread: link preparation, start header,
// ready 03, the packets with the link's pacing, done 88, progress 0..50 on
// `progress`. Every wait is bounded by the link's timings; `cancel` ends it
// promptly with LinkError::Cancelled. The link is closed in every case.
LinkOutcome Upload(const UploadRequest& request, ProgressSink& progress, const Cancellation& cancel = {});

// The progress positions an upload of `packets` packets reaches after each
// packet, in order (position 3 before the first; 50 follows the last). A
// plan of at most 46 raises.
std::vector<int> ProgressPlan(size_t packets);

// An operation on its own worker thread. Wait() blocks until it ended and
// gives its outcome; Cancel() asks it to end at once; the destructor
// cancels and joins. `done`, when given, runs on the worker with the
// outcome just before the operation counts as finished.
class LinkTask {
public:
    using Done = std::function<void(const LinkOutcome&)>;
    using Work = std::function<LinkOutcome(const Cancellation&)>;

    explicit LinkTask(Work work, Done done = {});
    ~LinkTask();
    LinkTask(const LinkTask&) = delete;
    LinkTask& operator=(const LinkTask&) = delete;

    LinkOutcome Wait();
    void Cancel();
    bool Finished() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Starts Upload on a worker. `progress` must outlive the task.
std::unique_ptr<LinkTask> StartUpload(
    UploadRequest request, ProgressSink& progress, LinkTask::Done done = {});

} // namespace kavet::link
