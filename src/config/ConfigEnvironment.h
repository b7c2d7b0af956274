#pragma once

#include "model/ModelEnvironment.h"

namespace kavet {

class LanguageDocument;
class LedConfig;

// The model's view of LedConfig.ini and the language file: node names and
// the new subtitle's text from the language, a new screen's scan values and
// baud rate from the settings file. Border patterns are answered by the
// render library, which derives from this class.
class ConfigEnvironment : public ModelEnvironment {
public:
    ConfigEnvironment(const LedConfig& config, const LanguageDocument& texts);

    QString TreeNameText(const QString& key) const override;
    QString DefaultSubtitleText() const override;
    // "Colors", "OE" (1 when absent), "Data" and "len" of section "Scan<n>".
    ScanSectionValues ScanSection(int scanMode) const override;
    // [SerialPort] "BaudRate", 9600 when absent.
    uint32_t DefaultBaudRate() const override;
    // [ZoomIn] "ZoomIn", cut to 1 to 6; 1 when absent.
    int RememberedZoom() const override;
    QString MessageText(const Message& message) const override;

    const LedConfig& config() const { return config_; }
    const LanguageDocument& texts() const { return texts_; }

private:
    const LedConfig& config_;
    const LanguageDocument& texts_;
};

} // namespace kavet
