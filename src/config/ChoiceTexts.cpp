/*
 * Maps screen parameter choice numbers to display texts by looking each up in the language
 * document under a section path and key. A missing or empty language text falls back to a built-in
 * Chinese text. Out-of-range numbers take the language text as it stands, else a plain fallback.
 * Scan modes come only from a language list, and the two polarity texts only from built-in text.
 */
#include "config/ChoiceTexts.h"

#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"

namespace kavet {

namespace {

QString Or(const std::optional<QString>& text, const char* builtIn)
{
    // An empty language text counts as absent, so a blank entry in the language file still shows
    // the built-in text.
    return text && !text->isEmpty() ? *text : QString::fromUtf8(builtIn);
}

} // namespace

ChoiceTexts::ChoiceTexts(const LanguageDocument& texts)
    : texts_(texts)
{
}

QString ChoiceTexts::AdaptiveCard() const
{
    return Or(texts_.SectionText({ LanguageSections::kSetScreenPDlg }, QStringLiteral("Self-adaption")),
        "自适应卡类型");
}

QString ChoiceTexts::CommunicationMode(int mode) const
{
    static const char* const builtIn[kCommunicationModes]
        = { "串口(RS232)", "串口(RS485)", "网络", "云服务(GPRS)", "U盘", "WiFi", "云服务(4G)" };
    const auto text
        = texts_.SectionText({ LanguageSections::kSetScreenPDlg, QStringLiteral("CommunicationMode") },
            CommunicationModeKey(mode));
    // The lookup runs before the range check so that the language can still name an out-of-range
    // mode; mode 9 with no language text shows "9".
    if (mode < 0 || mode >= kCommunicationModes) {
        return text.value_or(QString::number(mode));
    }
    return Or(text, builtIn[mode]);
}

QString ChoiceTexts::ColorMode(int colors) const
{
    static const char* const builtIn[kColorModes] = { "单色", "双色", "三色" };
    const auto text = texts_.SectionText(
        { LanguageSections::kMyBottomView, QStringLiteral("ScreenDlg") }, ScreenColorKey(colors));
    if (colors < 0 || colors >= kColorModes) {
        return text.value_or(QString());
    }
    return Or(text, builtIn[colors]);
}

QString ChoiceTexts::Network(int choice) const
{
    // Any choice other than 0, not only 1, is shown as the WAN text.
    return choice == 0
        ? Or(texts_.SectionText({ LanguageSections::kSetScreenPDlg }, QStringLiteral("Standalone")),
            "单机直连")
        : Or(texts_.SectionText({ LanguageSections::kSetScreenPDlg }, QStringLiteral("WAN")), "广域网");
}

QString ChoiceTexts::ScanMode(int mode) const
{
    const auto names
        = texts_.SectionList({ LanguageSections::kSetScreenPDlg }, QStringLiteral("ControllerScannings"));
    if (!names || mode < 0 || mode >= names->items.size()) {
        return {};
    }
    return names->items[mode];
}

QString ChoiceTexts::DataPolarity(int value)
{
    return QString::fromUtf8(value == 0 ? "正极性" : "负极性");
}

QString ChoiceTexts::OEPolarity(int value)
{
    return QString::fromUtf8(value == 0 ? "低有效" : "高有效");
}

} // namespace kavet
