#pragma once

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
class ArchiveReader {
public:
    // The archive section inside `bytes`: the bytes themselves when they
    // start with 00 01, else the section after the end of program data of a
    // screen data file. Also gives the zoom factor the screen was stored at
    // when the file's header tells it. Empty with `error` set when neither.
    static std::optional<QByteArray> FindSection(const QByteArray& bytes, int* zoom, QString* error);

    // Decodes `section` and appends the screen to `tree` (geometry divided by
    // `zoom`), writing media files into `mediaFolder`. The new screen node,
    // or 0 with Error() set.
    NodeId Read(const QByteArray& section, ProjectTree& tree, const QString& mediaFolder, int zoom = 1);
    const QString& Error() const { return error_; }

private:
    QString error_;
};

} // namespace kavet
