/*
 * Builds one scan table block from the integer keys of the scan mode's settings section, where a
 * missing key reads as 0. After a marker byte and the stored length come the sizes, then the
 * wiring tables whose lengths those sizes set, then a one-byte sum.
 */
#include "compiler/ScanTableBlock.h"

#include "config/LedConfig.h"
#include "model/BigEndian.h"

namespace kavet {

void AppendScanTableBlock(std::vector<uint8_t>& out, const LedConfig& config, int scanMode)
{
    const QString section = QStringLiteral("Scan%1").arg(scanMode);
    const auto read = [&](const QString& key) { return config.ReadIniInt(section, key, 0); };
    const auto table = [&](const char* name, int count) {
        for (int i = 0; i < count; ++i) {
            BigEndian::Append8(out, static_cast<uint32_t>(read(QStringLiteral("%1[%2]").arg(name).arg(i))));
        }
    };
    BigEndian::Append8(out, 0x01);
    BigEndian::Append16(out, static_cast<uint32_t>(read(QStringLiteral("len"))));
    // The sum starts here, so neither the 0x01 marker nor the length field is counted.
    const size_t summed = out.size();
    // Counts are masked to one byte, so each table has at most 255 entries (unit_way at most 255 x
    // 255). Entries are read as name[i], so 16 rows read row_way[0] to row_way[15].
    const int rows = read(QStringLiteral("s_num")) & 0xFF;
    const int chipsWide = read(QStringLiteral("w_595")) & 0xFF;
    const int chipsHigh = read(QStringLiteral("h_595")) & 0xFF;
    BigEndian::Append8(out, static_cast<uint32_t>(rows));
    BigEndian::Append8(out, static_cast<uint32_t>(chipsWide));
    BigEndian::Append8(out, static_cast<uint32_t>(chipsHigh));
    BigEndian::Append16(out, static_cast<uint32_t>(read(QStringLiteral("w_point"))));
    BigEndian::Append16(out, static_cast<uint32_t>(read(QStringLiteral("h_point"))));
    table("bit_way", 8);
    table("row_way", rows);
    table("unit_way", chipsWide * chipsHigh);
    const int saved = read(QStringLiteral("len_save")) & 0xFF;
    BigEndian::Append8(out, static_cast<uint32_t>(saved));
    table("save", saved);
    uint32_t sum = 0;
    for (size_t i = summed; i < out.size(); ++i) {
        sum += out[i];
    }
    BigEndian::Append8(out, sum & 0xFF);
}

} // namespace kavet
