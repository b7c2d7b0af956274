/*
 * Tests EnvelopeStreamDecoder, which collects bytes from successive Feed calls and returns each
 * complete envelope as soon as its last byte arrives. Bytes that cannot start a valid envelope are
 * dropped and counted in DiscardedBytes, while BufferedSize shows what is held for a partial
 * envelope. A size limit stops announced lengths above it from being waited for and keeps the
 * buffer bounded. Test streams are built from real envelopes made with BuildEnvelope, mixed with
 * noise and false starts, and fed whole or in pieces.
 */
#include "link/TestBytes.h"
#include "wan/EnvelopeStreamDecoder.h"

#include <gtest/gtest.h>

namespace kavet::wan {
namespace {

using test::Concat;
using test::Hex;

// Builds an envelope or records a failure and returns empty bytes, so a test fails instead of
// crashing on a bad build.
Bytes Env(const char* target, const Bytes& payload, uint8_t command = 0x18)
{
    const auto built = BuildEnvelope(QString::fromLatin1(target), QString(), payload, command);
    if (!built) {
        ADD_FAILURE() << built.error();
        return {};
    }
    return built.value();
}

const Bytes kRegistration = Env("SN0001", Hex("53 4E 30 30 30 31"), 0x02);
const Bytes kHeartbeat = Env("SN0001", Hex("0C 0D 0E 2D 1E 01 F4"));
const Bytes kReply = Env("SN0002", Hex("88"), 0x10);

// Feeds `stream` in pieces of `chunk` bytes and collects what comes out.
std::vector<Bytes> FeedInChunks(EnvelopeStreamDecoder& decoder, const Bytes& stream, size_t chunk)
{
    std::vector<Bytes> out;
    for (size_t at = 0; at < stream.size(); at += chunk) {
        // The last piece is shorter when the stream length is not a multiple of chunk.
        const size_t n = std::min(chunk, stream.size() - at);
        for (auto& envelope : decoder.Feed(ByteView(stream).subspan(at, n))) {
            out.push_back(std::move(envelope));
        }
    }
    return out;
}

TEST(EnvelopeStream, TwoEnvelopesInOneReceive)
{
    EnvelopeStreamDecoder decoder;
    const auto out = decoder.Feed(Concat({ kRegistration, kHeartbeat }));
    EXPECT_EQ(out, (std::vector<Bytes> { kRegistration, kHeartbeat }));
    EXPECT_EQ(decoder.BufferedSize(), 0u);
    EXPECT_EQ(decoder.DiscardedBytes(), 0u);
}

TEST(EnvelopeStream, EnvelopeOverTwoReceivesAtEverySplit)
{
    // Splits at every position from 1 to size - 1: the first part alone must give nothing, and the
    // rest must complete the envelope.
    for (size_t split = 1; split < kHeartbeat.size(); ++split) {
        EnvelopeStreamDecoder decoder;
        const ByteView all(kHeartbeat);
        EXPECT_TRUE(decoder.Feed(all.first(split)).empty()) << split;
        EXPECT_EQ(decoder.Feed(all.subspan(split)), std::vector<Bytes> { kHeartbeat }) << split;
    }
}

TEST(EnvelopeStream, EnvelopesOverManyReceives)
{
    const Bytes stream = Concat({ kRegistration, kHeartbeat, kReply });
    const std::vector<Bytes> expected { kRegistration, kHeartbeat, kReply };
    for (size_t chunk : { 1u, 2u, 3u, 7u, 13u }) {
        EnvelopeStreamDecoder decoder;
        EXPECT_EQ(FeedInChunks(decoder, stream, chunk), expected) << chunk;
        EXPECT_EQ(decoder.BufferedSize(), 0u);
    }
}

TEST(EnvelopeStream, GarbageBetweenEnvelopesIsSkipped)
{
    // Stray bytes, a lone start byte, a start with a length below any
    // envelope, and a start whose bytes do not open once complete.
    const Bytes noise = Hex("00 FF 02 02 AA 41 02 AA 20 00 00 00 05 33");
    const Bytes falseStart = Hex("02 AA 20 00 00 00 12 01 00 01 18 00 02 41 42 7E 00 04");
    const Bytes stream = Concat({ noise, kRegistration, falseStart, kHeartbeat, noise });
    // Chunk sizes of 1, 5 and the whole stream check that discarding does not depend on how bytes
    // arrive.
    for (size_t chunk : { size_t { 1 }, size_t { 5 }, stream.size() }) {
        EnvelopeStreamDecoder decoder;
        EXPECT_EQ(FeedInChunks(decoder, stream, chunk), (std::vector<Bytes> { kRegistration, kHeartbeat }))
            << chunk;
        // Noise appears twice, before and after the envelopes, and every byte of it and of the
        // false start is counted.
        EXPECT_EQ(decoder.DiscardedBytes(), 2 * noise.size() + falseStart.size()) << chunk;
    }
}

TEST(EnvelopeStream, FalseStartWithPlausibleLengthDelaysButLosesNothing)
{
    // A start announcing 64 bytes holds the envelopes behind it until 64
    // bytes are there; then it fails to open and they are found inside.
    const Bytes stall = Hex("02 AA 20 00 00 00 40");
    const Bytes stream = Concat({ stall, kRegistration, kHeartbeat, kReply });
    // Enough bytes follow the stall to reach its announced 64, so the decoder must try to open it.
    ASSERT_GT(stream.size(), 64u);
    EnvelopeStreamDecoder decoder;
    // The stall plus one registration is still short of 64 bytes, so nothing is released yet.
    EXPECT_TRUE(decoder.Feed(Concat({ stall, kRegistration })).empty());
    auto out = decoder.Feed(Concat({ kHeartbeat, kReply }));
    EXPECT_EQ(out, (std::vector<Bytes> { kRegistration, kHeartbeat, kReply }));
    // Only the stall's own seven bytes are discarded; the envelopes it held back are found again.
    EXPECT_EQ(decoder.DiscardedBytes(), stall.size());
}

TEST(EnvelopeStream, OversizedAnnouncementIsDiscardedAndStreamResynchronises)
{
    // A limit of 256 bytes: announced lengths above it are not waited for.
    EnvelopeStreamDecoder decoder(256);
    // Announces 4 GiB: never waited for.
    const Bytes huge = Concat({ Hex("02 AA 20 FF FF FF F0 01 00 01 18"), Bytes(600, 0x5A) });
    EXPECT_EQ(decoder.Feed(Concat({ huge, kHeartbeat })), std::vector<Bytes> { kHeartbeat });
    EXPECT_EQ(decoder.BufferedSize(), 0u);

    // A real envelope above the limit is not taken either.
    const Bytes big = Env("SN0003", Bytes(300, 0x11));
    // The 300-byte payload makes this genuine envelope longer than 256 bytes, so it is dropped and
    // the stream resumes at the reply.
    EXPECT_EQ(decoder.Feed(Concat({ big, kReply })), std::vector<Bytes> { kReply });
}

TEST(EnvelopeStream, BufferStaysBoundedWhateverIsFed)
{
    const size_t limit = 1024;
    EnvelopeStreamDecoder decoder(limit);
    // A start that announces exactly the limit, then endless filler that
    // never completes a valid envelope, fed in large pieces.
    const Bytes start = Hex("02 AA 20 00 00 04 00");
    decoder.Feed(start);
    // Filler bytes of 0x02 keep looking like possible starts, testing that rescanning never grows
    // the buffer past twice the limit.
    const Bytes filler(5000, 0x02);
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(decoder.Feed(filler).empty());
        EXPECT_LE(decoder.BufferedSize(), 2 * limit);
    }
    EXPECT_EQ(decoder.Feed(Concat({ Hex("00"), kReply })), std::vector<Bytes> { kReply });
}

TEST(EnvelopeStream, EnvelopeInsideAPayloadIsNotSplitOut)
{
    const Bytes outer = Env("RELAY", kHeartbeat, 0x10);
    EnvelopeStreamDecoder decoder;
    // An envelope carried as another's payload is returned only inside the outer one, even when
    // fed four bytes at a time.
    EXPECT_EQ(FeedInChunks(decoder, Concat({ outer, kReply }), 4), (std::vector<Bytes> { outer, kReply }));
}

TEST(EnvelopeStream, ResetForgetsAPartialEnvelope)
{
    EnvelopeStreamDecoder decoder;
    decoder.Feed(ByteView(kHeartbeat).first(10));
    EXPECT_EQ(decoder.BufferedSize(), 10u);
    // Reset drops the 10 buffered bytes of the unfinished heartbeat so they cannot join with later
    // input.
    decoder.Reset();
    EXPECT_EQ(decoder.BufferedSize(), 0u);
    EXPECT_EQ(SplitEnvelopes(kReply, decoder), std::vector<Bytes> { kReply });
}

} // namespace
} // namespace kavet::wan
