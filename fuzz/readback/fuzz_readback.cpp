// Reads arbitrary bytes as a read-back archive section or a compiled screen
// data file. It must never crash, and every file it writes must lie inside
// the read-back folder it was given.
#include "compiler/ArchiveReader.h"
#include "model/AppPaths.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir home;
    const QString folder = home.filePath("Project/readback");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    kavet::ModelEnvironment env;
    env.SetPaths(kavet::AppPaths(home.path()));
    kavet::AcceptingMessageSink messages;
    kavet::ProjectTree tree(env, messages);
    int zoom = 1;
    kavet::Message failure;
    const auto section = kavet::ArchiveReader::FindSection(bytes, &zoom, &failure);
    if (section) {
        kavet::ArchiveReader().Read(*section, tree, folder, zoom);
    }
    QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!kavet::AppPaths::IsInside(folder, path)) {
            std::fprintf(stderr, "read-back wrote outside its folder: %s\n", qPrintable(path));
            std::abort();
        }
    }
    QDir(folder).removeRecursively();
    return 0;
}
