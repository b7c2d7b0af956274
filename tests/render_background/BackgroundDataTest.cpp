/*
 * Checks the background byte stream from GenerateBackgroundData: a header of 14 bytes, or 15 for
 * random elements, followed by equal-sized frames. The total length is asserted as header plus
 * frame count times frame size, and the header is compared byte for byte. Every case gets its
 * background from BackgroundFixture::Make after the fixture's program and screen fields are set,
 * so those fields must be changed before Make is called. Other cases cover empty or unreadable
 * sources, the 255-frame cap with its single message, and the MakeBackgroundData entry point.
 */
#include "BackgroundFixture.h"
#include "model/MessageSink.h"

using namespace kavet;
using namespace kavet::testing;

namespace {

// Takes the first n bytes, or fewer if the output is shorter, so a short output fails the
// comparison instead of reading past its end.
std::vector<uint8_t> Head(const std::vector<uint8_t>& bytes, size_t n)
{
    return { bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())) };
}

} // namespace

TEST(BackgroundData, RandomElementsHeaderAndFrames)
{
    BackgroundFixture f(3, "0-5");
    f.UseColors({ 0, 1 });
    f.program.bgMovement = 1;
    f.program.bgSpeed = 3;
    auto bg = f.Make(64, 32);
    std::vector<uint8_t> out;
    // Two element numbers times two colours gives 4 frames of 32 bytes each. The header's first
    // byte holds the same count (0x04), and its last byte equals the header length (0x0F = 15).
    EXPECT_EQ(bg->GenerateBackgroundData(1, out), 15 + 4 * 32);
    EXPECT_EQ(Head(out, 15),
        (std::vector<uint8_t> {
            0x04, 0x00, 0x10, 0x00, 0x10, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F }));
}

TEST(BackgroundData, OwnPictureHeaderAndFrames)
{
    BackgroundFixture f(2, "Project/BKFILE/B/bars5.gif");
    auto bg = f.Make(64, 32);
    std::vector<uint8_t> out;
    // Five frames of a 64 x 32 one-bit picture, 64 * 32 / 8 = 256 bytes each, 8 bytes per row.
    ASSERT_EQ(bg->GenerateBackgroundData(1, out), 14 + 5 * 256);
    EXPECT_EQ(Head(out, 14),
        (std::vector<uint8_t> {
            0x05, 0x00, 0x40, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E }));
    // Frame k lights source column k, four screen columns wide, in red.
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const uint8_t* frame = out.data() + 14 + k * 256;
        for (int row : { 0, 31 }) {
            for (int byte = 0; byte < 8; ++byte) {
                // Column 4k starts the lit run: for k = 3, bit = 12, so byte 1 holds 0xF0 >> 4 =
                // 0x0F and every other byte of the row is 0.
                const int bit = 4 * k;
                const uint8_t expected = byte == bit / 8 ? static_cast<uint8_t>(0xF0 >> (bit % 8)) : 0;
                EXPECT_EQ(frame[row * 8 + byte], expected) << row << "/" << byte;
            }
        }
    }
}

TEST(BackgroundData, GradientKindsAndScanModes)
{
    const struct {
        const char* name;
        int kind;
        int colors;
        int scanMode;
        std::vector<uint8_t> header;
        int frameBytes;
    } cases[] = {
        { "still gradient, grey levels", 4, 2, 16, { 5, 0, 32, 0, 16, 0, 2, 0, 0, 0, 0, 0, 0, 14 }, 24 * 64 },
        { "moving gradient, three colours", 5, 2, 1, { 5, 0, 32, 0, 16, 0, 1, 0, 0, 0, 0, 0, 0, 14 },
            3 * 64 },
        { "own picture, sub-pixels", 2, 0, 15, { 5, 0, 64, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 14 }, 4 * 64 },
    };
    // Frame size is a multiple of 64 bytes, one 32 x 16 one-bit plane (512 / 8); the scan mode
    // changes how many planes a frame carries.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundFixture f(c.kind, "Project/BKFILE/B/bars5.gif", c.colors);
        f.screen.ScanMode = static_cast<uint8_t>(c.scanMode);
        auto bg = f.Make(32, 16);
        std::vector<uint8_t> out;
        EXPECT_EQ(bg->GenerateBackgroundData(c.scanMode, out), 14 + 5 * c.frameBytes);
        EXPECT_EQ(Head(out, 14), c.header);
    }
}

TEST(BackgroundData, NothingToShowGivesTheHeaderAlone)
{
    const struct {
        const char* name;
        int kind;
        const char* file;
        bool decoderError;
    } cases[] = {
        { "missing picture", 2, "Project/BKFILE/B/none.gif", true },
        { "broken picture", 2, "Project/BKFILE/B/broken.gif", true },
        { "outside the project folder", 1, "/etc/hostname", true },
        { "climbing out of it", 1, "Project/BKFILE/../../../etc/hostname", true },
        { "no element numbers", 3, "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundFixture f(c.kind, c.file);
        auto bg = f.Make(64, 32);
        // Only the picture cases report a preparation error; an empty element list fails quietly.
        // Either way no frames are made.
        EXPECT_EQ(bg->PrepareBackground() != 0, c.decoderError);
        EXPECT_EQ(bg->frameTotal, 0);
        std::vector<uint8_t> out;
        const bool elements = c.kind == 3;
        EXPECT_EQ(bg->GenerateBackgroundData(1, out), elements ? 15 : 14);
        // With no frames, the count byte is 0 and the size fields still read 16 by 16.
        EXPECT_EQ(Head(out, 5), (std::vector<uint8_t> { 0, 0, 16, 0, 16 }));
    }
}

TEST(BackgroundData, MoreThan255FramesAreCutAndReported)
{
    QStringList numbers;
    for (int i = 0; i < 130; ++i) {
        numbers << QString::number(i % 24);
    }
    BackgroundFixture f(3, numbers.join('-'));
    // 130 numbers times 2 colours makes 260 frames, which are cut to 255.
    f.UseColors({ 0, 1 }); // 260 frames
    auto bg = f.Make(64, 32);
    AcceptingMessageSink sink;
    std::vector<uint8_t> out;
    EXPECT_EQ(bg->GenerateBackgroundData(1, out, &sink), 15 + 255 * 32);
    EXPECT_EQ(out[0], 255);
    EXPECT_TRUE(bg->FramesCapped());
    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(sink.last.key, QString::fromLatin1(CProgramBackground::kTooManyFramesKey));

    f.program.FilePath = "0-1";
    auto small = f.Make(64, 32);
    EXPECT_EQ(small->GenerateBackgroundData(1, out, &sink), 15 + 4 * 32);
    EXPECT_FALSE(small->FramesCapped());
    // The smaller run stays under the cap, so the sink's count stays at 1.
    EXPECT_EQ(sink.count, 1);
}

TEST(BackgroundData, CompilerEntryPoint)
{
    BackgroundFixture f(3, "0-1");
    f.UseColors({ 0 });
    // Two elements in one colour give 2 frames of 32 bytes after the 15-byte header.
    EXPECT_EQ(MakeBackgroundData(f.program, f.screen, 64, 32, f.paths).size(), 15u + 2 * 32);
    f.program.backgroundKind = 0;
    // Kind 0, and kind 2 with no file path, both give empty output instead of a header.
    EXPECT_TRUE(MakeBackgroundData(f.program, f.screen, 64, 32, f.paths).empty());
    f.program.backgroundKind = 2;
    f.program.FilePath.clear();
    EXPECT_TRUE(MakeBackgroundData(f.program, f.screen, 64, 32, f.paths).empty());
}
