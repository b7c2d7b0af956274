/*
 * Answers the model's questions from the settings file and the language document it was built
 * with. Both are held by reference, so they must outlive this object. Language lookups give an
 * empty text when a key is absent, and the subtitle then falls back to the model's default. Each
 * settings read carries its own default.
 */
#include "config/ConfigEnvironment.h"

#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "config/LedConfig.h"
#include "config/ProductTables.h"

#include <algorithm>

namespace kavet {

ConfigEnvironment::ConfigEnvironment(const LedConfig& config, const LanguageDocument& texts)
    : config_(config)
    , texts_(texts)
{
}

QString ConfigEnvironment::TreeNameText(const QString& key) const
{
    return texts_.SectionText({ LanguageSections::kMyTreeView }, key).value_or(QString());
}

QString ConfigEnvironment::DefaultSubtitleText() const
{
    const QString text = texts_
                             .SectionText({ LanguageSections::kMyBottomView, QStringLiteral("CaptionDlg") },
                                 QStringLiteral("DefaultDisplayText"))
                             .value_or(QString());
    // An empty entry and a missing entry both fall back to the base class text.
    return text.isEmpty() ? ModelEnvironment::DefaultSubtitleText() : text;
}

ScanSectionValues ConfigEnvironment::ScanSection(int scanMode) const
{
    // The section name comes from the product tables' naming of scan mode n.
    const QString section = ProductTables::ScanSectionName(scanMode);
    ScanSectionValues values;
    values.colors = config_.ReadIniInt(section, QStringLiteral("Colors"), 0);
    values.oe = config_.ReadIniInt(section, QStringLiteral("OE"), 1);
    values.dataPolarity = config_.ReadIniInt(section, QStringLiteral("Data"), 0);
    values.tableLength = config_.ReadIniInt(section, QStringLiteral("len"), 0);
    return values;
}

uint32_t ConfigEnvironment::DefaultBaudRate() const
{
    return static_cast<uint32_t>(
        config_.ReadIniInt(QStringLiteral("SerialPort"), QStringLiteral("BaudRate"), 9600));
}

int ConfigEnvironment::RememberedZoom() const
{
    // A stored 9 becomes 6, and a stored 0 or a negative value becomes 1.
    return std::clamp(config_.ReadIniInt(QStringLiteral("ZoomIn"), QStringLiteral("ZoomIn"), 1), 1, 6);
}

QString ConfigEnvironment::MessageText(const Message& message) const
{
    return MessageTextOf(texts_, message);
}

} // namespace kavet
