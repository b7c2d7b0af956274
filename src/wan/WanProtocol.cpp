/*
 * Pure helpers for the WAN envelope protocol, used by the server. They classify incoming envelopes
 * and decide what a heartbeat triggers. They map each job type to its procedure and to the
 * statuses it shows. They also build the transfer-start, heartbeat-setting and acknowledgement
 * payloads, and split a transfer into pieces. None of them keeps state.
 */
#include "wan/WanProtocol.h"

#include "link/TransferHeader.h"
#include "wan/ContentStamp.h"
#include "wan/Envelope.h"

#include <cstdio>

namespace kavet::wan {

Inbound ClassifyEnvelope(link::ByteView envelope)
{
    Inbound inbound;
    auto opened = OpenEnvelope(envelope);
    if (!opened) {
        // An envelope that does not open stays `Ignored`, with command 0.
        return inbound;
    }
    inbound.command = opened->command;
    const Bytes& payload = opened->payload;
    switch (opened->command) {
    case kRegistrationCommand:
        // A registration whose serial number is empty or longer than 40 bytes is left `Ignored`,
        // but its command is still recorded.
        if (!payload.empty() && payload.size() <= kMaxSerialNumber) {
            inbound.kind = Inbound::Kind::Registration;
            inbound.serialNumber = payload;
        }
        break;
    case kHeartbeatCommand:
        inbound.kind = Inbound::Kind::Heartbeat;
        inbound.stamp = HeartbeatStamp(payload);
        break;
    default:
        inbound.kind = Inbound::Kind::Reply;
        inbound.payload = payload;
        break;
    }
    return inbound;
}

HeartbeatAction DecideOnHeartbeat(
    SendStatus status, const std::string& reportedStamp, const std::string& contentStamp, uint8_t resends)
{
    if (status == SendStatus::Queued) {
        return HeartbeatAction::SendQueued;
    }
    // For example, status Sent with the stamps "A" and "B" and `resends` 1 gives Resend. The same
    // call with `resends` 3 gives Nothing, until a new send resets the count.
    if (reportedStamp == contentStamp || resends >= kMaxResends) {
        return HeartbeatAction::Nothing;
    }
    return HeartbeatAction::Resend;
}

JobProcedure ProcedureOf(WanJobType type)
{
    switch (type) {
    case WanJobType::TimeCalibration:
    case WanJobType::PowerOn:
    case WanJobType::DotFrequency:
        return JobProcedure::SendOnly;
    case WanJobType::Brightness:
    case WanJobType::PowerOff:
    case WanJobType::TimedSwitch:
    case WanJobType::HeartbeatSetting:
        return JobProcedure::SendAndConfirm;
    case WanJobType::Firmware:
    case WanJobType::ScreenData:
        // Firmware and ScreenData leave the switch and reach the BulkTransfer return below.
        break;
    }
    return JobProcedure::BulkTransfer;
}

SendStatus FailureStatusOf(WanJobType type)
{
    return type == WanJobType::HeartbeatSetting ? SendStatus::HeartbeatSetFailed : SendStatus::SendFailed;
}

SendStatus SuccessStatusOf(WanJobType type)
{
    switch (type) {
    case WanJobType::TimeCalibration:
        return SendStatus::TimingSuccessfully;
    case WanJobType::Brightness:
        return SendStatus::BrightnessAdjusted;
    case WanJobType::PowerOn:
        return SendStatus::TurnedOn;
    case WanJobType::PowerOff:
        return SendStatus::TurnedOff;
    case WanJobType::TimedSwitch:
        return SendStatus::SetupSaved;
    case WanJobType::DotFrequency:
        return SendStatus::FrequencySet;
    case WanJobType::HeartbeatSetting:
        return SendStatus::HeartbeatSet;
    case WanJobType::Firmware:
        return SendStatus::UpgradeSucceeded;
    case WanJobType::ScreenData:
        break;
    }
    return SendStatus::SentSuccessfully;
}

std::optional<WanJobType> JobTypeOf(uint16_t value)
{
    // A linear search over the nine known values, so a value that is not one of them (0x0000, say)
    // gives nothing.
    for (WanJobType type : { WanJobType::TimeCalibration, WanJobType::Brightness, WanJobType::PowerOn,
             WanJobType::PowerOff, WanJobType::TimedSwitch, WanJobType::DotFrequency,
             WanJobType::HeartbeatSetting, WanJobType::Firmware, WanJobType::ScreenData }) {
        if (static_cast<uint16_t>(type) == value) {
            return type;
        }
    }
    return std::nullopt;
}

bool AnswersJob(uint8_t replyCommand, uint8_t awaitedCommand)
{
    if (replyCommand == awaitedCommand) {
        return true;
    }
    // These are the job values, and their low bytes are 0x10, 0x22, 0x82 and 0x83. For example,
    // while awaiting 0x22, a reply 0x10 is refused but a reply 0x55 is taken.
    for (uint16_t type : { 0x0110, 0x0722, 0x8282, 0x8383 }) {
        if (replyCommand == static_cast<uint8_t>(type & 0xFF)) {
            return false;
        }
    }
    // The transfer start values count only when they are the awaited value itself, which was
    // matched above.
    return replyCommand != kFirmwareStartCommand && replyCommand != kDataStartCommand;
}

link::Bytes TransferStartPayload(WanJobType type)
{
    if (type == WanJobType::Firmware) {
        return { 0x00 };
    }
    return link::BuildTransferStartHeader(link::TransferKind::Program, link::TransferHeaderForm::Plain, 0);
}

uint8_t TransferStartCommand(WanJobType type)
{
    return type == WanJobType::Firmware ? kFirmwareStartCommand : kDataStartCommand;
}

link::Bytes HeartbeatSettingPayload(int seconds)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "*heartbeat:%.3d;", seconds);
    // The length is clamped to 0..31, so a negative or truncated `snprintf` result never reads
    // past `text`. For example, 60 gives "*heartbeat:060;", which is 15 bytes.
    return link::Bytes(text, text + std::max(0, std::min<int>(n, sizeof text - 1)));
}

