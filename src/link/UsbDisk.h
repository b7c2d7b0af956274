#pragma once

#include "link/Bytes.h"
#include "link/DeviceSettings.h"
#include "link/LinkOutcome.h"

#include <QString>
#include <functional>

namespace kavet {
class CScreenInfo;
}

namespace kavet::link {

// A controller without a network or serial connection reads its programs
// and settings from a removable disk: `LedRom` holds the compiled screen,
// padded to whole sectors, and `ConRom` the 81-byte settings record. Both
// are written to the root of the chosen folder.
inline const QString kLedRomName = QStringLiteral("LedRom");
inline const QString kConRomName = QStringLiteral("ConRom");

// What the export asks of the system about the disk that holds a folder.
// Tests replace it with a temporary folder and a sector size of their own.
class DiskSystem {
public:
    virtual ~DiskSystem() = default;
    // True when `folder` lies on a removable drive.
    virtual bool IsRemovable(const QString& folder) const = 0;
    // The sector size of the drive that holds `folder`, in bytes.
    virtual size_t SectorSize(const QString& folder) const = 0;
};

// The sector size used when the system cannot tell one.
inline constexpr size_t kDefaultSectorSize = 512;
// Sector sizes outside 512..65536, or not a power of two, are not believed.
inline constexpr size_t kMaxSectorSize = 65536;

// The system's disks as the kernel describes them: the block device of the
// folder's file system (its device number) looked up under
// `sysfs`/dev/block; a partition answers for its whole disk. Removable is
// the disk's "removable" flag or a disk on a USB bus; the sector size its
// logical block size. A folder on no block device (tmpfs, a network file
// system) is not removable and has the default sector size.
class SystemDisks : public DiskSystem {
public:
    explicit SystemDisks(QString sysfs = QStringLiteral("/sys"));
    bool IsRemovable(const QString& folder) const override;
    size_t SectorSize(const QString& folder) const override;

private:
    // The sysfs folder of the whole disk holding `folder`; empty when none.
    QString DiskFolder(const QString& folder) const;

    QString sysfs_;
};

// The disk folder remembered for the life of the program: used again
// without asking while it is on a removable drive, else forgotten and asked
// for again.
class UsbDiskChoice {
public:
    explicit UsbDiskChoice(const DiskSystem& disks)
        : disks_(disks)
    {
    }

    // The remembered folder when it is still on a removable drive;
    // otherwise `ask` is called (empty: the user cancelled, and so is the
    // result) and its answer remembered.
    QString Choose(const std::function<QString()>& ask);
    const QString& Remembered() const { return remembered_; }

private:
    const DiskSystem& disks_;
    QString remembered_;
};

// `data` followed by zero bytes up to a whole number of `sectorSize`
// sectors; one sector for empty data.
Bytes PadToSectors(ByteView data, size_t sectorSize);

// Writes `ConRom` (and `LedRom` when `screenData` is given, padded to the
// sector size of the folder's disk) into `folder`. Each file goes to a
// temporary name in the folder first, written through (every write, the
// flush to the disk and the close checked), and only when all are complete
// do they take their names; if that fails halfway, the old files are put
// back. So a failure leaves every existing file of the folder as it was.
// A file of that name that is a symbolic link is replaced, never followed:
// nothing outside the folder is written. Failures carry the message
// "OpenFileFailedPleaseTryAgain" (the folder is missing, or a file's name is
// taken by a folder) or "SaveError" (a file cannot be created, or a write,
// flush, close or rename failed: a write-protected or full disk, a pulled
// stick).
LinkOutcome WriteUsbFiles(
    const QString& folder, ByteView conRom, std::optional<ByteView> screenData, const DiskSystem& disks);

// What the USB settings window (or the command line's options) chose for
// an export: the disk folder, the four settings, and the moment at which
// the disk will be plugged into the controller (fixed-time calibration).
struct UsbExportChoices {
    QString folder;
    DeviceSettings settings;
    std::optional<CalendarTime> fixedTime;
};

// The export of a screen: checks the settings as the USB window's save
// does, builds `ConRom` from them, writes `ConRom` and, when `screenData`
// is given, `LedRom`, and only when that succeeded stores the settings into
// `screen`. Without screen data it is what a device command of a USB-disk
// screen writes.
LinkOutcome ExportScreenToUsb(CScreenInfo& screen, const UsbExportChoices& choices,
    std::optional<ByteView> screenData, const DiskSystem& disks);
// The same with the choices given one by one and the screen data always
// written.
LinkOutcome ExportScreenToUsb(CScreenInfo& screen, const DeviceSettings& settings,
    const std::optional<CalendarTime>& fixedTime, ByteView screenData, const QString& folder,
    const DiskSystem& disks);

} // namespace kavet::link
