#pragma once

#include "link/Bytes.h"
#include "link/Cancellation.h"
#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"
#include "link/Sinks.h"
#include "link/Transport.h"

namespace kavet::link {

// Reads the screen data a controller stores (its project archive section)
// over the TCP link: waits for the controller, connects, logs in when a
// password is set (a refused login asks `prompter` for the password and
// tries again; no or an empty answer stops), then the memory reads: the
// address at 0x21, the 6-byte header there with the stored length (above
// 8 MiB is refused with "ReadBackLengthTooLarge"), and the data in chunks
// of at most 8169 bytes, each reply read whole within
// `timings.memoryReply`. A controller that stops answering or closes ends
// it with "ReadBackConnectionFailed", a malformed chunk reply with
// "ReadBackReplyError", a failure of the first two reads with
// "ReadBackNoData". Finally the power-on frame goes out unanswered and the
// connection closes. `data` holds the stored bytes only on success.
LinkOutcome ReadBack(const TcpLinkSettings& settings, PasswordPrompter& prompter, Bytes& data,
    const Cancellation& cancel = {});

// The memory reads of ReadBack over a connection that is already
// authorised: whatever the controller answers, the result is either the
// stored bytes (at most 8 MiB, exactly the length the stored header gives)
// or a failure with its message, and `data` is set only on success.
LinkOutcome ReadStoredScreenData(Transport& transport, const TcpTimings& timings, Bytes& data);

} // namespace kavet::link
