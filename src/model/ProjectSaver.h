#pragma once

#include "model/MessageSink.h"

#include <QString>

namespace kavet {

class ProjectTree;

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
    const Message& Error() const { return error_; }

private:
    ProjectTree& tree_;
    Message error_;
};

// "%d.%d.%d.%d" of the program's version.
QString ProgramVersionText();

} // namespace kavet
