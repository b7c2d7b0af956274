#include "cli/Command.h"
#include "model/AppPaths.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kavet::AppPaths::SetCurrent(kavet::AppPaths::Detect(
        QCoreApplication::applicationDirPath(), QStringLiteral(KAVET_SHARED_DATA_DIR)));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return kavet::cli::RunCommandLine(args, std::cout, std::cerr);
}
