#pragma once

#include <QGuiApplication>

// The application object that text documents, fonts and painters need (the
// table tests use it too); made on first use with the offscreen platform, so
// test discovery runs without a display.
inline void EnsureGuiApp()
{
    if (QGuiApplication::instance()) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "kavet_render_tests";
    static char* argv[] = { name, nullptr };
    static QGuiApplication app(argc, argv);
}
