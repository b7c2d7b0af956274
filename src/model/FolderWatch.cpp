/*
 * Watches folders through one non-blocking inotify descriptor. Watch registers a folder after
 * ruling out file systems whose changes the kernel may not report, and records the folder's device
 * and inode. Take drains the pending events: file events become changed paths, events on a folder
 * itself end its watch, and a queue overflow sets the all flag. With checkFolders it then stats
 * each watched folder to catch one replaced under its path. The two hashes, watch id to folder and
 * path to watch id, are kept in step by Watch, Drop and Take.
 */
#include "model/FolderWatch.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kavet {

namespace {

// These are events on entries inside a folder; each one that carries a name becomes a changed file
// path.
constexpr uint32_t kFileEvents
    = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// These are events about the watched folder itself, and any of them ends its watch; IN_IGNORED
// arrives once the kernel has removed a watch.
constexpr uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// File systems whose files other machines or processes outside the kernel
// change without the kernel telling.
bool ChangesGoUntold(const QString& folder)
{
    struct statfs info { };
    // A folder whose file system cannot be queried is treated as untold, so it is not watched.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return true;
    }
    constexpr std::array<unsigned long, 9> kUntold = { NFS_SUPER_MAGIC, SMB_SUPER_MAGIC,
        0xFF534D42UL /* cifs */, 0xFE534D42UL /* smb2 */, 0x65735546UL /* fuse */, CODA_SUPER_MAGIC,
        0x00C36400UL /* ceph */, AFS_SUPER_MAGIC, V9FS_MAGIC };
    const auto type = static_cast<unsigned long>(info.f_type);
    for (unsigned long untold : kUntold) {
        if (type == untold) {
            return true;
        }
    }
    return false;
}

} // namespace

// A failed init leaves fd_ negative; Watch then refuses every folder and Take returns no changes.
FolderWatch::FolderWatch()
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

FolderWatch::~FolderWatch()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool FolderWatch::Watch(const QString& folder)
{
    // A path that is already watched succeeds without asking the kernel again.
    if (byPath_.contains(folder)) {
        return true;
    }
    if (fd_ < 0 || ChangesGoUntold(folder)) {
        return false;
    }
    const QByteArray name = QFile::encodeName(folder);
    // IN_ONLYDIR makes the call fail on anything but a directory.
    const int watch = ::inotify_add_watch(
        fd_, name.constData(), kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    // Device and inode are recorded so that Take can later tell whether the same folder still
    // stands at the path.
    struct stat status { };
    if (watch < 0 || ::stat(name.constData(), &status) != 0) {
        return false;
    }
    // A second path to a folder already watched gets the same watch.
    if (const auto other = folders_.constFind(watch); other != folders_.constEnd()) {
        // inotify returns the existing watch id for an inode already watched, so the older path is
        // unmapped and the folder stays under its newest path only.
        byPath_.remove(other->path);
    }
    folders_[watch] = { folder, static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino) };
    byPath_[folder] = watch;
    return true;
}

// Unknown watch ids, such as the IN_IGNORED that follows a watch this class already removed, are
// ignored.
void FolderWatch::Drop(int watch, Changes& changes)
{
    const auto folder = folders_.constFind(watch);
    if (folder == folders_.constEnd()) {
        return;
    }
    changes.folders << folder->path;
    byPath_.remove(folder->path);
    folders_.erase(folder);
    ::inotify_rm_watch(fd_, watch);
}

FolderWatch::Changes FolderWatch::Take(bool checkFolders)
{
    Changes changes;
    if (fd_ < 0) {
        return changes;
    }
    alignas(struct inotify_event) std::array<char, 16384> buffer;
    // Reads until the non-blocking descriptor has nothing left, so all queued events are consumed
    // in one call.
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // nothing more (EAGAIN) or the descriptor failed
        }
        // The loop stops when fewer bytes than a header remain; a record whose name would run past
        // the bytes read ends the batch. Each header is copied out with memcpy rather than read in
        // place.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (at > got) {
                break;
            }
            // Overflow is checked first because events were lost and no single path can be named.
            if (event.mask & IN_Q_OVERFLOW) {
                changes.all = true;
            } else if (event.mask & kFolderEvents) {
                Drop(event.wd, changes);
            } else if (event.len > 0) {
                const auto folder = folders_.constFind(event.wd);
                if (folder != folders_.constEnd()) {
                    changes.files << folder->path + u'/'
                            + QFile::decodeName(
                                QByteArray(name, static_cast<qsizetype>(::strnlen(name, event.len))));
                }
            }
        }
    }
    // A folder renamed or removed with a parent keeps its watch; another
    // folder may stand under its path now.
    for (auto it = folders_.begin(); checkFolders && it != folders_.end();) {
        struct stat status { };
        const bool same = ::stat(QFile::encodeName(it->path).constData(), &status) == 0
            && static_cast<uint64_t>(status.st_dev) == it->device
            && static_cast<uint64_t>(status.st_ino) == it->inode;
        if (same) {
            ++it;
            continue;
        }
        changes.folders << it->path;
        byPath_.remove(it->path);
        ::inotify_rm_watch(fd_, it.key());
        it = folders_.erase(it);
    }
    return changes;
}

} // namespace kavet
