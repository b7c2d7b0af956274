#pragma once

#include "config/LedConfig.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavet {

// Size limits of a card for a scan mode, in LED pixels.
struct SizeLimits {
    bool ok = false;
    int maxWidth = 0;
    int maxHeight = 0;
};

// The module wiring tables of a scan section, as the controller receives
// them in the scan table block.
struct ScanTable {
    int len = 0;
    int sNum = 0;
    int w595 = 0;
    int h595 = 0;
    int wPoint = 0;
    int hPoint = 0;
    std::array<int, 8> bitWay {};
    std::vector<int> rowWay; // s_num entries
    std::vector<int> unitWay; // w_595 x h_595 entries
    int lenSave = 0;
    std::vector<int> save; // len_save entries
};

// A scan mode offered for a card type, with its display name.
struct ScanChoice {
    int mode = 0;
    QString name;
};

// The read-only product tables of LedConfig.ini: card types, scan modes and
// their wiring. Every value is read at the point of use, with the defaults
// an installation without tables gets.
class ProductTables {
public:
    static constexpr const char* kUnknownLimits = "待完善";
    static constexpr const char* kMissingConfig = "配置文件不存在";
    // Communication modes offered without a card type.
    static constexpr const char* kAdaptiveCommModes = "0,4,5,2,3,6";

    explicit ProductTables(const LedConfig& config);

    // Section names listed in [Controller] "CardType", in list order.
    QStringList CardSections() const;
    // "Num" of a card section (0 = never chosen).
    int CardNum(const QString& section) const;
    // First listed section whose non-zero "Num" equals `code` as 8-bit
    // values; nothing for code 0 or an unknown code.
    std::optional<QString> CardTypeSection(int code) const;

    // Communication modes offered for a card type code: the card's
    // "CommMode" list, or the adaptive list for code 0 and unknown codes.
    QList<int> CommModes(int cardCode) const;
    // Scan modes offered for a card type code, each with its [Scannings]
    // name; modes without a name are left out.
    std::vector<ScanChoice> ScanModes(int cardCode) const;
    // [Scannings] name of scan mode n, or nothing when absent or "Error".
    std::optional<QString> ScanName(int mode) const;

    // Size limits of a card type for a screen (sizes in LED pixels).
    SizeLimits MaxSize(int cardCode, int colors, int scanMode, int width, int height) const;
    // True when `section` supports `mode` and one of its size pairs for
    // `scanMode` holds the size.
    bool CardFits(const QString& section, int mode, int scanMode, int width, int height) const;
    // Names of the listed card sections that can drive the size.
    QStringList CompatibleCardTypes(int mode, int scanMode, int width, int height) const;
    // The same joined for display, or "配置文件不存在" without a file.
    QString CompatibleCardTypesText(int mode, int scanMode, int width, int height) const;

    // "ROMSize" of the card as text ("4" for code 0 or when absent) and as
    // megabytes.
    QString RomSizeText(int cardCode) const;
    double RomSizeMegabytes(int cardCode) const;

    // The wiring tables of scan mode n (missing keys read 0).
    ScanTable ReadScanTable(int scanMode) const;
    // Module size of scan mode n ("PerWidth", "PerHeight"; 32 x 16).
    int ModuleWidth(int scanMode) const;
    int ModuleHeight(int scanMode) const;

    static QString ScanSectionName(int scanMode) { return QStringLiteral("Scan%1").arg(scanMode); }

    const LedConfig& config() const { return config_; }

private:
    // The H*W pairs of the "MaxWH" entry for `scanMode`; nothing when the
    // card's limits are unknown or no entry names the scan mode.
    std::optional<std::vector<std::pair<int, int>>> SizePairs(const QString& section, int scanMode) const;

    const LedConfig& config_;
};

// The leading real number of a text ("4", "8.5MB"); 0 when none.
double ParseLeadingReal(const QString& text);

} // namespace kavet
