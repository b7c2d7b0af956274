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

    ProjectTree& tree_;
    QString error_;
};

// The program's text in the section: name, 45 numbers, background path.
QString ArchiveProgramText(const CProgramInfo& program);
// "Type|items|top|left|right|bottom|frame|Color|MoveWay|Name".
QString ArchiveAreaText(const CAreaInfo& area);
// "Mode|para1|para2", "Mode|para1Net" or "Mode".
QString ArchiveCommunicationText(const CScreenInfo& screen);

} // namespace kavet
