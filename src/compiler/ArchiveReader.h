#pragma once

#include "model/MessageSink.h"
#include "model/ProjectTree.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavet {

// Reads a project archive section (as a controller returns it, or inside a
// compiled screen data file) back into one screen with its programs, areas,
// items and media. Everything in it is outside input: a length or position
// that runs past the data, a count that does not fit or a text that does
// not parse rejects the whole section and leaves the project untouched.
// Media are written only inside `mediaFolder`, under names the reader
// makes; no path from the data is ever used as a file path.
// What a read-back may make of one section. A small section can point many
// entries at the same block, so the limits count every reference.
struct ReadBackLimits {
    // Bytes of texts and media taken out of the section in all.
    qint64 maxBytes = qint64(256) << 20;
    // Media files written (item media and program backgrounds).
    int maxMediaFiles = 10000;
    // Items created in all programs and areas.
    int maxItems = 10000;
};

class ArchiveReader {
public:
    ArchiveReader() = default;
    explicit ArchiveReader(const ReadBackLimits& limits)
        : limits_(limits)
    {
    }

    // The archive section inside `bytes`: the bytes themselves when they
    // start with 00 01, else the section after the end of program data of a
    // screen data file. Also gives the zoom factor the screen was stored at
    // when the file's header tells it. Empty with `failure` set when neither.
    static std::optional<QByteArray> FindSection(const QByteArray& bytes, int* zoom, Message* failure);

    // Decodes `section` and appends the screen to `tree` (geometry divided by
    // `zoom`), writing media files into a folder below `mediaFolder`. The
    // whole section is decoded and checked against the model's limits and
    // the read-back limits before any file is written; media are written
    // as temporary files and renamed into place, and a failure removes
    // them all. Every media path an item keeps lies inside that folder.
    // The new screen node, or 0 with Error() set in the language of the
    // tree's environment.
    NodeId Read(const QByteArray& section, ProjectTree& tree, const QString& mediaFolder, int zoom = 1);
    const Message& Error() const { return error_; }

private:
    ReadBackLimits limits_;
    Message error_;
};

} // namespace kavet
