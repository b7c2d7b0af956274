#pragma once

#include "model/MessageSink.h"

#include <QString>

class QTextDocument;

namespace kavet {

class MediaCache;

// The rich text item's document file. Load replaces `doc` by the file's
// contents (an empty file is an empty document); Save writes it atomically.
// False with a reason in `failure`; a failed Load leaves `doc`
// alone. With `media`, the file's bytes come from that cache (read once
// while the file is unchanged, and only when it is a regular file).
bool LoadRtfFile(
    const QString& path, QTextDocument& doc, Message* failure = nullptr, MediaCache* media = nullptr);
bool SaveRtfFile(const QString& path, const QTextDocument& doc, Message* failure = nullptr);

// The filter of the editors' open and save dialogs.
QString RtfFileFilter();

} // namespace kavet
