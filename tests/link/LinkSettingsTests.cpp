/*
 * Checks how link settings are read from LedConfig.ini and turned into usable values: the serial
 * and LAN packet sizes, the WAN packet size, scaled timings, and serial ports given by name or by
 * path. Each parameterized case writes its INI text into a file in a temporary directory, builds a
 * LedConfig from that path and calls the reader. An accepted value must equal the expected size. A
 * refusal must name the setting in its error text and carry a message whose key and first two
 * arguments are the setting's name and the offending text.
 */
#include "config/LedConfig.h"
#include "link/LinkOutcome.h"
#include "link/LinkSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavet::link {
namespace {

// One ReadPacketSize case: the INI text, the link whose setting is read, and the expected size or,
// for a refusal, the message key and value the refusal must report.
struct PacketSizeText {
    const char* name;
    LinkKind link;
    const char* ini; // file contents
    int expected; // 0: refused
    const char* messageKey = nullptr; // the refusal's message ...
    const char* value = nullptr; // ... naming the setting and this value
};

class PacketSizeSetting : public ::testing::TestWithParam<PacketSizeText> { };

TEST_P(PacketSizeSetting, ReadOrRefusedNamingTheSetting)
{
    const auto& param = GetParam();
    // The directory and the file in it are removed when the test ends, so cases never see each
    // other's files.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("LedConfig.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty ini string leaves an empty file, which yields the link's default size.
    file.write(param.ini);
    file.close();
    // The file is closed before LedConfig reads it, so the written text is flushed to disk.
    const auto size = ReadPacketSize(LedConfig(path), param.link);
    if (param.expected > 0) {
        ASSERT_TRUE(size.ok()) << size.error();
        EXPECT_EQ(*size, param.expected);
    } else {
        ASSERT_FALSE(size.ok());
        // Serial links read [SerialPort] ComBuffer and every other kind reads [Wan] PacketSize, so
        // a LAN link takes its size from the Wan section.
        const char* key = param.link == LinkKind::Serial ? "[SerialPort] ComBuffer" : "[Wan] PacketSize";
        EXPECT_NE(size.error().find(key), std::string::npos) << size.error();
        ASSERT_TRUE(size.message().has_value()) << size.error();
        EXPECT_EQ(size.message()->key, param.messageKey);
        // Only the first two arguments are compared, so a refusal may append more arguments, such
        // as a limit.
        EXPECT_EQ(size.message()->args.mid(0, 2), QStringList({ key, param.value }));
    }
}

// Defaults are 512 for serial and 1024 for LAN. LAN accepts up to 65507 and refuses 65508 as too
// large. Text that is not a number counts as not positive, and 99999999999 is too large for a
// serial buffer.
INSTANTIATE_TEST_SUITE_P(Values, PacketSizeSetting,
    ::testing::Values(PacketSizeText { "SerialDefault", LinkKind::Serial, "", 512 },
        PacketSizeText { "LanDefault", LinkKind::Lan, "", 1024 },
        PacketSizeText { "SerialSet", LinkKind::Serial, "[SerialPort]\nComBuffer=256\n", 256 },
        PacketSizeText { "LanLargestDatagram", LinkKind::Lan, "[Wan]\nPacketSize=65507\n", 65507 },
        PacketSizeText {
            "LanZero", LinkKind::Lan, "[Wan]\nPacketSize=0\n", 0, keys::kPacketSizeNotPositive, "0" },
        PacketSizeText { "SerialNegative", LinkKind::Serial, "[SerialPort]\nComBuffer=-1\n", 0,
            keys::kPacketSizeNotPositive, "-1" },
        PacketSizeText { "LanNotANumber", LinkKind::Lan, "[Wan]\nPacketSize=big\n", 0,
            keys::kPacketSizeNotPositive, "big" },
        PacketSizeText { "LanAboveDatagram", LinkKind::Lan, "[Wan]\nPacketSize=65508\n", 0,
            keys::kPacketSizeTooLarge, "65508" },
        PacketSizeText { "SerialHuge", LinkKind::Serial, "[SerialPort]\nComBuffer=99999999999\n", 0,
            keys::kPacketSizeTooLarge, "99999999999" }),
    [](const auto& info) { return std::string(info.param.name); });

// The WAN server sends its pieces over TCP: no datagram bounds the size.
struct WanPacketSizeText {
    const char* name;
    const char* value; // [Wan] PacketSize, nullptr: not set
    int expected; // 0: refused
    const char* messageKey = nullptr;
};

// Runs ReadWanPacketSize alone, with no link kind, over the WanPacketSizeText cases.
class WanPacketSizeSetting : public ::testing::TestWithParam<WanPacketSizeText> { };

TEST_P(WanPacketSizeSetting, TakesSizesAboveADatagramAndRefusesUnusableOnes)
{
    const auto& param = GetParam();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("LedConfig.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // With no value, nothing is written and the empty file must give the default.
    if (param.value) {
        file.write(QByteArray("[Wan]\nPacketSize=") + param.value + "\n");
    }
    file.close();
    const auto size = ReadWanPacketSize(LedConfig(path));
    if (param.expected > 0) {
        ASSERT_TRUE(size.ok()) << size.error();
        EXPECT_EQ(*size, param.expected);
    } else {
        ASSERT_FALSE(size.ok());
        EXPECT_NE(size.error().find("[Wan] PacketSize"), std::string::npos) << size.error();
        ASSERT_TRUE(size.message().has_value()) << size.error();
        EXPECT_EQ(size.message()->key, param.messageKey);
        // The second argument is the configured text exactly as written, such as "big" or "-5".
        EXPECT_EQ(size.message()->args.mid(0, 2), QStringList({ "[Wan] PacketSize", param.value }));
    }
}

// WAN sizes go past a datagram up to 67079168, and 67079169 is too large. A 20-digit value fits no
// integer type, so it is refused as not positive rather than as too large, unlike the serial
// 11-digit case.
INSTANTIATE_TEST_SUITE_P(Values, WanPacketSizeSetting,
    ::testing::Values(WanPacketSizeText { "Default", nullptr, 1024 },
        WanPacketSizeText { "AboveADatagram", "65508", 65508 },
        WanPacketSizeText { "OneMebibyte", "1048576", 1048576 },
        WanPacketSizeText { "Largest", "67079168", 67079168 },
        WanPacketSizeText { "Zero", "0", 0, keys::kPacketSizeNotPositive },
        WanPacketSizeText { "Negative", "-5", 0, keys::kPacketSizeNotPositive },
        WanPacketSizeText { "NotANumber", "big", 0, keys::kPacketSizeNotPositive },
        WanPacketSizeText { "AbsurdlyLarge", "67079169", 0, keys::kPacketSizeTooLarge },
        WanPacketSizeText { "BeyondAnyInteger", "99999999999999999999", 0, keys::kPacketSizeNotPositive }),
    [](const auto& info) { return std::string(info.param.name); });

// Scaled multiplies each default wait by the factor. ScaleWait turns a positive wait scaled to
// zero into 1 ms, so 3000 ms times 0.0 gives 1.
TEST(LinkTimings, ScaleMultipliesEveryWaitAndKeepsThemPositive)
{
    const auto lan = LanTimings {}.Scaled(0.01);
    EXPECT_EQ(lan.ready, Millis { 600 });
    EXPECT_EQ(lan.packetAnswer, Millis { 200 });
    EXPECT_EQ(lan.exchange, Millis { 30 });
    const auto serial = SerialTimings {}.Scaled(0.5);
    EXPECT_EQ(serial.done, Millis { 1500 });
    EXPECT_EQ(serial.powerOn.answer, Millis { 750 });
    EXPECT_EQ(serial.brightness.answer, Millis { 0 });
    EXPECT_EQ(ScaleWait(Millis { 3000 }, 0.0), Millis { 1 });
}

TEST(SerialEndpoint, PortNamesAndPaths)
{
    // A port name is accepted case-insensitively with a space before the number: "com 12" gives
    // port 12 and keeps the baud rate it was given.
    const auto com = ParseSerialEndpoint(QStringLiteral("com 12"), 19200);
    ASSERT_TRUE(com.ok());
    EXPECT_EQ(com->portNumber, 12);
    EXPECT_EQ(com->baudRate, 19200);
    const auto path = ParseSerialEndpoint(QStringLiteral("/dev/ttyUSB0"), 9600);
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(path->device, QStringLiteral("/dev/ttyUSB0"));
    // COM0 is refused, and so is a bare device name without a path.
    EXPECT_FALSE(ParseSerialEndpoint(QStringLiteral("COM0"), 9600).ok());
    EXPECT_FALSE(ParseSerialEndpoint(QStringLiteral("ttyS0"), 9600).ok());

    QTemporaryDir dir;
    // Two empty files named like serial devices stand in the directory that ResolveSerialDevice
    // searches.
    for (const char* name : { "ttyS0", "ttyUSB0" }) {
        QFile(QDir(dir.path()).filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    }
    SerialEndpoint second;
    second.portNumber = 2;
    // Port 2 resolves to the second of the two names, ttyUSB0. Port 3 finds no third device and is
    // refused.
    const auto device = ResolveSerialDevice(second, dir.path());
    ASSERT_TRUE(device.ok()) << device.error();
    EXPECT_TRUE(device->endsWith(QStringLiteral("ttyUSB0")));
    second.portNumber = 3;
    EXPECT_FALSE(ResolveSerialDevice(second, dir.path()).ok());
}

} // namespace
} // namespace kavet::link
