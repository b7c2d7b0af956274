/*
 * Drives the TCP read-back: find the controller, log in with asked passwords, run the three
 * memory-read steps of MemoryReadPlan over the connection, then switch the display on and close.
 * Each memory read is one request frame and one whole reply checked by OpenMemoryReadReply;
 * failures are tagged with their step and a message key, except cancellations, which pass through
 * unchanged.
 */
#include "link/ReadBack.h"

#include "link/DeviceCommands.h"
#include "link/MemoryReadPlan.h"
#include "link/Replies.h"
#include "link/TcpLink.h"

#include <algorithm>

namespace kavet::link {

namespace {

// A person who keeps typing wrong passwords is asked at most this often.
constexpr int kMaxPasswordQuestions = 5;

// Connects and logs in, asking for the password again while the controller
// refuses it.
LinkOutcome ConnectAsking(TcpLinkSettings& settings, PasswordPrompter& prompter, const Cancellation& cancel,
    std::unique_ptr<TcpTransport>& transport)
{
    // Both WrongPassword and LoginRefused lead to a question; other failures return at once. The
    // limit is checked before asking, so questions 0..4 are asked and the sixth failed connect
    // returns.
    for (int question = 0;; ++question) {
        auto connected = ConnectController(settings, cancel, transport);
        if (connected
            || (connected.error != LinkError::WrongPassword && connected.error != LinkError::LoginRefused)) {
            return connected;
        }
        if (question == kMaxPasswordQuestions) {
            return connected;
        }
        const auto answer = prompter.AskPassword(MessageOf(keys::kWrongPassword));
        if (!answer || answer->isEmpty()) {
            return connected;
        }
        // The answer goes into the settings passed in, so the next connect tries it.
        settings.password = *answer;
    }
}

// One memory read: the request, then its reply of exactly length + 23
// bytes within `wait`. A reply that came but is malformed is WrongReply.
LinkOutcome ReadMemory(
    Transport& transport, const MemoryReadRequest& request, const TcpTimings& timings, Bytes& data)
{
    if (auto sent
        = transport.Write(BuildMemoryReadFrame(request.address, request.length), timings.headerWrite);
        !sent) {
        return sent;
    }
    Bytes reply;
    // The whole reply is asked for at once, e.g. 4 + 23 = 27 bytes for the stored address read.
    if (auto read
        = transport.Read(size_t { request.length } + kMemoryReadReplyOverhead, timings.memoryReply, reply);
        !read) {
        return read;
    }
    auto opened = OpenMemoryReadReply(reply, request.length);
    if (!opened) {
        return LinkOutcome::Failure(LinkError::WrongReply, opened.error());
    }
    data = std::move(opened).value();
    return LinkOutcome::Success();
}

LinkOutcome WithMessage(LinkOutcome outcome, const char* key, const std::string& step)
{
    // A cancellation keeps its own reason and message so it is not reported as a read failure.
    if (outcome.error != LinkError::Cancelled) {
        outcome.reason = step + ": " + outcome.reason;
        outcome.message = MessageOf(key);
    }
    return outcome;
}

} // namespace

LinkOutcome ReadStoredScreenData(Transport& transport, const TcpTimings& timings, Bytes& data)
{
    Bytes address;
    if (auto read = ReadMemory(transport, StoredAddressRequest(), timings, address); !read) {
        return WithMessage(read, keys::kReadBackNoData, "stored data address");
    }
    const auto headerRequest = StoredHeaderRequest(address);
    Bytes header;
    // A wrong-sized address reply becomes a WrongReply failure here, so it takes the same no-data
    // message as a failed read.
    auto read = headerRequest ? ReadMemory(transport, *headerRequest, timings, header)
                              : LinkOutcome::Failure(LinkError::WrongReply, headerRequest.error());
    if (!read) {
        return WithMessage(read, keys::kReadBackNoData, "stored data header");
    }
    const auto length = StoredLength(header);
    if (!length) {
        return LinkOutcome::Failure(LinkError::WrongReply, length.error(), MessageOf(keys::kReadBackLength));
    }
    // headerRequest holds a value here, since a failed header request already returned through
    // `read`.
    const auto plan = PlanMemoryReads(headerRequest->address, *length);
    if (!plan) {
        return LinkOutcome::Failure(LinkError::WrongReply, plan.error(), MessageOf(keys::kReadBackLength));
    }
    Bytes result;
    result.reserve(*length);
    Bytes chunk;
    for (size_t i = 0; i < plan->size(); ++i) {
        const std::string step = "chunk " + std::to_string(i + 1) + " of " + std::to_string(plan->size());
        // `chunk` is reused; each successful read replaces its contents before they are appended.
        if (auto got = ReadMemory(transport, (*plan)[i], timings, chunk); !got) {
            const bool malformed = got.error == LinkError::WrongReply;
            return WithMessage(got, malformed ? keys::kReadBackReply : keys::kReadBackConnection, step);
        }
        // StoredLength refuses lengths under 6 and the first chunk starts at the header address,
        // so `result` holds at least the 6 header bytes the check after the loop compares.
        Append(result, chunk);
    }
    // The data starts with the header read first; other bytes there mean
    // the memory changed between the reads.
    if (!std::equal(header.begin(), header.end(), result.begin())) {
        return LinkOutcome::Failure(
            LinkError::WrongReply, "stored data changed while it was read", MessageOf(keys::kReadBackReply));
    }
    data = std::move(result);
    return LinkOutcome::Success();
}

LinkOutcome ReadBack(
    const TcpLinkSettings& given, PasswordPrompter& prompter, Bytes& data, const Cancellation& cancel)
{
    // Works on a copy, so asked passwords do not change the caller's settings.
    TcpLinkSettings settings = given;
    const auto& t = settings.timings;
    if (auto found = WaitForController(settings, cancel); !found) {
        return found;
    }
    if (!PauseUnlessCancelled(t.readBackSettle, cancel)) {
        return CancelledFailure();
    }
    std::unique_ptr<TcpTransport> transport;
    if (auto connected = ConnectAsking(settings, prompter, cancel, transport); !connected) {
        return connected;
    }
    Bytes stored;
    LinkOutcome outcome = ReadStoredScreenData(*transport, t, stored);
    if (outcome) {
        // The display is switched on again after the reads.
        if (PauseUnlessCancelled(t.powerOnPause, cancel)) {
            // The outcome of the power-on write does not change the result.
            transport->Write(BuildPowerOnFrame(), t.headerWrite);
        }
        data = std::move(stored);
    }
    // The connection is closed on every path that reached it, success or failure.
    transport->Close();
    // A cancellation seen by now outranks the reads' outcome, even a successful one.
    if (cancel.IsCancelled()) {
        return CancelledFailure();
    }
    return outcome;
}

} // namespace kavet::link
