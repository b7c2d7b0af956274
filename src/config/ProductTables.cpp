/*
 * Answers questions about card types and scan modes by reading LedConfig.ini through LedConfig on
 * every call; nothing is cached here. A card code is mapped to a section through the [Controller]
 * CardType list and each section's Num. That section then supplies communication modes, supported
 * scan modes, size pairs and ROM size, with fixed defaults when it is missing. Sections named
 * Scan<n> supply module sizes and wiring tables.
 */
#include "config/ProductTables.h"

#include "config/FieldList.h"
#include "model/LeadingInt.h"

#include <QRegularExpression>

namespace kavet {

namespace {

const QString kController = QStringLiteral("Controller");
const QString kScannings = QStringLiteral("Scannings");
const QString kError = QStringLiteral("Error");
const QString kDefaultScanList = QStringLiteral("0,1,2,3,4,5,6,7,8");

} // namespace

double ParseLeadingReal(const QString& text)
{
    // Example: "8.5MB" gives 8.5, " -.5x" gives -0.5, "5." gives 5, "MB" gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

ProductTables::ProductTables(const LedConfig& config)
    : config_(config)
{
}

QStringList ProductTables::CardSections() const
{
    // kError is the default, so a missing CardType key gives an empty list; the value is cut to
    // 4095 characters.
    const QString list = config_.ReadIniString(kController, QStringLiteral("CardType"), kError, 4096);
    if (list == kError) {
        return {};
    }
    QStringList sections;
    for (const QString& name : SplitFields(list, u',')) {
        // Blank entries are skipped: "A, ,B" gives A and B.
        if (!name.trimmed().isEmpty()) {
            sections.append(name.trimmed());
        }
    }
    return sections;
}

int ProductTables::CardNum(const QString& section) const
{
    return config_.ReadIniInt(section, QStringLiteral("Num"), 0);
}

std::optional<QString> ProductTables::CardTypeSection(int code) const
{
    // Both sides compare as 8-bit values: code 257 finds the section with Num 1, and code 256
    // becomes 0 and finds nothing. A section whose Num is 0 or a multiple of 256 never matches.
    const auto wanted = static_cast<uint8_t>(code);
    if (wanted == 0) {
        return std::nullopt;
    }
    // The list and each Num are read again on every call; the first matching section wins.
    for (const QString& section : CardSections()) {
        if (static_cast<uint8_t>(CardNum(section)) == wanted) {
            return section;
        }
    }
    return std::nullopt;
}

QList<int> ProductTables::CommModes(int cardCode) const
{
    const std::optional<QString> section = CardTypeSection(cardCode);
    // A known card without its own CommMode gets 4,0,5,2,3; code 0 or an unknown code gets
    // kAdaptiveCommModes.
    const QString list = section
        ? config_.ReadIniString(*section, QStringLiteral("CommMode"), QStringLiteral("4,0,5,2,3"))
        : QString::fromLatin1(kAdaptiveCommModes);
    return SplitNumbers(list, u',');
}

std::optional<QString> ProductTables::ScanName(int mode) const
{
    // A name that is literally "Error" counts as absent too.
    const QString name = config_.ReadIniString(kScannings, QString::number(mode), kError);
    if (name == kError) {
        return std::nullopt;
    }
    return name;
}

std::vector<ScanChoice> ProductTables::ScanModes(int cardCode) const
{
    const std::optional<QString> section = CardTypeSection(cardCode);
    // A known card offers its Support list, anything else the [Scannings] Nums list; both default
    // to modes 0 to 8.
    const QString list = section
        ? config_.ReadIniString(*section, QStringLiteral("Support"), kDefaultScanList)
        : config_.ReadIniString(kScannings, QStringLiteral("Nums"), kDefaultScanList);
    std::vector<ScanChoice> choices;
    for (int mode : SplitNumbers(list, u',')) {
        // Modes without a [Scannings] name are dropped, so the result can be shorter than the
        // list.
        if (const std::optional<QString> name = ScanName(mode)) {
            choices.push_back({ mode, *name });
        }
    }
    return choices;
}

std::optional<std::vector<std::pair<int, int>>> ProductTables::SizePairs(
    const QString& section, int scanMode) const
{
    // MaxWH holds ';'-separated entries "mode,H*W.H*W": for "1,64*1024.128*512", scan mode 1 gives
    // the pairs (64,1024) and (128,512). A missing key reads as kUnknownLimits and yields nothing,
    // as does that marker written out.
    const QString limits
        = config_.ReadIniString(section, QStringLiteral("MaxWH"), QString::fromUtf8(kUnknownLimits), 4096);
    if (limits == QString::fromUtf8(kUnknownLimits)) {
        return std::nullopt;
    }
    for (const QString& entry : SplitFields(limits, u';')) {
        const std::optional<QString> mode = ExtractField(entry, 0, u',');
        // The first entry whose leading number equals the scan mode wins; entries with a blank
        // mode are skipped.
        if (!mode || mode->trimmed().isEmpty() || ParseLeadingInt(*mode) != scanMode) {
            continue;
        }
        std::vector<std::pair<int, int>> pairs;
        for (const QString& pair : SplitFields(ExtractField(entry, 1, u',').value_or(QString()), u'.')) {
            // Height comes before width in each pair, which is the order the pairs are stored in.
            const int h = ParseLeadingInt(ExtractField(pair, 0, u'*').value_or(QString()));
            const int w = ParseLeadingInt(ExtractField(pair, 1, u'*').value_or(QString()));
            pairs.emplace_back(h, w);
        }
        return pairs;
    }
    return std::nullopt;
}

SizeLimits ProductTables::MaxSize(int cardCode, int colors, int scanMode, int width, int height) const
{
    if (cardCode == 0) {
        // Card code 0 is answered without the tables: 512 high and 20000 wide, or 10000 wide when
        // colors is non-zero.
        return { true, colors != 0 ? 10000 : 20000, 512 };
    }
    const std::optional<QString> section = CardTypeSection(cardCode);
    if (!section) {
        return {};
    }
    const auto pairs = SizePairs(*section, scanMode);
    if (!pairs || pairs->empty()) {
        return {};
    }
    SizeLimits limits;
    // Width and height are maximised independently over every pair that holds the screen: with the
    // pairs above and a 500 x 60 screen both pairs fit, giving maxWidth 1024 and maxHeight 128.
    for (const auto& [h, w] : *pairs) {
        if (h >= height && w >= width) {
            limits.ok = true;
            limits.maxHeight = std::max(limits.maxHeight, h);
            limits.maxWidth = std::max(limits.maxWidth, w);
        }
    }
    if (limits.ok) {
        return limits;
    }
    // When no pair holds the screen, the last pair is still returned as ok: a 600 x 100 screen
    // against the pairs above gives maxWidth 512 and maxHeight 128. Only an all-zero last pair
    // gives not ok.
    const auto [lastH, lastW] = pairs->back();
    if (lastH != 0 || lastW != 0) {
        return { true, lastW, lastH };
    }
    return {};
}

bool ProductTables::CardFits(const QString& section, int mode, int scanMode, int width, int height) const
{
    const QString modes = config_.ReadIniString(section, QStringLiteral("CommMode"), kError);
    // A section without CommMode never fits.
    if (modes == kError || !modes.contains(QString::number(mode))) {
        return false;
    }
    const auto pairs = SizePairs(section, scanMode);
    // Unknown limits, or no entry for the scan mode, mean no fit.
    if (!pairs) {
        return false;
    }
    // Unlike MaxSize, there is no fallback to the last pair: the size must fit within a single
    // pair.
    return std::any_of(pairs->begin(), pairs->end(),
        [&](const auto& pair) { return pair.first >= height && pair.second >= width; });
}

QStringList ProductTables::CompatibleCardTypes(int mode, int scanMode, int width, int height) const
{
    QStringList names;
    for (const QString& section : CardSections()) {
        if (CardFits(section, mode, scanMode, width, height)) {
            names.append(section);
        }
    }
    return names;
}

QString ProductTables::CompatibleCardTypesText(int mode, int scanMode, int width, int height) const
{
    // Exists counts the fallback file too, so the message appears only when neither file exists.
    if (!config_.Exists()) {
        return QString::fromUtf8(kMissingConfig);
    }
    return CompatibleCardTypes(mode, scanMode, width, height).join(QStringLiteral(", "));
}

QString ProductTables::RomSizeText(int cardCode) const
{
    const std::optional<QString> section = CardTypeSection(cardCode);
    // CardTypeSection already returns nothing for code 0, so the first test only skips reading a
    // section.
    if (cardCode == 0 || !section) {
        return QStringLiteral("4");
    }
    return config_.ReadIniString(*section, QStringLiteral("ROMSize"), QStringLiteral("4"));
}

double ProductTables::RomSizeMegabytes(int cardCode) const
{
    // A ROMSize that starts with no number reads as 0 megabytes.
    return ParseLeadingReal(RomSizeText(cardCode));
}

ScanTable ProductTables::ReadScanTable(int scanMode) const
{
    const QString section = ScanSectionName(scanMode);
    // Each key is read through LedConfig on its own, and each read takes its lock and stats the
    // file.
    const auto read = [&](const QString& key) { return config_.ReadIniInt(section, key, 0); };
    const auto readEntry = [&](const char* name, int index) {
        // Keys take the form name[index], for example "row_way[3]".
        return read(QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(index));
    };
    ScanTable table;
    table.len = read(QStringLiteral("len"));
    // Masking to 8 bits bounds the loops below: at most 255 row_way and save entries and 255 x 255
    // unit_way entries; the vector lengths then equal those masked counts.
    table.sNum = read(QStringLiteral("s_num")) & 0xFF;
    table.w595 = read(QStringLiteral("w_595")) & 0xFF;
    table.h595 = read(QStringLiteral("h_595")) & 0xFF;
    table.wPoint = read(QStringLiteral("w_point"));
    table.hPoint = read(QStringLiteral("h_point"));
    for (int i = 0; i < 8; ++i) {
        table.bitWay[i] = readEntry("bit_way", i);
    }
    for (int i = 0; i < table.sNum; ++i) {
        table.rowWay.push_back(readEntry("row_way", i));
    }
    for (int i = 0; i < table.w595 * table.h595; ++i) {
        table.unitWay.push_back(readEntry("unit_way", i));
    }
    table.lenSave = read(QStringLiteral("len_save")) & 0xFF;
    for (int i = 0; i < table.lenSave; ++i) {
        table.save.push_back(readEntry("save", i));
    }
    return table;
}

int ProductTables::ModuleWidth(int scanMode) const
{
    // A key that is present but empty also gives the default; a value that starts with no number
    // gives 0.
    return config_.ReadIniInt(ScanSectionName(scanMode), QStringLiteral("PerWidth"), 32);
}

int ProductTables::ModuleHeight(int scanMode) const
{
    return config_.ReadIniInt(ScanSectionName(scanMode), QStringLiteral("PerHeight"), 16);
}

} // namespace kavet
