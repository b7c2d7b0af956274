/*
 * Maps each send status code to a language-file key, a built-in fallback text and a fixed script
 * name, and formats the online state, device count and serial numbers for display. Every status
 * lookup goes through Find, which turns a code outside 0 to 12 into null, so each public status
 * function has a defined result for such codes. Translated texts are looked up in one section of
 * the LanguageDocument. Text falls back to the built-in UTF-8 text when the key is missing or its
 * value is empty.
 */
#include "wan/DeviceTexts.h"

#include "config/LanguageDocument.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <array>

namespace kavet::wan {

namespace {

// A row's position in kStatusTexts is its status code, so inserting or reordering rows shifts the
// texts of every later code.
struct StatusText {
    const char* key;
    const char* builtIn; // UTF-8
    const char* name;
};

// By code 0 to 12.
constexpr std::array<StatusText, 13> kStatusTexts { {
    { "Sending", "待发送", "sending" },
    { "ToSend", "发送中...", "queued" },
    { "SentSuccessfully", "发送成功", "sent" },
    { "SendFailed", "发送失败", "send-failed" },
    { "TimingSuccessfully", "校时成功", "clock-set" },
    { "BrightnessAdjustmentSuccessfully", "亮度调整成功", "brightness-set" },
    { "TurnOnSuccessfully", "开机成功", "turned-on" },
    { "TurnOffSuccessfully", "关机成功", "turned-off" },
    { "SetupHaveBeenSaved", "设置已保存", "setup-saved" },
    { "SetFrequencySuccessfully", "设置点频成功", "dot-frequency-set" },
    { "HeartbeatSetSuccessfully", "设置心跳成功", "heartbeat-set" },
    { "HeartbeatSetFailed", "设置心跳失败", "heartbeat-set-failed" },
    { "UpgradeSuccessfully", "升级成功", "upgraded" },
} };

// Casting to int first lets a negative code fail the range check too: code 2 gives the
// "SentSuccessfully" row, while 13 or -1 gives null.
const StatusText* Find(SendStatus status)
{
    const int code = static_cast<int>(status);
    return code >= 0 && code < int(kStatusTexts.size()) ? &kStatusTexts[size_t(code)] : nullptr;
}

// An empty translation counts as missing, so a language file with a blank value still shows the
// built-in text instead of nothing.
QString Text(const LanguageDocument& texts, const char* section, const char* key, const char* builtIn)
{
    const std::optional<QString> text = texts.SectionText({ QLatin1String(section) }, QLatin1String(key));
    return text && !text->isEmpty() ? *text : QString::fromUtf8(builtIn);
}

} // namespace

const char* SendStatusKey(SendStatus status)
{
    const StatusText* text = Find(status);
    return text ? text->key : nullptr;
}

QString SendStatusText(const LanguageDocument& texts, SendStatus status)
{
    const StatusText* text = Find(status);
    return text ? Text(texts, "NetworkDlg", text->key, text->builtIn) : QString();
}

const char* SendStatusName(SendStatus status)
{
    const StatusText* text = Find(status);
    // Unlike SendStatusKey, this gives an empty C string rather than null, so callers can print
    // the result without checking it.
    return text ? text->name : "";
}

QString OnlineText(const LanguageDocument& texts, bool online)
{
    return online ? Text(texts, "GPRSDlg", "Online", "在线") : Text(texts, "GPRSDlg", "Offline", "离线");
}

QString DeviceQuantityText(const LanguageDocument& texts)
{
    return Text(texts, "GPRSDlg", "DeviceQuantity", "模块总数");
}

// The last figure is derived as rows minus online: for 10 rows with 7 online the label is
// "<quantity>:10/7/3".
QString DeviceCountLabel(const LanguageDocument& texts, int rows, int online)
{
    return QStringLiteral("%1:%2/%3/%4")
        .arg(DeviceQuantityText(texts))
        .arg(rows)
        .arg(online)
        .arg(rows - online);
}

QString SerialNumberText(const link::Bytes& sn)
{
    // An empty serial number counts as not printable and becomes "0x" alone; bytes 41 42 give
    // "AB", while 41 0A gives "0x410A".
    const bool printable = !sn.empty()
        && std::all_of(sn.begin(), sn.end(), [](uint8_t byte) { return byte >= 0x20 && byte < 0x7F; });
    const QByteArray raw(reinterpret_cast<const char*>(sn.data()), qsizetype(sn.size()));
    return printable ? QString::fromLatin1(raw)
                     : QStringLiteral("0x") + QString::fromLatin1(raw.toHex().toUpper());
}

} // namespace kavet::wan
