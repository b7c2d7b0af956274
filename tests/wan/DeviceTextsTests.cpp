/*
 * Checks the texts shown for devices: send status texts, online state, the device count label and
 * serial numbers as text. Texts come from the shipped Chinese and English language files, and an
 * empty LanguageDocument falls back to built-in Chinese texts. Serial numbers show as text only
 * when every byte is printable.
 */
#include "config/LanguageDocument.h"
#include "wan/DeviceTexts.h"

#include <gtest/gtest.h>
#include <memory>

namespace kavet::wan {
namespace {

std::unique_ptr<LanguageDocument> Shipped(const char* file)
{
    auto texts = std::make_unique<LanguageDocument>();
    // EXPECT rather than ASSERT, so a file that fails to load is reported and the document is
    // still returned.
    EXPECT_TRUE(texts->Load(QStringLiteral(KAVET_DATA_DIR "/Language/") + QLatin1String(file)));
    return texts;
}

// Statuses are codes; their texts come from the language file, and the
// fixed outcomes of heartbeat and upgrade jobs have keys of their own.
TEST(DeviceTexts, StatusTextsComeFromTheLanguage)
{
    const auto chinesePtr = Shipped("Chinese.xml");
    const auto englishPtr = Shipped("English.xml");
    const LanguageDocument& chinese = *chinesePtr;
    const LanguageDocument& english = *englishPtr;
    const LanguageDocument none;
    // Each status is checked against Chinese, English and built-in text; the built-in texts of the
    // first two statuses differ from the shipped Chinese ones.
    const struct {
        SendStatus status;
        const char* chinese;
        const char* english;
        const char* builtIn;
    } cases[] = {
        { SendStatus::DataJobStarted, "正在发送", "Sending", "待发送" },
        { SendStatus::Queued, "等待发送", "Waiting", "发送中..." },
        { SendStatus::SentSuccessfully, "发送成功", "Sent", "发送成功" },
        { SendStatus::FrequencySet, "点频设置成功", "Dot frequency set", "设置点频成功" },
        { SendStatus::HeartbeatSet, "设置心跳成功", "Heartbeat set", "设置心跳成功" },
        { SendStatus::HeartbeatSetFailed, "设置心跳失败", "Heartbeat not set", "设置心跳失败" },
        { SendStatus::UpgradeSucceeded, "升级成功", "Upgraded", "升级成功" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SendStatusText(chinese, c.status), QString::fromUtf8(c.chinese)) << c.english;
        EXPECT_EQ(SendStatusText(english, c.status), QString::fromUtf8(c.english)) << c.english;
        EXPECT_EQ(SendStatusText(none, c.status), QString::fromUtf8(c.builtIn)) << c.english;
    }
    // Every code has a key, a text and a name of its own.
    QStringList names;
    // Each code from 0 to 12 must have a key, a non-empty English text and a distinct name;
    // deduplicating the 13 names must leave 13.
    for (int code = 0; code <= 12; ++code) {
        const auto status = static_cast<SendStatus>(code);
        ASSERT_NE(SendStatusKey(status), nullptr) << code;
        EXPECT_FALSE(SendStatusText(english, status).isEmpty()) << code;
        names << QLatin1String(SendStatusName(status));
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 13);
    // SendStatus::None has no key and shows as empty text, as does code 13, just past the range.
    EXPECT_EQ(SendStatusKey(SendStatus::None), nullptr);
    EXPECT_EQ(SendStatusText(english, SendStatus::None), QString());
    EXPECT_EQ(SendStatusText(english, static_cast<SendStatus>(13)), QString());
}

TEST(DeviceTexts, OnlineStateAndCountLabel)
{
    const auto englishPtr = Shipped("English.xml");
    const LanguageDocument& english = *englishPtr;
    const LanguageDocument none;
    EXPECT_EQ(OnlineText(english, true), QStringLiteral("Online"));
    EXPECT_EQ(OnlineText(english, false), QStringLiteral("Offline"));
    EXPECT_EQ(OnlineText(none, false), QStringLiteral("离线"));
    // The third number is total minus the second: 5 and 2 give 5/2/3.
    EXPECT_EQ(DeviceCountLabel(english, 5, 2), QStringLiteral("Modules:5/2/3"));
    EXPECT_EQ(DeviceCountLabel(none, 0, 0), QStringLiteral("模块总数:0/0/0"));
}

// A serial number is shown as text when every byte is printable ASCII, quotes included; otherwise
// 0x and uppercase hex of every byte, so newline and 0x7F force hex.
TEST(DeviceTexts, SerialNumberShownAsTextOnlyWhenPrintable)
{
    const struct {
        link::Bytes sn;
        const char* text;
    } cases[] = {
        { { 'A', '-', '1' }, "A-1" },
        { { 'x', '\'', '-', '-' }, "x'--" },
        { { 0x00, 0xFF }, "0x00FF" },
        { { 'a', '\n' }, "0x610A" },
        { { 'a', 0x7F }, "0x617F" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerialNumberText(c.sn), QLatin1String(c.text)) << c.text;
    }
}

} // namespace
} // namespace kavet::wan
