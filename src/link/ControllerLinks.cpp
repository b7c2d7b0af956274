/*
 * Turns LinkSettings into a ControllerLink over a serial port or UDP (TCP links come from
 * MakeTcpLink) and carries device commands and upload pacing over it. A caller runs Prepare first,
 * which opens the transport and, on serial, probes for a controller. Command, Pace, Policy and
 * transport() rely on that open transport, and Close ends it. Command writes a frame and, unless
 * the kind is a brightness command, waits for the single done byte through AwaitReply. AwaitReply
 * turns short, long or wrong replies into WrongReply failures that name the bytes seen and the
 * byte expected.
 */
#include "link/ControllerLink.h"
#include "link/DeviceCommand.h"
#include "link/DeviceCommands.h"
#include "link/Replies.h"
#include "link/SerialTransport.h"
#include "link/TcpLink.h"
#include "link/UdpTransport.h"

namespace kavet::link {

// Success needs exactly one byte equal to `expected`. An empty reply, two bytes or a different
// byte all fail, with both sides shown in hex for the log and the translated message.
LinkOutcome ExpectReply(ByteView reply, uint8_t expected, const char* what)
{
    if (reply.size() == 1 && reply[0] == expected) {
        return LinkOutcome::Success();
    }
    const uint8_t wanted[] = { expected };
    const std::string received = HexBytes(reply);
    return LinkFailure(LinkError::WrongReply,
        "the controller answered " + received + " where " + HexBytes(wanted) + " (" + what + ") was expected",
        keys::kWrongAnswer, { QString::fromStdString(received), QString::fromStdString(HexBytes(wanted)) });
}

// Reads one byte within `wait`. Read failures other than cancellation get `what` put in front of
// their reason, so the log says which answer was missing.
LinkOutcome AwaitReply(Transport& transport, uint8_t expected, Millis wait, const char* what)
{
    Bytes reply;
    auto read = transport.Read(1, wait, reply);
    if (read.error == LinkError::WrongReply) {
        // A reply of another length: name what came and what was expected.
        read = ExpectReply(reply, expected, what);
    }
    if (!read) {
        // A cancellation keeps its reason as it is. A WrongReply rebuilt by ExpectReply above is
        // prefixed as well.
        if (read.error != LinkError::Cancelled) {
            read.reason = std::string(what) + ": " + read.reason;
        }
        return read;
    }
    // The read produced a byte, but it still has to be the expected one.
    return ExpectReply(reply, expected, what);
}

namespace {

LinkOutcome SendCommandFrame(Transport& transport, const DeviceCommand& command, Millis write, Millis answer)
{
    // A failed write is returned without waiting for any answer.
    if (auto sent = transport.Write(command.frame, write); !sent) {
        return sent;
    }
    if (!AwaitsAnswer(command.kind)) {
        return LinkOutcome::Success();
    }
    return AwaitReply(transport, kReplyDone, answer, "done");
}

class SerialLink : public ControllerLink {
public:
    explicit SerialLink(SerialLinkSettings settings)
        : settings_(std::move(settings))
    {
    }

    LinkOutcome Prepare(ProgressSink& progress, const Cancellation& cancel) override
    {
        // The endpoint is resolved to a device name first. A failure there is reported as a
        // settings error, not as a missing controller.
        const auto device = ResolveSerialDevice(settings_.endpoint);
        if (!device) {
            return LinkOutcome::Failure(LinkError::Setting, device.error(), device.message());
        }
        if (auto opened = SerialTransport::Open(
                *device, settings_.endpoint.baudRate, cancel, transport_, SerialPortName(settings_.endpoint));
            !opened) {
            return opened;
        }
        const auto& timings = settings_.timings;
        Bytes version;
        // Probe: a read-version frame is written, then three bytes are requested within the probe
        // wait. Any write or read failure other than cancellation becomes NotFound for this device
        // and carries the transport's reason.
        auto probe = transport_->Write(BuildReadVersionFrame(), timings.probeWrite);
        if (probe) {
            probe = transport_->Read(3, timings.probeAnswer, version);
        }
        if (!probe) {
            if (probe.error == LinkError::Cancelled) {
                return probe;
            }
            return LinkFailure(LinkError::NotFound,
                "no controller answers on " + device->toStdString() + " (" + probe.reason + ")",
                keys::kControllerNotFound);
        }
        // Progress position 2 is reported only after the probe passed.
        progress.SetPosition(2);
        return LinkOutcome::Success();
    }

