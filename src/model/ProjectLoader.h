#pragma once

#include "model/MessageSink.h"

#include <QByteArray>
#include <QString>

namespace kavet {

class ProjectTree;
class XmlDocument;

// Appends the screens of a project file to the tree. Geometry is stored as
// read: the caller sets the zoom factor to 1 first.
class ProjectLoader {
public:
    explicit ProjectLoader(ProjectTree& tree);

    // An empty path means the default project path. False for a missing
    // file, a document that does not load, or a program, area or item that
    // lacks its first child; what was read before a failure stays, and
    // Error() says why.
    bool Load(const QString& path);
    // The same for a document in memory; `name` stands for it in messages.
    bool LoadBytes(const QByteArray& bytes, const QString& name);
    const Message& Error() const { return error_; }

private:
    bool Read(XmlDocument& doc, bool loaded, const QString& source);
    bool Fail(const Message& failure);

    ProjectTree& tree_;
    Message error_;
};

} // namespace kavet
