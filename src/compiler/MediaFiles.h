#pragma once

#include "model/MediaCache.h"

#include <QHash>
#include <QString>

namespace kavet {

// The media files one compile reads, each read once: the size estimate
// before the build and the archive section take their bytes from here, so
// that both see the same version of a file. Files come from the
// environment's media cache, which keeps them for later compiles.
class MediaFiles {
public:
    using File = MediaCache::File;
    static constexpr qsizetype kMaxBytes = MediaCache::kMaxBytes;

    // Takes in what changed on disk since the cache's last compile.
    explicit MediaFiles(MediaCache& cache)
        : cache_(cache)
    {
        cache_.Refresh();
    }

    // The file at `path` (an absolute path) as this compile first read it.
    File Read(const QString& path);
    // Drops what was read of `path`, after the compile wrote the file.
    void Forget(const QString& path);

private:
    MediaCache& cache_;
    QHash<QString, File> files_;
};

} // namespace kavet
