#pragma once

#include "link/Bytes.h"
#include "link/LinkSettings.h"
#include "wan/DeviceStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavet::wan {

// Envelope values between the server and its controllers.
inline constexpr uint8_t kRegistrationCommand = 0x02; // controller: its serial number
inline constexpr uint8_t kHeartbeatCommand = 0x18; // both ways: heartbeat and its acknowledgement
inline constexpr uint8_t kFirmwareStartCommand = 0x26; // server: a firmware transfer begins
inline constexpr uint8_t kDataStartCommand = 0x27; // server: a screen data transfer begins
// A serial number is 1..40 bytes; a longer registration is ignored.
inline constexpr size_t kMaxSerialNumber = 40;

// What one received envelope means to the server.
struct Inbound {
    enum class Kind {
        Ignored, // does not open, or a registration without a usable serial number
        Registration,
        Heartbeat,
        Reply, // any other value: the answer a running job waits for
    };
    Kind kind = Kind::Ignored;
    uint8_t command = 0;
    link::Bytes serialNumber; // Registration
    std::string stamp; // Heartbeat: the stamp of the data the controller holds (may be empty)
    link::Bytes payload; // Reply
};

// Classifies one complete envelope. Every value but registration and
// heartbeat is a reply, so a heartbeat that arrives while a job waits for
// its confirmation stays a heartbeat and the job still gets its reply.
Inbound ClassifyEnvelope(link::ByteView envelope);

// What a heartbeat from a registered controller leads to.
enum class HeartbeatAction {
    Nothing,
    SendQueued, // data waits for this controller: send it whatever it reports
    Resend, // the controller holds other data than it was last sent: send it again
};

// Queued data goes out at once; a controller that reports the stamp of the
// data it was last sent needs nothing; otherwise it is sent again, at most
// `kMaxResends` times until the user sends anew.
inline constexpr uint8_t kMaxResends = 3;
HeartbeatAction DecideOnHeartbeat(
    SendStatus status, const std::string& reportedStamp, const std::string& contentStamp, uint8_t resends);

// The jobs the server runs for one controller: the high byte selects the
// procedure, the low byte is the envelope value of the job's payload.
enum class WanJobType : uint16_t {
    TimeCalibration = 0x0110,
    Brightness = 0x0210,
    PowerOn = 0x0310,
    PowerOff = 0x0410,
    TimedSwitch = 0x0510,
    DotFrequency = 0x0610,
    HeartbeatSetting = 0x0722,
    Firmware = 0x8282,
    ScreenData = 0x8383,
};

enum class JobProcedure {
    SendOnly, // success once the whole envelope went out
    SendAndConfirm, // success when a one-byte reply follows
    BulkTransfer, // start envelope, its one-byte reply, the pieces, a final one-byte reply
};

JobProcedure ProcedureOf(WanJobType type);
// The status a job shows while it runs and keeps when it fails.
SendStatus FailureStatusOf(WanJobType type);
SendStatus SuccessStatusOf(WanJobType type);
// Whether a job is known by this type value.
std::optional<WanJobType> JobTypeOf(uint16_t value);

// Whether a reply with envelope value `replyCommand` can answer an envelope
// the server sent with value `awaitedCommand`. Controllers answer with a
// one-byte payload; one that names another value the server sends (the late
// answer to an earlier job, say) is not this job's answer. Any other value
// is taken.
bool AnswersJob(uint8_t replyCommand, uint8_t awaitedCommand);

// The start envelope payload of a bulk transfer: 00 for firmware, the plain
// data-transfer start header for screen data.
link::Bytes TransferStartPayload(WanJobType type);
uint8_t TransferStartCommand(WanJobType type);

// "*heartbeat:%.3d;": the payload that sets a controller's heartbeat.
link::Bytes HeartbeatSettingPayload(int seconds);
// The interval a heartbeat setting payload sets (its three digits before
// the final ';'); nothing when it has not that form.
std::optional<uint8_t> HeartbeatOfSettingPayload(link::ByteView payload);

// The sizes of the pieces a transfer of `total` bytes goes out in: pieces
// of `packetSize` (at least 1), the last one the remainder.
std::vector<size_t> PieceSizes(size_t total, size_t packetSize);

// The acknowledgement of a heartbeat, to `serialNumber`.
link::Bytes HeartbeatAcknowledgement(link::ByteView serialNumber);

// Every wait of the WAN jobs and the server. Defaults are the controllers'.
struct WanTimings {
    link::Millis confirm { 3000 }; // the one-byte reply to a confirmed command
    link::Millis start { 60000 }; // the one-byte reply to a transfer's start envelope
    link::Millis pieceWritable { 8000 }; // each piece (and each command envelope) must be taken within it
    link::Millis done { 42000 }; // the one-byte reply after the last piece
    link::Millis detectionInterval { 1000 }; // how often silent controllers are looked for
    link::Millis registrationDeadline { 30000 }; // a new connection must register within it

    WanTimings Scaled(double factor) const;
};

// Bounds on what outside peers can make the server hold.
struct WanLimits {
    size_t maxUnregistered = 4096; // connections not yet registered; more are closed at once
    size_t maxInboundEnvelope = 4096; // largest envelope a controller may send
    size_t maxPendingReplies = 64 * 1024; // acknowledgements waiting for a controller that does not read
};

} // namespace kavet::wan
