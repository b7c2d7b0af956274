// Loads arbitrary bytes as a project file, then saves what was read.
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"
#include "model/ProjectTree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kavet::ModelEnvironment env;
    kavet::AcceptingMessageSink messages;
    kavet::ProjectTree tree(env, messages);
    kavet::ProjectLoader loader(tree);
    loader.LoadBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
        QStringLiteral("fuzz.kvled"));
    kavet::ProjectSaver(tree).ToText();
    tree.SetZoom(3);
    for (kavet::NodeId screen : tree.ScreenNodes()) {
        for (kavet::NodeId program : tree.Children(screen)) {
            tree.HasOverlappingAreas(program);
        }
    }
    return 0;
}
