#pragma once

#include "compiler/ScreenDataBuilder.h"
#include "config/LedConfig.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <vector>

namespace kavet::testing {

// A project of one default screen of `width` x `height`, compiled against a
// settings file in a scratch folder: the fixture of the compiler tests.
struct ScratchScreen {
    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    NodeId screen = 0;
    QString error; // why the last Build failed, in English

    ScratchScreen(int width, int height)
    {
        screen = tree.AddDefaultScreen();
        tree.ScreenOf(screen)->Width = static_cast<uint16_t>(width);
        tree.ScreenOf(screen)->Height = static_cast<uint16_t>(height);
    }

    // Compiles the screen into `out` and "st.bin" in the scratch folder, at
    // a fixed compile time.
    bool Build(std::vector<uint8_t>& out)
    {
        ScreenDataBuilder builder(tree, config);
        builder.SetOutputPath(dir.filePath("st.bin"));
        builder.SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 30, 15, 250)); });
        const bool built = builder.Build(out, screen);
        error = BuiltInMessageText(builder.Error());
        return built;
    }
};

} // namespace kavet::testing
