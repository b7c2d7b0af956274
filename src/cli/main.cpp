#include "cli/Command.h"
#include "model/AppPaths.h"

#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// On a machine without a desktop login XDG_RUNTIME_DIR is unset and Qt warns
// about it once the platform starts; the tool keeps no runtime files, so the
// warning only clutters every command's output.
void DropRuntimeDirWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg
        && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Items are drawn with fonts, which need a GUI application; without a
    // display the offscreen platform serves.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    previousHandler = qInstallMessageHandler(DropRuntimeDirWarning);
    QGuiApplication app(argc, argv);
    const kavet::AppPaths paths = kavet::AppPaths::Detect(
        QCoreApplication::applicationDirPath(), QStringLiteral(KAVET_SHARED_DATA_DIR));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return kavet::cli::RunCommandLine(paths, args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
