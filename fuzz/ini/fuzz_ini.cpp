// Reads arbitrary bytes as LedConfig.ini: decoding, lookups, a write and
// the product table parsers (lists, size limits, scan tables).
#include "config/FieldList.h"
#include "config/IniText.h"
#include "config/ProductTables.h"
#include "model/LeadingInt.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavet;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniText ini = IniText::FromBytes(bytes);
    for (const char* section : { "Controller", "Scannings", "Scan1", "KVT-T1", "" }) {
        for (const char* key : { "CardType", "Nums", "len", "MaxWH", "Num", "" }) {
            if (const auto value = ini.Value(QString::fromLatin1(section), QString::fromLatin1(key))) {
                ParseLeadingInt(*value);
                SplitNumbers(*value, u',');
                ExtractField(*value, 1, u';');
            }
        }
    }
    ini.SetValue(QStringLiteral("Language"), QStringLiteral("LCID"), QStringLiteral("2057"));
    ini.SetValue(QStringLiteral("Scan1"), QStringLiteral("len"), std::nullopt);
    ini.ToBytes();

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LedConfig.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        return 0;
    }
    file.close();
    const LedConfig config(path);
    const ProductTables tables(config);
    for (const QString& card : tables.CardSections().mid(0, 8)) {
        const int code = tables.CardNum(card);
        tables.CommModes(code);
        tables.ScanModes(code);
        tables.MaxSize(code, 0, 1, 128, 32);
        tables.RomSizeMegabytes(code);
    }
    tables.CompatibleCardTypes(0, 1, 64, 32);
    for (int mode = 0; mode <= 16; ++mode) {
        tables.ReadScanTable(mode);
    }
    return 0;
}
