#pragma once

#include "link/Bytes.h"
#include "link/LinkOutcome.h"

#include <QString>

namespace kavet {
class LedConfig;
}

namespace kavet::link {

// Firmware images are small; anything larger than this is not one.
inline constexpr qint64 kDefaultFirmwareSizeCap = qint64(16) << 20;

// The largest firmware file accepted ("WiFi" / "FirmwareSizeCap", bytes;
// default kDefaultFirmwareSizeCap). An unusable value gives the default.
qint64 ReadFirmwareSizeCap(const LedConfig& config);

// Reads a firmware file whole. A file of 4 GiB or more (its length could
// not be announced) or above `sizeCap` is refused from its size alone,
// before a byte of it is read ("FirmwareFileTooLarge"); a file that cannot
// be read gives "FailedToReadFile".
LinkOutcome ReadFirmwareFile(const QString& path, qint64 sizeCap, Bytes& data);

} // namespace kavet::link