std::optional<uint8_t> HeartbeatOfSettingPayload(link::ByteView payload)
{
    if (payload.size() < 4 || payload.back() != ';') {
        return std::nullopt;
    }
    int value = 0;
    // Reads the three bytes just before the final ';'. For "*heartbeat:060;" these are '0', '6',
    // '0', which gives 60.
    for (size_t i = payload.size() - 4; i < payload.size() - 1; ++i) {
        if (payload[i] < '0' || payload[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (payload[i] - '0');
    }
    if (value > 255) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

std::vector<size_t> PieceSizes(size_t total, size_t packetSize)
{
    // A packet size of 0 is treated as 1, so the division below never divides by zero.
    packetSize = std::max<size_t>(packetSize, 1);
    // For example, 10 bytes in packets of 4 gives {4, 4, 2}, and a total of 0 gives no pieces.
    std::vector<size_t> sizes(total / packetSize, packetSize);
    if (total % packetSize != 0) {
        sizes.push_back(total % packetSize);
    }
    return sizes;
}

link::Bytes HeartbeatAcknowledgement(link::ByteView serialNumber)
{
    const link::Bytes ack { 0x00 };
    auto envelope = BuildEnvelopeFromBytes(serialNumber, {}, ack, kHeartbeatCommand);
    // When the envelope cannot be built, the acknowledgement is empty.
    return envelope ? std::move(envelope).value() : link::Bytes {};
}

WanTimings WanTimings::Scaled(double factor) const
{
    WanTimings t = *this;
    // Each wait is scaled by `link::ScaleWait`, and the copy is returned, leaving this one
    // unchanged.
    for (link::Millis* wait :
        { &t.confirm, &t.start, &t.pieceWritable, &t.done, &t.detectionInterval, &t.registrationDeadline }) {
        *wait = link::ScaleWait(*wait, factor);
    }
    return t;
}

} // namespace kavet::wan
