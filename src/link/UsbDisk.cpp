/*
 * Writes a screen's files into a folder on a removable disk, and reads facts about that disk from
 * sysfs. Each file is first written under a hidden temporary name with synchronous writes and
 * fsync. It is then renamed into place, with any old file moved aside so that it can be restored.
 * WriteUsbFiles writes every file before it installs any. It undoes the installed files when a
 * later install fails, and only then drops the old copies and syncs the folder. SystemDisks finds
 * a folder's block device through sysfs to decide whether the disk is removable and which sector
 * size to pad to.
 */
#include "link/UsbDisk.h"

#include "model/CScreenInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kavet::link {

namespace {

constexpr const char* kOpenFailed = "OpenFileFailedPleaseTryAgain";
constexpr const char* kSaveError = "SaveError";

std::string SystemError(int code)
{
    return std::strerror(code);
}

LinkOutcome OpenFailure(const QString& path, int code)
{
    return LinkOutcome::Failure(LinkError::Open,
        "cannot create " + path.toStdString() + ": " + SystemError(code), MessageOf(kOpenFailed));
}

LinkOutcome SaveFailure(const QString& path, int code)
{
    return LinkOutcome::Failure(LinkError::Io,
        "cannot write " + path.toStdString() + ": " + SystemError(code), MessageOf(kSaveError));
}

// A small sysfs attribute as trimmed text; empty when it cannot be read.
QByteArray ReadAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // At most 64 bytes are read, and trimming makes "1\n" equal to "1".
    return file.read(64).trimmed();
}

// One file of the disk on its way: written under a temporary name in the
// folder, then given its own name. The temporary file is removed unless it
// took its name.
class StagedFile {
public:
    // The temporary name is a dot, the file's name and the six X's that mkostemp replaces. It sits
    // in the same folder, so the later rename stays on one filesystem.
    StagedFile(const QString& folder, const QString& name)
        : path_(QDir(folder).filePath(name))
        , target_(QFile::encodeName(path_))
        , temp_(QFile::encodeName(
              QDir(folder).filePath(QStringLiteral(".") + name + QStringLiteral(".XXXXXX"))))
    {
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    ~StagedFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // staged_ holds from a successful mkostemp until Install renames the file, so only a
        // temporary file that still exists under its own name is unlinked.
        if (staged_) {
            ::unlink(temp_.constData());
        }
    }

    // Creates the temporary file, writes `bytes` through to the disk,
    // flushes and closes it, checking each step.
    LinkOutcome Write(ByteView bytes)
    {
        struct stat st { };
        // A directory or other entry that is not a regular file is refused before anything is
        // written. A symlink is allowed, and the rename replaces the link itself.
        if (::lstat(target_.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            return OpenFailure(path_, EISDIR);
        }
        // A disk that takes no new file (write-protected, full) fails the
        // save like a write that does not go through.
        fd_ = ::mkostemp(temp_.data(), O_CLOEXEC | O_SYNC);
        if (fd_ < 0) {
            return SaveFailure(path_, errno);
        }
        staged_ = true;
        // A temporary file is made readable by its owner only; the disk's
        // files are for anyone to read.
        if (::fchmod(fd_, 0644) != 0) {
            return SaveFailure(path_, errno);
        }
        const uint8_t* p = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            // A write interrupted before any byte was written is repeated; a partial write
            // advances p and loops for the rest.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // A write that returns 0 bytes without an error code is reported as a full disk.
                return SaveFailure(path_, n < 0 ? errno : ENOSPC);
            }
            p += n;
            left -= size_t(n);
        }
        if (::fsync(fd_) != 0) {
            return SaveFailure(path_, errno);
        }
        // fd_ is cleared before close, so the destructor never closes the descriptor a second
        // time, even when close fails.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            return SaveFailure(path_, errno);
        }
        return LinkOutcome::Success();
    }

    // Gives the written file its name, moving an old file aside first so
    // that Undo can put it back.
    LinkOutcome Install()
    {
        struct stat st { };
        if (::lstat(target_.constData(), &st) == 0) {
            // The old file goes next to the temporary one, under the name mkostemp chose plus
            // ".old".
            backup_ = temp_ + ".old";
            if (::rename(target_.constData(), backup_.constData()) != 0) {
                const int code = errno;
                backup_.clear();
                return SaveFailure(path_, code);
            }
        }
        if (::rename(temp_.constData(), target_.constData()) != 0) {
            const int code = errno;
            // installed_ is still false at this point, so Undo only puts the old file back.
            Undo();
            return SaveFailure(path_, code);
        }
        staged_ = false;
        installed_ = true;
        return LinkOutcome::Success();
    }

    // Puts the folder back as it was before Install.
    void Undo()
    {
        if (installed_) {
            ::unlink(target_.constData());
            installed_ = false;
        }
        if (!backup_.isEmpty()) {
            ::rename(backup_.constData(), target_.constData());
            backup_.clear();
        }
    }

    // Drops the old file once every file is in place.
    void Finish()
    {
        if (!backup_.isEmpty()) {
            ::unlink(backup_.constData());
            backup_.clear();
        }
    }

private:
    QString path_;
    QByteArray target_;
    QByteArray temp_;
    QByteArray backup_;
    int fd_ = -1;
    bool staged_ = false;
    bool installed_ = false;
};

