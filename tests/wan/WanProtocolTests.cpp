/*
 * Tests the pure decision and encoding helpers of the WAN protocol without any socket. They cover
 * the action taken on a heartbeat, given the device's send status, the reported stamp, the held
 * content stamp and the resend count. They also cover how an envelope is classified, the procedure
 * and statuses each job code maps to, and whether a reply answers the envelope a job awaits. The
 * rest covers the heartbeat-setting text and how transfer data is cut into pieces. Most checks are
 * tables, so a failing row is reported by name.
 */
#include "wan/Envelope.h"
#include "wan/WanProtocol.h"

#include <gtest/gtest.h>

namespace kavet::wan {
namespace {

// One heartbeat situation: the device's status, the stamp the heartbeat reported, the stamp of the
// content the server holds, how many resends already happened, and the action expected.
struct HeartbeatCase {
    const char* name;
    SendStatus status;
    std::string reported;
    std::string content;
    uint8_t resends;
    HeartbeatAction expected;
};

class HeartbeatDecision : public testing::TestWithParam<HeartbeatCase> { };

// The rows check a precedence. A Queued status sends whatever the stamps say. Otherwise equal
// stamps need nothing, and unequal ones are resent while fewer than 3 resends have happened.
TEST_P(HeartbeatDecision, FollowsQueueThenStampThenResends)
{
    const HeartbeatCase& c = GetParam();
    EXPECT_EQ(DecideOnHeartbeat(c.status, c.reported, c.content, c.resends), c.expected);
}

// With status None, two empty stamps give Nothing, while a reported stamp against an empty content
// stamp counts as different and is resent.
INSTANTIATE_TEST_SUITE_P(Table, HeartbeatDecision,
    testing::Values(HeartbeatCase { "QueuedSendsWhateverTheStamp", SendStatus::Queued, "1.2.3.4.5.6",
                        "1.2.3.4.5.6", 3, HeartbeatAction::SendQueued },
        HeartbeatCase { "QueuedWithoutStamp", SendStatus::Queued, "", "", 0, HeartbeatAction::SendQueued },
        HeartbeatCase { "EqualStampNeedsNothing", SendStatus::SentSuccessfully, "1.2.3.4.5.6", "1.2.3.4.5.6",
            0, HeartbeatAction::Nothing },
        HeartbeatCase { "OtherStampIsResent", SendStatus::SentSuccessfully, "1.2.3.4.5.7", "1.2.3.4.5.6", 0,
            HeartbeatAction::Resend },
        HeartbeatCase {
            "ThirdResend", SendStatus::SendFailed, "1.2.3.4.5.7", "1.2.3.4.5.6", 2, HeartbeatAction::Resend },
        HeartbeatCase { "NoFourthResend", SendStatus::SendFailed, "1.2.3.4.5.7", "1.2.3.4.5.6", 3,
            HeartbeatAction::Nothing },
        HeartbeatCase { "NeverSentAndShortHeartbeat", SendStatus::None, "", "", 0, HeartbeatAction::Nothing },
        HeartbeatCase {
            "NeverSentButReportsData", SendStatus::None, "1.2.3.4.5.6", "", 0, HeartbeatAction::Resend }),
    [](const testing::TestParamInfo<HeartbeatCase>& info) { return info.param.name; });

// Wraps a payload in an envelope addressed to the serial "SN" with an empty second field; value()
// assumes the build succeeded, so a bad case stops instead of classifying nothing.
Bytes EnvelopeOf(uint8_t command, const Bytes& payload)
{
    return BuildEnvelopeFromBytes(Bytes { 'S', 'N' }, {}, payload, command).value();
}

// Registration accepts serial numbers of 1 to 40 bytes; 41 bytes or an empty payload are
// classified Ignored, not as an error.
TEST(WanInbound, RegistrationTakesOneToFortyBytesAndOtherValuesAreReplies)
{
    const Inbound forty = ClassifyEnvelope(EnvelopeOf(kRegistrationCommand, Bytes(40, 'x')));
    EXPECT_EQ(forty.kind, Inbound::Kind::Registration);
    EXPECT_EQ(forty.serialNumber, Bytes(40, 'x'));
    EXPECT_EQ(
        ClassifyEnvelope(EnvelopeOf(kRegistrationCommand, Bytes(41, 'x'))).kind, Inbound::Kind::Ignored);
    EXPECT_EQ(ClassifyEnvelope(EnvelopeOf(kRegistrationCommand, {})).kind, Inbound::Kind::Ignored);

    // The first five bytes become five dotted numbers and the next two, 0x03 and 0xE7, combine
    // high byte first into 999; the final byte is not part of the stamp.
    const Inbound heartbeat
        = ClassifyEnvelope(EnvelopeOf(kHeartbeatCommand, { 12, 14, 2, 15, 9, 0x03, 0xE7, 0 }));
    EXPECT_EQ(heartbeat.kind, Inbound::Kind::Heartbeat);
    EXPECT_EQ(heartbeat.stamp, "12.14.2.15.9.999");
    // A heartbeat too short to hold a stamp is still a heartbeat, with an empty stamp, which the
    // heartbeat decision treats as reporting no data.
    const Inbound shortBeat = ClassifyEnvelope(EnvelopeOf(kHeartbeatCommand, { 0x01 }));
    EXPECT_EQ(shortBeat.kind, Inbound::Kind::Heartbeat);
    EXPECT_EQ(shortBeat.stamp, "");

    // Any command byte other than registration and heartbeat, here 0x27, makes a reply that
    // carries its payload unchanged.
    const Inbound reply = ClassifyEnvelope(EnvelopeOf(0x27, { 0x01 }));
    EXPECT_EQ(reply.kind, Inbound::Kind::Reply);
    EXPECT_EQ(reply.payload, Bytes { 0x01 });

    // Flipping the low bit of the byte three from the end breaks the envelope, which is then
    // Ignored rather than read as a registration of 'A'.
    Bytes broken = EnvelopeOf(kRegistrationCommand, { 'A' });
    broken[broken.size() - 3] ^= 1;
    EXPECT_EQ(ClassifyEnvelope(broken).kind, Inbound::Kind::Ignored);
}

// Each 16-bit job code maps to a type, and the type maps to its procedure and to the statuses set
// on success and on failure. Only the heartbeat setting has its own failure status. 0x0810 matches
// no type.
TEST(WanJobs, ProceduresAndStatusesOfEveryType)
{
    struct Case {
        uint16_t value;
        JobProcedure procedure;
        SendStatus success;
        SendStatus failure;
    };
    const Case cases[] = {
        { 0x0110, JobProcedure::SendOnly, SendStatus::TimingSuccessfully, SendStatus::SendFailed },
        { 0x0210, JobProcedure::SendAndConfirm, SendStatus::BrightnessAdjusted, SendStatus::SendFailed },
        { 0x0310, JobProcedure::SendOnly, SendStatus::TurnedOn, SendStatus::SendFailed },
        { 0x0410, JobProcedure::SendAndConfirm, SendStatus::TurnedOff, SendStatus::SendFailed },
        { 0x0510, JobProcedure::SendAndConfirm, SendStatus::SetupSaved, SendStatus::SendFailed },
        { 0x0610, JobProcedure::SendOnly, SendStatus::FrequencySet, SendStatus::SendFailed },
        { 0x0722, JobProcedure::SendAndConfirm, SendStatus::HeartbeatSet, SendStatus::HeartbeatSetFailed },
        { 0x8282, JobProcedure::BulkTransfer, SendStatus::UpgradeSucceeded, SendStatus::SendFailed },
        { 0x8383, JobProcedure::BulkTransfer, SendStatus::SentSuccessfully, SendStatus::SendFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto type = JobTypeOf(c.value);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(ProcedureOf(*type), c.procedure);
        EXPECT_EQ(SuccessStatusOf(*type), c.success);
        EXPECT_EQ(FailureStatusOf(*type), c.failure);
    }
    EXPECT_FALSE(JobTypeOf(0x0810).has_value());
    // A screen data transfer starts with a fixed 8-byte payload, a firmware transfer with a single
    // zero byte.
    EXPECT_EQ(TransferStartPayload(WanJobType::ScreenData),
        (Bytes { 0xAA, 0x55, 0xAA, 0x55, 0x00, 0x00, 0x78, 0x04 }));
    EXPECT_EQ(TransferStartPayload(WanJobType::Firmware), Bytes { 0x00 });
}

// A reply answers a job when its command equals the awaited one, or when it is a value the server
// itself does not send, such as 0x00 or 0x55 here. A known but different command does not answer
// it, such as a late 0x10 while 0x27 is awaited.
TEST(WanJobs, ALateAnswerToAnotherEnvelopeIsNotTheJobsAnswer)
{
    struct Case {
        uint8_t reply;
        uint8_t awaited;
        bool answers;
    };
    const Case cases[] = {
        { 0x27, 0x27, true }, // the start of a screen data transfer
        { 0x83, 0x83, true }, // its data
        { 0x10, 0x10, true }, // a command
        { 0x00, 0x27, true }, // a value the server never sends
        { 0x55, 0x83, true },
        { 0x10, 0x27, false }, // the clock calibration's late answer
        { 0x27, 0x83, false }, // the start's answer, twice
        { 0x22, 0x10, false },
        { 0x83, 0x82, false },
        { 0x26, 0x10, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.reply) << " for " << int(c.awaited));
        EXPECT_EQ(AnswersJob(c.reply, c.awaited), c.answers);
    }
}

// The interval is written as three zero-padded decimal digits between "*heartbeat:" and ";". It is
// read back only when it fits a byte, so 256 builds a payload that does not parse, and non-digits
// such as "0x7" are refused.
TEST(WanJobs, HeartbeatSettingTextAndItsInterval)
{
    const Bytes payload = HeartbeatSettingPayload(7);
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "*heartbeat:007;");
    EXPECT_EQ(HeartbeatOfSettingPayload(payload), uint8_t { 7 });
    EXPECT_EQ(HeartbeatOfSettingPayload(HeartbeatSettingPayload(255)), uint8_t { 255 });
    EXPECT_FALSE(HeartbeatOfSettingPayload(HeartbeatSettingPayload(256)).has_value());
    const std::string broken = "*heartbeat:0x7;";
    EXPECT_FALSE(HeartbeatOfSettingPayload(Bytes(broken.begin(), broken.end())).has_value());
}

// Data is cut into pieces of the packet size plus a remainder, so 2500 at 1024 gives 1024, 1024,
// 452. An exact multiple ends without an empty piece, and a packet size of 0 acts as 1, so 3 bytes
// give three pieces of 1.
TEST(WanJobs, TransferPiecesAreThePacketSizeAndTheRemainder)
{
    EXPECT_EQ(PieceSizes(2500, 1024), (std::vector<size_t> { 1024, 1024, 452 }));
    EXPECT_EQ(PieceSizes(2048, 1024), (std::vector<size_t> { 1024, 1024 }));
    EXPECT_EQ(PieceSizes(17, 1024), (std::vector<size_t> { 17 }));
    EXPECT_EQ(PieceSizes(3, 0), (std::vector<size_t> { 1, 1, 1 }));
}

} // namespace
} // namespace kavet::wan
