/*
 * Checks that the shipped LedConfig.ini and Chinese language file agree with themselves and with
 * each other. It covers the default user settings, the keys and scan modes of every card section,
 * each scan table's entries against its declared sizes, and the scan names against the language
 * file. Has tells an absent key from an empty one by reading with a sentinel default.
 */
#include "config/FieldList.h"
#include "config/LanguageDocument.h"
#include "config/ProductTables.h"

#include <gtest/gtest.h>
#include <set>

namespace kavet {
namespace {

// Sentinel default: getting it back means the key is absent, so an empty value still counts as
// present.
const QString kAbsent = QStringLiteral("\x01absent");

// The shipped LedConfig.ini is internally consistent: what one table names,
// another table holds.
class ShippedConfigTest : public testing::Test {
protected:
    bool Has(const QString& section, const QString& key) const
    {
        return config.ReadIniString(section, key, kAbsent, 8192) != kAbsent;
    }
    LedConfig config { QStringLiteral(KAVET_DATA_DIR "/LedConfig.ini") };
    ProductTables tables { config };
};

// Each user-set key must read exactly its default. GPRS/IP only has to be non-empty.
TEST_F(ShippedConfigTest, EveryUserSettingStandsWithItsDefault)
{
    struct Setting {
        const char* section;
        const char* key;
        const char* value;
    };
    const Setting settings[] = {
        { "Language", "LCID", "2052" },
        { "Skin", "Num", "1" },
        { "ZoomIn", "ZoomIn", "1" },
        { "Wan", "IP", "127.0.0.1" },
        { "Wan", "Port", "10002" },
        { "Wan", "Heartbeat", "60" },
        { "Wan", "PacketSize", "1024" },
        { "GPRS", "ID", "" },
        { "GPRS", "Pwd", "" },
        { "GPRS", "Save", "1" },
        { "GPRS", "Port", "36999" },
        { "GPRS", "GSH", "0" },
        { "SerialPort", "BaudRate", "9600" },
        { "SerialPort", "ComBuffer", "512" },
        { "WiFi", "TcpBuffer", "1024" },
        { "WiFi", "ShowReadBack", "0" },
        { "WiFi", "Prefix", "KVT" },
        { "CUSTOMDEF", "CAPTION", "KavetLED显示屏控制系统" },
    };
    for (const Setting& s : settings) {
        EXPECT_EQ(config.ReadIniString(s.section, s.key, kAbsent), QString::fromUtf8(s.value))
            << s.section << "/" << s.key;
    }
    EXPECT_FALSE(config.ReadIniString("GPRS", "IP", "").isEmpty());
}

// For each card it checks these things. Its Num is non-zero, and no other card shares its low
// byte, because lookups compare low bytes and a clash would send a code to the wrong section. It
// has the four keys and a positive ROM size, and its communication modes lie in 0 to 6. Each
// supported scan mode has a name, a Scan section with Colors, and a MaxWH entry giving positive
// limits for a 1 x 1 screen.
TEST_F(ShippedConfigTest, EveryListedCardIsCompleteAndItsScanModesExist)
{
    const QStringList cards = tables.CardSections();
    ASSERT_GE(cards.size(), 6);
    std::set<int> codes;
    for (const QString& card : cards) {
        SCOPED_TRACE(card.toStdString());
        const int num = tables.CardNum(card);
        EXPECT_NE(num, 0);
        EXPECT_TRUE(codes.insert(num & 0xFF).second) << "card codes are unique";
        EXPECT_EQ(tables.CardTypeSection(num), card);
        for (const char* key : { "CommMode", "Support", "MaxWH", "ROMSize" }) {
            EXPECT_TRUE(Has(card, key)) << key;
        }
        EXPECT_GT(tables.RomSizeMegabytes(num), 0.0);
        for (int mode : tables.CommModes(num)) {
            EXPECT_TRUE(mode >= 0 && mode <= 6) << mode;
        }
        const QList<int> support = SplitNumbers(config.ReadIniString(card, "Support", ""), ',');
        EXPECT_EQ(tables.ScanModes(num).size(), static_cast<size_t>(support.size())) << "every mode is named";
        for (int scan : support) {
            EXPECT_TRUE(Has(ProductTables::ScanSectionName(scan), "Colors")) << scan;
            const SizeLimits limits = tables.MaxSize(num, 0, scan, 1, 1);
            EXPECT_TRUE(limits.ok && limits.maxWidth > 0 && limits.maxHeight > 0)
                << "MaxWH entry for " << scan;
        }
    }
}

TEST_F(ShippedConfigTest, EveryScanTableMatchesItsSizes)
{
    const QList<int> modes = SplitNumbers(config.ReadIniString("Scannings", "Nums", ""), ',');
    ASSERT_EQ(modes.size(), 17);
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        const QString section = ProductTables::ScanSectionName(mode);
        ASSERT_TRUE(tables.ScanName(mode).has_value());
        for (const char* key : { "Colors", "OE", "Data", "PerWidth", "PerHeight", "len" }) {
            EXPECT_TRUE(Has(section, key)) << key;
        }
        const ScanTable t = tables.ReadScanTable(mode);
        // A len of 0 means the mode has no table, so only its keys are checked.
        if (t.len == 0) {
            continue;
        }
        // entry looks for a key such as row_way[3]. expectEntries requires indices 0 to count - 1
        // and none at count.
        const auto entry = [&](const char* name, int index) {
            return Has(section, QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(index));
        };
        const auto expectEntries = [&](const char* name, int count) {
            for (int i = 0; i < count; ++i) {
                EXPECT_TRUE(entry(name, i)) << name << i;
            }
            EXPECT_FALSE(entry(name, count)) << name << " has more entries than its size";
        };
        EXPECT_GT(t.sNum, 0);
        EXPECT_GT(t.w595 * t.h595, 0);
        expectEntries("bit_way", 8);
        expectEntries("row_way", t.sNum);
        expectEntries("unit_way", t.w595 * t.h595);
        expectEntries("save", t.lenSave);
        // For example, sNum 4, w595 * h595 of 2 and lenSave 0 give 20 + 4 + 2 + 0 = 26.
        EXPECT_EQ(t.len, 20 + t.sNum + t.w595 * t.h595 + t.lenSave) << "len is the block length";
        EXPECT_LT(t.len, 256) << "a screen keeps the low byte";
        EXPECT_EQ(t.wPoint, tables.ModuleWidth(mode));
        EXPECT_EQ(t.hPoint, tables.ModuleHeight(mode));
    }
    EXPECT_NE(tables.ReadScanTable(15).len, 0) << "sub-pixel scan mode";
    EXPECT_EQ(config.ReadIniInt("Scan16", "Colors", -1), 2) << "grey level scan mode";
}

// Entry i of the language file's ControllerScannings list must equal ScanName(i) for each index in
// that list.
TEST_F(ShippedConfigTest, LanguageFilesNameTheShippedScanModes)
{
    LanguageDocument texts;
    ASSERT_TRUE(texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/Chinese.xml")));
    const auto names = texts.SectionList({ "SetScreenPDlg" }, "ControllerScannings");
    ASSERT_TRUE(names.has_value());
    for (int mode = 0; mode < names->items.size(); ++mode) {
        EXPECT_EQ(tables.ScanName(mode), names->items[mode]) << mode;
    }
}

} // namespace
} // namespace kavet
