#pragma once

#include <QString>

namespace kavet {

class ProjectTree;
class XmlDocument;
struct Message;

// Writes the whole project tree as a project file (".kvled").
class ProjectSaver {
public:
    explicit ProjectSaver(ProjectTree& tree);

    // An empty path means the default project path. With `copyMedia`, text,
    // picture and table files are copied beside themselves ("_" before the
    // last ".") and the file refers to the copies. The file is replaced
    // atomically: a failed save leaves the previous file as it was.
    bool Save(const QString& path, bool copyMedia);
    // The file's text as Save would write it (without media copies).
    QString ToText();
    // In the language of the tree's environment.
    const QString& LastError() const { return error_; }

private:
    ProjectTree& tree_;
    QString error_;
};

// Appends the screens of a project file to the tree. Geometry is stored as
// read: the caller sets the zoom factor to 1 first.
class ProjectLoader {
public:
    explicit ProjectLoader(ProjectTree& tree);

    // An empty path means the default project path. False for a missing
    // file, a document that does not load, or a program, area or item that
    // lacks its first child; what was read before a failure stays.
    // LastError() is in the language of the tree's environment.
    bool Load(const QString& path);
    // The same for a document in memory; `name` stands for it in messages.
    bool LoadBytes(const QByteArray& bytes, const QString& name);
    const QString& LastError() const { return error_; }

private:
    bool Read(XmlDocument& doc, bool loaded, const QString& source);
    bool Fail(const Message& failure);

    ProjectTree& tree_;
    QString error_;
};

// "%d.%d.%d.%d" of the program's version.
QString ProgramVersionText();

} // namespace kavet
