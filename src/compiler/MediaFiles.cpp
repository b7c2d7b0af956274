/*
 * Serves each path's first read for the rest of the compile; Forget drops it both from this map
 * and from the cache.
 */
#include "compiler/MediaFiles.h"

namespace kavet {

MediaFiles::File MediaFiles::Read(const QString& path)
{
    const auto known = files_.constFind(path);
    if (known != files_.constEnd()) {
        return *known; // shares the bytes read before
    }
    return files_[path] = cache_.Read(path);
}

void MediaFiles::Forget(const QString& path)
{
    files_.remove(path);
    cache_.Forget(path);
}

} // namespace kavet
