/*
 * Fills a screen's scan-dependent defaults from the environment's section for its scan mode, and
 * routes the first communication parameter by mode.
 */
#include "model/CScreenInfo.h"

#include "model/ModelEnvironment.h"

namespace kavet {

CScreenInfo::CScreenInfo(const ModelEnvironment& env)
{
    // ScanMode already holds its default of 1 here, because member initialisers run before the
    // constructor body.
    const ScanSectionValues scan = env.ScanSection(ScanMode);
    Colors = static_cast<uint8_t>(scan.colors);
    OE = static_cast<uint8_t>(scan.oe);
    DataPolarity = static_cast<uint8_t>(scan.dataPolarity);
    scanTableLength = static_cast<uint8_t>(scan.tableLength);
    para2 = env.DefaultBaudRate();
}

void CScreenInfo::RefreshScanTableLength(const ModelEnvironment& env)
{
    scanTableLength = static_cast<uint8_t>(env.ScanSection(ScanMode).tableLength);
}

void CScreenInfo::SetFirstParameter(uint8_t value)
{
    if (Mode == kModeNetwork) {
        para1Net = value;
    } else {
        para1 = value;
    }
}

} // namespace kavet
