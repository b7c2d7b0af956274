/*
 * Checks how ReadWanLimits reads the [Wan] connection limits and the registration deadline from an
 * INI file written into a temporary folder. Each case writes a Port line plus its own lines and
 * reads the file. It then expects either the given values or a refusal. A refusal carries the
 * kSettingNotPositive key with the setting's name and its raw text as arguments. Keys that are not
 * set fall back to 4096, 4096 and 65536 and a 30000 ms deadline.
 */
#include "config/LedConfig.h"
#include "wan/WanConfig.h"
#include "wan/WanKeys.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavet::wan {
namespace {

// One row of the table: the [Wan] lines to add, the limits and deadline expected afterwards, and,
// for a refused file, the setting name and raw value the failure must carry.
struct LimitsCase {
    const char* name;
    const char* wanSection; // lines of [Wan]
    WanLimits expected;
    std::chrono::milliseconds deadline;
    const char* refused = nullptr; // the setting named when refused
    const char* value = nullptr;
};

class WanLimitsSetting : public testing::TestWithParam<LimitsCase> { };

TEST_P(WanLimitsSetting, ReadWithDefaultsOrRefusedNamingTheSetting)
{
    const LimitsCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LedConfig.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[Wan]\nPort=10002\n") + c.wanSection);
    file.close();

    WanLimits limits;
    WanTimings timings;
    Message failure;
    const bool read = ReadWanLimits(LedConfig(path), &limits, &timings, &failure);
    // The failure arguments come in a fixed order, the section-qualified setting name first and
    // the text as written second, so "-1" stays "-1" rather than a parsed number.
    if (c.refused) {
        ASSERT_FALSE(read);
        EXPECT_EQ(failure.key, QLatin1String(keys::kSettingNotPositive));
        EXPECT_EQ(
            failure.args, QStringList({ QString::fromLatin1(c.refused), QString::fromLatin1(c.value) }));
    } else {
        ASSERT_TRUE(read) << failure.key.toStdString();
    }
    // A refused file changes nothing.
    EXPECT_EQ(limits.maxUnregistered, c.expected.maxUnregistered);
    EXPECT_EQ(limits.maxInboundEnvelope, c.expected.maxInboundEnvelope);
    EXPECT_EQ(limits.maxPendingReplies, c.expected.maxPendingReplies);
    EXPECT_EQ(timings.registrationDeadline, c.deadline);
}

// Expected whenever the deadline is unset or the file is refused; RegistrationDeadline is read in
// seconds, so AllSet's 5 becomes 5000 ms.
constexpr std::chrono::milliseconds kDefaultDeadline { 30000 };

// Each case is named by its name field through the last lambda. ZeroCap shows that one bad setting
// refuses the whole file, even with a valid MaxEnvelopeSize beside it. FractionalDeadline and
// DeadlineBeyondAnInteger show that 1.5 and 99999999999 are refused rather than rounded or cut
// down.
INSTANTIATE_TEST_SUITE_P(Table, WanLimitsSetting,
    testing::Values(LimitsCase { "Defaults", "", { 4096, 4096, 65536 }, kDefaultDeadline },
        LimitsCase { "AllSet",
            "MaxUnregisteredConnections=10\nMaxEnvelopeSize=8192\nMaxPendingReplyBytes=1000\n"
            "RegistrationDeadline=5\n",
            { 10, 8192, 1000 }, std::chrono::seconds(5) },
        LimitsCase { "ZeroCap", "MaxUnregisteredConnections=0\nMaxEnvelopeSize=8192\n", { 4096, 4096, 65536 },
            kDefaultDeadline, "[Wan] MaxUnregisteredConnections", "0" },
        LimitsCase { "NegativeEnvelope", "MaxEnvelopeSize=-1\n", { 4096, 4096, 65536 }, kDefaultDeadline,
            "[Wan] MaxEnvelopeSize", "-1" },
        LimitsCase { "WordForReplies", "MaxPendingReplyBytes=lots\n", { 4096, 4096, 65536 }, kDefaultDeadline,
            "[Wan] MaxPendingReplyBytes", "lots" },
        LimitsCase { "FractionalDeadline", "MaxEnvelopeSize=100\nRegistrationDeadline=1.5\n",
            { 4096, 4096, 65536 }, kDefaultDeadline, "[Wan] RegistrationDeadline", "1.5" },
        LimitsCase { "DeadlineBeyondAnInteger", "RegistrationDeadline=99999999999\n", { 4096, 4096, 65536 },
            kDefaultDeadline, "[Wan] RegistrationDeadline", "99999999999" }),
    [](const testing::TestParamInfo<LimitsCase>& info) { return info.param.name; });

} // namespace
} // namespace kavet::wan
