#pragma once

#include "model/ProjectTree.h"

#include <cstdint>
#include <vector>

namespace kavet {

// The project archive section of a screen: its settings, every program,
// area and item in the project's text form and the media files they show,
// so that the screen's project can be read back from a controller.
class ArchiveSectionWriter {
public:
    explicit ArchiveSectionWriter(ProjectTree& tree);

    // Appends the section for `screenNode` to `out`; appends nothing (and
    // returns false) when a picture cannot be converted.
    bool Append(std::vector<uint8_t>& out, NodeId screenNode);
    const QString& Error() const { return error_; }

private:
    bool WriteProgram(std::vector<uint8_t>& section, NodeId programNode);
    bool WriteArea(std::vector<uint8_t>& section, NodeId areaNode);
    bool WriteItem(std::vector<uint8_t>& section, CInfo& item);
    bool MediaOf(CInfo& item, QByteArray& bytes);
    // Where the next byte of the section goes, counted from its start.
    uint32_t Position(const std::vector<uint8_t>& out) const
    {
        return static_cast<uint32_t>(out.size() - base_);
    }

    ProjectTree& tree_;
    size_t base_ = 0; // the section's first byte in the output
    QString error_;
};

// The program's text in the section: name, 45 numbers, background path.
QString ArchiveProgramText(const CProgramInfo& program);
// "Type|items|top|left|right|bottom|frame|Color|MoveWay|Name".
QString ArchiveAreaText(const CAreaInfo& area);
// "Mode|para1|para2", "Mode|para1Net" or "Mode".
QString ArchiveCommunicationText(const CScreenInfo& screen);

} // namespace kavet
