#pragma once

#include "compiler/MediaFiles.h"
#include "model/MessageSink.h"
#include "model/ProjectTree.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kavet {

// The project archive section of a screen: its settings, every program,
// area and item in the project's text form and the media files they show,
// so that the screen's project can be read back from a controller.
class ArchiveSectionWriter {
public:
    // Media files come from `media` when given (what the compile read
    // already), else from the tree environment's media cache.
    explicit ArchiveSectionWriter(ProjectTree& tree, MediaFiles* media = nullptr);
    ArchiveSectionWriter(const ArchiveSectionWriter&) = delete;
    ArchiveSectionWriter& operator=(const ArchiveSectionWriter&) = delete;

    // Appends the section for `screenNode` to `out`. Appends nothing and
    // returns false, with its message shown and Error() set, when a picture
    // cannot be converted or something does not fit the section.
    bool Append(std::vector<uint8_t>& out, NodeId screenNode);
    const Message& Error() const { return error_; }
    // After a failed Append: true when the screen itself cannot be stored
    // (a text too long for its length field or not expressible in the code
    // page, a count over 255, a file too large), so a build must not go on;
    // false when only a picture could not be converted.
    bool Refused() const { return refused_; }

private:
    bool WriteProgram(std::vector<uint8_t>& section, NodeId programNode);
    bool WriteArea(std::vector<uint8_t>& section, NodeId areaNode);
    // The media file `item` carries in the section (none when it has none).
    bool MediaOf(CInfo& item, MediaFiles::File& media);
    // An item's style text (its fields joined) in the code page and its
    // media file, each after its BE24 length.
    bool PutStyleAndFile(std::vector<uint8_t>& out, const QStringList& fields, const MediaFiles::File& media,
        const QString& path);
    // A text in the code page after its length in `lengthBytes` bytes.
    bool PutText(std::vector<uint8_t>& out, const QString& text, int lengthBytes);
    // `text` in the code page when every character survives and the bytes
    // fit a length field of `lengthBytes` bytes.
    bool Encode(const QString& text, int lengthBytes, QByteArray& bytes);
    // Whether the code page writes characters 1 to 127 as those bytes, as
    // the usual ones do: such texts then need no conversion.
    bool CodePageKeepsAscii();
    // A file of `size` bytes fits a BE24 length.
    bool FitsBlock(qsizetype size, const QString& path);
    // A count byte of programs, areas or items.
    bool PutCount(std::vector<uint8_t>& out, size_t count, const char* key, const QString& owner);
    // Fills a BE24 entry with the current position.
    bool PutEntry(std::vector<uint8_t>& out, size_t at);
    // Shows the language's message `key` after `prefix` and fails with it.
    bool Refuse(const char* key, const QString& prefix);
    // Shows `message` as a warning; the section is left out.
    bool Warn(Message message);
    // Where the next byte of the section goes, counted from its start.
    uint32_t Position(const std::vector<uint8_t>& out) const
    {
        return static_cast<uint32_t>(out.size() - base_);
    }

    ProjectTree& tree_;
    std::optional<MediaFiles> ownMedia_; // only when none was given
    MediaFiles& media_;
    size_t base_ = 0; // the section's first byte in the output
    Message error_;
    bool refused_ = false;
    std::optional<bool> asciiKept_; // asked once per writer
};

// The program's text in the section: name, 45 numbers, background path.
QString ArchiveProgramText(const CProgramInfo& program);
// "Type|items|top|left|right|bottom|frame|Color|MoveWay|Name".
QString ArchiveAreaText(const CAreaInfo& area);
// "Mode|para1|para2", "Mode|para1Net" or "Mode".
QString ArchiveCommunicationText(const CScreenInfo& screen);

} // namespace kavet
