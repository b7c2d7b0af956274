#pragma once

#include "model/ScanMode.h"

#include <QString>
#include <cstdint>

namespace kavet {

class ModelEnvironment;

// One LED sign. Width and Height are LED pixels times the zoom factor.
class CScreenInfo {
public:
    // A screen with the defaults, its colour mode, polarities, scan table
    // length and baud rate taken from `env`.
    explicit CScreenInfo(const ModelEnvironment& env);

    QString Name = QStringLiteral("显示屏1");
    uint16_t Width = 320;
    uint16_t Height = 64;
    uint8_t Colors = 0;
    uint8_t ScanMode = 1;
    uint8_t OE = 1;
    uint8_t DataPolarity = 0;
    uint8_t RowOrder = 1;
    uint8_t Controller = 0;
    uint8_t scanTableLength = 0;
    uint32_t Pixels = 0;
    int8_t Mode = 4;
    uint8_t para1Net = 0;
    uint8_t para1 = 1;
    uint32_t para2 = 9600;
    QString Timing = QStringLiteral("0*+|1:10");
    QString Switch = QStringLiteral("1*0|00:00|00:00,0|00:00|00:00");
    QString Brightness = QStringLiteral("0*16");
    int8_t ScanFrequency = 7;

    // Communication mode 2 keeps its LAN / WAN choice apart from para1.
    static constexpr int kModeNetwork = 2;
    uint8_t FirstParameter() const { return Mode == kModeNetwork ? para1Net : para1; }
    void SetFirstParameter(uint8_t value);

    // Takes the scan table length of the current scan mode from `env`.
    void RefreshScanTableLength(const ModelEnvironment& env);

    // Pixel scale k sent to the controller (2 on sub-pixel screens).
    int PixelScale() const { return scanmode::PixelScale(ScanMode); }
};

} // namespace kavet
