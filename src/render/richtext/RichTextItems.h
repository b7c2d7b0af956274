#pragma once

#include "model/MessageSink.h"

#include <QDateTime>
#include <QString>

namespace kavet {

class CAreaInfo;
class CInfo;
class CRichTextInfo;

// Making and removing rich text items with their documents in the
// "Project" folder.
namespace RichTextItems {

// Message keys (section "Prompt").
inline constexpr const char* kAddMultiLineFailed = "AddTheMultilineTextInfoErrors";
inline constexpr const char* kAddSingleLineFailed = "AddTheSinglelineTextInfoErrors";
inline constexpr const char* kDeleteFileFailed = "FailedToDeleteFile";

// A new item at the end of `area`: multi-line ("M", aligned to the top) or
// single-line ("S", centred), whose content is a new empty file named after
// `when` in the program's "Project" folder, stored as ".\Project\<name>".
// Null with the message in `failure` when the area is full or the item or
// its file cannot be made (the area is then unchanged); a file that cannot
// be made names the file and the system's reason.
CRichTextInfo* Create(CAreaInfo& area, bool singleLine, const QDateTime& when, Message* failure = nullptr);

// Deletes the item's document. Only files inside the "Project" folder are
// deleted; false when such a file exists and cannot be removed.
bool DeleteDocument(const CInfo& item);

} // namespace RichTextItems

} // namespace kavet
