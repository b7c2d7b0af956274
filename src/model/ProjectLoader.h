#pragma once

#include "model/MessageSink.h"

#include <QByteArray>
#include <QString>

namespace kavet {

class ProjectTree;
class XmlDocument;
using NodeId = int;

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
    // Reads a screen, program or area as ProjectSaver::NodeText wrote it
    // and inserts it under `parent` (0: the root, for a screen) at place
    // `at` among its children (the end when -1), its geometry at the
    // tree's zoom factor. The new node; 0 when the text does not load or
    // does not belong under `parent`, and then nothing of it stays.
    NodeId LoadNode(const QString& text, NodeId parent, int at);
    const Message& Error() const { return error_; }

private:
    bool Read(XmlDocument& doc, bool loaded, const QString& source);
    bool Fail(const Message& failure);

    ProjectTree& tree_;
    Message error_;
};

} // namespace kavet
