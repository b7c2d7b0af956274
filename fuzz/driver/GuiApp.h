#pragma once

#include <QGuiApplication>

namespace kavet::fuzz {

// Creates the one application object that drawing and fonts need, on the
// offscreen platform unless another is chosen; later calls do nothing.
inline void EnsureGuiApp()
{
    if (QGuiApplication::instance()) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "kavet_fuzz";
    static char* argv[] = { name, nullptr };
    static QGuiApplication app(argc, argv);
}

} // namespace kavet::fuzz
