/*
 * Runs an upload from start to end and can run it on a worker thread. Upload checks the packet
 * size and the data length, then makes and prepares the link and calls RunTransfer. It closes the
 * link whatever the result and fills the progress bar on success. RunTransfer sends the start
 * header and waits for ready, writes the data in packets that the link paces, moves progress along
 * ProgressPlan, then waits for done. LinkTask runs the work on its own thread and shares the
 * outcome through a State guarded by a mutex.
 */
#include "link/Upload.h"

#include "link/ControllerLink.h"
#include "link/Replies.h"

#include <condition_variable>
#include <limits>
#include <thread>

namespace kavet::link {

namespace {

constexpr int kReadyPosition = 3;
// The progress bar rises at most this many times between ready and done.
constexpr size_t kProgressRaises = 46;

// Puts the failing step in front of the reason, as in "start header: …"; a cancellation keeps its
// reason as it is.
LinkOutcome Step(LinkOutcome outcome, const char* step)
{
    if (!outcome && outcome.error != LinkError::Cancelled) {
        outcome.reason = std::string(step) + ": " + outcome.reason;
    }
    return outcome;
}

} // namespace

LinkOutcome RunTransfer(ControllerLink& link, const UploadRequest& request, ProgressSink& progress)
{
    if (auto allowed = link.BeforeTransfer(); !allowed) {
        return allowed;
    }
    const UploadPolicy policy = link.Policy();
    Transport& transport = link.transport();
    const ByteView data(request.data);

    // Only the long form uses the length, and Upload has already limited the data to 32 bits.
    const Bytes header = BuildTransferStartHeader(
        request.kind, policy.headerForm, policy.flags, static_cast<uint32_t>(data.size()));
    if (auto sent = transport.Write(header, policy.headerWrite); !sent) {
        return Step(sent, "start header");
    }
    if (auto ready = AwaitReply(transport, kReplyReady, policy.ready, "ready"); !ready) {
        return NameTheWait(ready, keys::kNoReady);
    }
    progress.SetPosition(kReadyPosition);

    const size_t packetSize = static_cast<size_t>(policy.packetSize);
    // This is a ceiling division: 1000 bytes in packets of 256 give 4 packets, the last of 232
    // bytes. Empty data gives 0 packets, so the loop is skipped and done is awaited at once.
    const size_t packets = (data.size() + packetSize - 1) / packetSize;
    const std::vector<int> plan = ProgressPlan(packets);
    int position = kReadyPosition;
    for (size_t i = 0; i < packets; ++i) {
        const size_t offset = i * packetSize;
        const ByteView packet = data.subspan(offset, std::min(packetSize, data.size() - offset));
        const bool last = i + 1 == packets;
        auto sent = transport.Write(packet, policy.packetWrite);
        if (sent) {
            // Only a packet whose write succeeded is paced; a failed pace is reported as a missing
            // acknowledgement for packet i + 1.
            sent = NameTheWait(link.Pace(last), keys::kNoAcknowledgement,
                { QString::number(i + 1), QString::number(packets) });
        }
        if (!sent) {
            return Step(sent, ("packet " + std::to_string(i + 1) + " of " + std::to_string(packets)).c_str());
        }
        // The sink is called only when the planned position changes, so repeated positions are not
        // sent.
        if (plan[i] != position) {
            position = plan[i];
            progress.SetPosition(position);
        }
    }
    return NameTheWait(AwaitReply(transport, kReplyDone, policy.done, "done"), keys::kNoDone);
}

std::vector<int> ProgressPlan(size_t packets)
{
    std::vector<int> plan;
    plan.reserve(packets);
    if (packets == 0) {
        return plan;
    }
    int position = kReadyPosition;
    // With 100 packets, `every` is 3, so the position rises at packets 3, 6 … 99 and ends at 3 +
    // 33 = 36.
    if (packets > kProgressRaises) {
        const size_t every = (packets + kProgressRaises - 1) / kProgressRaises;
        for (size_t i = 1; i <= packets; ++i) {
            position += i % every == 0 ? 1 : 0;
            plan.push_back(position);
        }
    } else {
        // With 10 packets the step is 4, ending at 43; with 46 packets the step is 1, ending at
        // 49.
        const int step = static_cast<int>(kProgressRaises / packets);
        for (size_t i = 0; i < packets; ++i) {
            position += step;
            plan.push_back(position);
        }
    }
    return plan;
}

LinkOutcome Upload(const UploadRequest& request, ProgressSink& progress, const Cancellation& cancel)
{
    const LinkKind kind = KindOf(request.link);
    // Every settings type in the variant has a packetSize, which is checked against this link kind
    // before anything connects.
    const int packetSize = std::visit([](const auto& settings) { return settings.packetSize; }, request.link);
    if (const auto checked = CheckPacketSize(packetSize, kind); !checked) {
        return LinkOutcome::Failure(LinkError::Setting, checked.error(), checked.message());
    }
    constexpr size_t kLargestTransfer = std::numeric_limits<uint32_t>::max();
    if (request.data.size() > kLargestTransfer) {
        return LinkFailure(LinkError::Setting, "the data is too large for one transfer", keys::kDataTooLarge,
            { QString::number(request.data.size()), QString::number(kLargestTransfer) });
    }
    auto link = MakeControllerLink(request.link);
    LinkOutcome outcome = link->Prepare(progress, cancel);
    if (outcome) {
        outcome = RunTransfer(*link, request, progress);
    }
    link->Close();
    // After a cancel, any failure is reported as the cancellation, whichever step noticed it
    // first.
    if (cancel.IsCancelled() && !outcome) {
        return CancelledFailure();
    }
    if (outcome) {
        progress.SetPosition(ProgressSink::kMaximum);
    }
    return outcome;
}

struct LinkTask::State {
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    LinkOutcome outcome;
    Cancellation cancel;
    std::thread worker;
};

LinkTask::LinkTask(Work work, Done done)
    : state_(std::make_shared<State>())
{
    // The worker holds its own copy of State. `done` runs before `finished` is set, so Wait
    // returns only after `done` has returned.
    state_->worker = std::thread([state = state_, work = std::move(work), done = std::move(done)] {
        LinkOutcome outcome = work(state->cancel);
        if (done) {
            done(outcome);
        }
        std::lock_guard guard(state->lock);
        state->outcome = std::move(outcome);
        state->finished = true;
        state->changed.notify_all();
    });
}

LinkTask::~LinkTask()
{
    // Cancelling first lets a bounded wait end early before join blocks.
    Cancel();
    if (state_->worker.joinable()) {
        state_->worker.join();
    }
}

LinkOutcome LinkTask::Wait()
{
    std::unique_lock guard(state_->lock);
    // The predicate also covers a worker that finished before Wait was called.
    state_->changed.wait(guard, [this] { return state_->finished; });
    return state_->outcome;
}

void LinkTask::Cancel()
{
    state_->cancel.Cancel();
}

bool LinkTask::Finished() const
{
    std::lock_guard guard(state_->lock);
    return state_->finished;
}

std::unique_ptr<LinkTask> StartUpload(UploadRequest request, ProgressSink& progress, LinkTask::Done done)
{
    return std::make_unique<LinkTask>(
        [request = std::move(request), &progress](
            const Cancellation& cancel) { return Upload(request, progress, cancel); },
        std::move(done));
}

} // namespace kavet::link
