#pragma once

#include "model/CAreaInfo.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"

namespace kavet::testing {

// A project of one screen of `width` x `height` with one program and one
// area of `kind` covering the screen, holding one item made by the kind
// `registerKind` registers: the screen the compiler tests of one item kind
// build.
struct OneAreaScreen {
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    NodeId screen = 0;
    NodeId program = 0;
    NodeId areaNode = 0;

    OneAreaScreen(int kind, int width, int height, void (*registerKind)(ItemFactory&))
    {
        registerKind(env.Items());
        screen = tree.AddDefaultScreen();
        tree.ScreenOf(screen)->Width = static_cast<uint16_t>(width);
        tree.ScreenOf(screen)->Height = static_cast<uint16_t>(height);
        tree.Select(screen);
        program = tree.AddProgram();
        areaNode = tree.AddArea(kind);
        if (areaNode == 0) {
            return;
        }
        Area().SetRect(Rect { 0, 0, width, height }, 1);
        if (Area().ItemCount() == 0) {
            tree.AddItem(areaNode, kind);
        }
    }

    CAreaInfo& Area() { return *tree.AreaOf(areaNode); }
    CInfo& Item() { return *Area().Item(0); }
};

} // namespace kavet::testing