    UploadPolicy Policy() const override
    {
        const auto& t = settings_.timings;
        // Serial uploads use the short transfer header, the configured flags, and separate header,
        // ready, packet and done waits.
        return { TransferHeaderForm::Short, settings_.flags, settings_.packetSize, t.headerWrite, t.ready,
            t.packetWrite, t.done };
    }

    // Serial pacing ignores whether the packet is the last one. Each packet is followed by a drain
    // within the packet drain wait.
    LinkOutcome Pace(bool) override { return transport_->Drain(settings_.timings.packetDrain); }

    LinkOutcome Command(const DeviceCommand& command) override
    {
        // On serial, each command kind has its own write and answer waits, chosen by WaitsOf.
        const auto waits = WaitsOf(command.kind);
        return SendCommandFrame(*transport_, command, waits.write, waits.answer);
    }

    // Valid only after Prepare opened the transport, because it dereferences transport_ without a
    // check.
    Transport& transport() override { return *transport_; }
    void Close() override
    {
        // Close can run after a Prepare that failed before any transport was opened, so it checks
        // first.
        if (transport_) {
            transport_->Close();
        }
    }

private:
    SerialTimings::CommandWaits WaitsOf(DeviceCommandKind kind) const
    {
        const auto& t = settings_.timings;
        // The brightness kinds share one wait pair. The switch and dot frequency kinds share the
        // settings pair, which is also the fallback for a value outside the enum.
        switch (kind) {
        case DeviceCommandKind::PowerOn:
            return t.powerOn;
        case DeviceCommandKind::PowerOff:
            return t.powerOff;
        case DeviceCommandKind::TimeCalibration:
            return t.timeCalibration;
        case DeviceCommandKind::ManualBrightness:
        case DeviceCommandKind::TimedBrightness:
        case DeviceCommandKind::CancelTimedBrightness:
            return t.brightness;
        case DeviceCommandKind::TimedSwitch:
        case DeviceCommandKind::CancelTimedSwitch:
        case DeviceCommandKind::DotFrequency:
            return t.settings;
        }
        return t.settings;
    }

    SerialLinkSettings settings_;
    std::unique_ptr<SerialTransport> transport_;
};

class LanLink : public ControllerLink {
public:
    explicit LanLink(LanLinkSettings settings)
        : settings_(std::move(settings))
    {
    }

    LinkOutcome Prepare(ProgressSink&, const Cancellation& cancel) override
    {
        return UdpTransport::Open(settings_.endpoint, cancel, transport_);
    }

    UploadPolicy Policy() const override
    {
        const auto& t = settings_.timings;
        // The LAN policy uses the plain header and no flags, and it uses the send wait for both
        // header and packet writes.
        return { TransferHeaderForm::Plain, 0, settings_.packetSize, t.send, t.ready, t.send, t.done };
    }

    // Every packet but the last is answered 80; the done byte follows the
    // last one within the done wait.
    LinkOutcome Pace(bool last) override
    {
        if (last) {
            return LinkOutcome::Success();
        }
        return AwaitReply(
            *transport_, kReplyPacketReceived, settings_.timings.packetAnswer, "packet received");
    }

    LinkOutcome Command(const DeviceCommand& command) override
    {
        // LAN commands use one send wait and one exchange wait for every kind.
        return SendCommandFrame(*transport_, command, settings_.timings.send, settings_.timings.exchange);
    }

    Transport& transport() override { return *transport_; }
    void Close() override
    {
        if (transport_) {
            transport_->Close();
        }
    }

private:
    LanLinkSettings settings_;
    std::unique_ptr<UdpTransport> transport_;
};

} // namespace

// Serial and TCP settings are picked out explicitly. Anything else is taken as LAN settings.
std::unique_ptr<ControllerLink> MakeControllerLink(const LinkSettings& settings)
{
    if (const auto* serial = std::get_if<SerialLinkSettings>(&settings)) {
        return std::make_unique<SerialLink>(*serial);
    }
    if (const auto* tcp = std::get_if<TcpLinkSettings>(&settings)) {
        return MakeTcpLink(*tcp);
    }
    return std::make_unique<LanLink>(std::get<LanLinkSettings>(settings));
}

} // namespace kavet::link
