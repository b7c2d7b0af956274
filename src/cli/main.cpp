#include "cli/Command.h"
#include "model/AppPaths.h"

#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    // Items are drawn with fonts, which need a GUI application; without a
    // display the offscreen platform serves.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QGuiApplication app(argc, argv);
    kavet::AppPaths::SetCurrent(kavet::AppPaths::Detect(
        QCoreApplication::applicationDirPath(), QStringLiteral(KAVET_SHARED_DATA_DIR)));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return kavet::cli::RunCommandLine(args, std::cout, std::cerr);
}
