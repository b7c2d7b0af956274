#pragma once

#include <cstdint>
#include <vector>

namespace kavet {

class LedConfig;

// Appends the scan table block of scan mode `scanMode` from its section
// "Scan<n>" of the settings file: the module wiring tables the controller
// applies, closed by a one-byte sum.
void AppendScanTableBlock(std::vector<uint8_t>& out, const LedConfig& config, int scanMode);

} // namespace kavet
