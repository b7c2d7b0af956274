#pragma once

#include <QGuiApplication>

// The application object text documents and fonts need; made on first use
// with the offscreen platform, so test discovery runs without a display.
inline void EnsureGuiApp()
{
    if (QGuiApplication::instance()) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "render_richtext_tests";
    static char* argv[] = { name, nullptr };
    static QGuiApplication app(argc, argv);
}
