#pragma once

#include "model/MessageSink.h"

#include <QString>
#include <QStringView>

namespace kavet {

class ProjectTree;
using NodeId = int;

// Writes the whole project tree as a project file (".kvled").
class ProjectSaver {
public:
    explicit ProjectSaver(ProjectTree& tree);

    // An empty path means the default project path. With `copyMedia`, text,
    // picture and table files are copied beside themselves ("_" before the
    // last ".") and the file refers to the copies. The file is replaced
    // atomically: a failed save leaves the previous file as it was, and
    // Error() says why.
    bool Save(const QString& path, bool copyMedia);
    // The file's text as Save would write it (without media copies).
    QString ToText();
    // The element of one screen, program or area with everything below it,
    // as the file holds it, as a document of its own (ProjectLoader::
    // LoadNode reads it back); empty for another node.
    QString NodeText(NodeId node);
    const Message& Error() const { return error_; }

private:
    ProjectTree& tree_;
    Message error_;
};

// The project file's element of a screen, a program or an area of `kind`
// ("LEDDisplay", "Program", "Area"); empty for other kinds.
QStringView NodeElementName(int kind);

// "%d.%d.%d.%d" of the program's version.
QString ProgramVersionText();

} // namespace kavet