// Makes the new names durable; a folder that cannot be synced does not
// undo complete files.
void SyncFolder(const QString& folder)
{
    // Syncing the folder makes the renames durable. A failure is ignored because each file was
    // already synced.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool IsBelievableSectorSize(size_t size)
{
    // (size & (size - 1)) is zero only for a power of two, so a size must be a power of two within
    // both bounds.
    return size >= kDefaultSectorSize && size <= kMaxSectorSize && (size & (size - 1)) == 0;
}

} // namespace

SystemDisks::SystemDisks(QString sysfs)
    : sysfs_(std::move(sysfs))
{
}

QString SystemDisks::DiskFolder(const QString& folder) const
{
    struct stat st { };
    // st_dev names the device that holds the folder, and its major:minor pair indexes the
    // /dev/block links in sysfs.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        return {};
    }
    const QString link
        = QStringLiteral("%1/dev/block/%2:%3").arg(sysfs_).arg(major(st.st_dev)).arg(minor(st.st_dev));
    const QFileInfo device(link);
    if (!device.exists()) {
        return {};
    }
    QString disk = device.canonicalFilePath();
    // The sysfs folder of a partition contains a "partition" file; its parent folder is the whole
    // disk, which carries the removable and queue attributes.
    if (QFileInfo::exists(disk + QStringLiteral("/partition"))) {
        disk = QFileInfo(disk).absolutePath();
    }
    return disk;
}

bool SystemDisks::IsRemovable(const QString& folder) const
{
    const QString disk = DiskFolder(folder);
    if (disk.isEmpty()) {
        return false;
    }
    return ReadAttribute(disk + QStringLiteral("/removable")) == "1" || disk.contains(QStringLiteral("/usb"));
}

size_t SystemDisks::SectorSize(const QString& folder) const
{
    const QString disk = DiskFolder(folder);
    if (disk.isEmpty()) {
        return kDefaultSectorSize;
    }
    bool ok = false;
    const qulonglong size
        = ReadAttribute(disk + QStringLiteral("/queue/logical_block_size")).toULongLong(&ok);
    // An unreadable or implausible value falls back to the default size.
    return ok && IsBelievableSectorSize(size_t(size)) ? size_t(size) : kDefaultSectorSize;
}

QString UsbDiskChoice::Choose(const std::function<QString()>& ask)
{
    // A remembered folder is reused only while it is still on a removable disk. Otherwise the user
    // is asked again, and the answer is remembered even when it is empty.
    if (!remembered_.isEmpty() && disks_.IsRemovable(remembered_)) {
        return remembered_;
    }
    remembered_ = ask ? ask() : QString();
    return remembered_;
}

Bytes PadToSectors(ByteView data, size_t sectorSize)
{
    if (sectorSize == 0) {
        sectorSize = kDefaultSectorSize;
    }
    // With 512-byte sectors, 1000 bytes become 1024 and 512 bytes stay 512; empty data still takes
    // one zero-filled sector.
    const size_t sectors = data.empty() ? 1 : (data.size() + sectorSize - 1) / sectorSize;
    Bytes padded(data.begin(), data.end());
    padded.resize(sectors * sectorSize, 0x00);
    return padded;
}

LinkOutcome WriteUsbFiles(
    const QString& folder, ByteView conRom, std::optional<ByteView> screenData, const DiskSystem& disks)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir()) {
        return OpenFailure(folder, ENOTDIR);
    }
    const QString root = info.absoluteFilePath();
    StagedFile ledRom(root, kLedRomName);
    StagedFile conRomFile(root, kConRomName);
    std::vector<StagedFile*> files;
    if (screenData) {
        if (auto written = ledRom.Write(PadToSectors(*screenData, disks.SectorSize(root))); !written) {
            return written;
        }
        files.push_back(&ledRom);
    }
    if (auto written = conRomFile.Write(conRom); !written) {
        return written;
    }
    files.push_back(&conRomFile);
    for (size_t i = 0; i < files.size(); ++i) {
        // A failed install undoes the files installed before it, so the folder goes back to its
        // state before the install.
        if (auto installed = files[i]->Install(); !installed) {
            for (size_t j = 0; j < i; ++j) {
                files[j]->Undo();
            }
            return installed;
        }
    }
    // The old copies are dropped only after every install has succeeded, because Undo needs them
    // until then.
    for (StagedFile* file : files) {
        file->Finish();
    }
    SyncFolder(root);
    return LinkOutcome::Success();
}

LinkOutcome ExportScreenToUsb(CScreenInfo& screen, const UsbExportChoices& choices,
    std::optional<ByteView> screenData, const DiskSystem& disks)
{
    if (auto refused = CheckUsbSettings(choices.settings)) {
        return LinkOutcome::Failure(LinkError::Setting, "the settings are incomplete", *refused);
    }
    const auto conRom = BuildConRom(choices.settings, choices.fixedTime);
    if (!conRom) {
        return LinkOutcome::Failure(LinkError::Setting, conRom.error());
    }
    LinkOutcome written = WriteUsbFiles(choices.folder, *conRom, screenData, disks);
    if (written) {
        // StoreDeviceSettings runs only after the files have been written.
        StoreDeviceSettings(choices.settings, screen);
    }
    return written;
}

LinkOutcome ExportScreenToUsb(CScreenInfo& screen, const DeviceSettings& settings,
    const std::optional<CalendarTime>& fixedTime, ByteView screenData, const QString& folder,
    const DiskSystem& disks)
{
    // Gathers the separate arguments into UsbExportChoices. The screen data is always given in
    // this form, so the LED file is always written.
    return ExportScreenToUsb(screen, UsbExportChoices { folder, settings, fixedTime }, screenData, disks);
}

} // namespace kavet::link
