// kavetled [--home DIR] [--no-splash] [PROJECT.kvled]: the editor.
#include "Splash.h"
#include "app/preview/WindowPreview.h"
#include "app/send/WindowSend.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Panes.h"
#include "app/shell/StartUp.h"
#include "app/shell/WidgetMessageSink.h"
#include "app/wan/WindowWan.h"
#include "config/LanguageFile.h"
#include "delivery/DeliveryLog.h"
#include "model/AppPaths.h"
#include "system/SystemSetup.h"

#include <QApplication>
#include <QSplashScreen>
#include <QTimer>
#include <iostream>
#include <set>

namespace {

struct Arguments {
    QString home;
    QString project;
    bool splash = true;
    // Closes the program as soon as its window is shown (start-up timing).
    bool quitWhenShown = false;
    // Saves a picture of the window to this file once it is shown, then closes.
    QString screenshot;
    // Saves a picture of the window with each kind's editor into this folder.
    QString editorShots;
    QString error;
};

Arguments ParseArguments(QStringList args)
{
    Arguments result;
    args.removeFirst();
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--home") && i + 1 < args.size()) {
            result.home = args[++i];
        } else if (arg == QLatin1String("--no-splash")) {
            result.splash = false;
        } else if (arg == QLatin1String("--screenshot") && i + 1 < args.size()) {
            result.screenshot = args[++i];
            result.quitWhenShown = true;
        } else if (arg == QLatin1String("--screenshot-editors") && i + 1 < args.size()) {
            result.editorShots = args[++i];
            result.quitWhenShown = true;
        } else if (arg == QLatin1String("--quit-when-shown")) {
            result.quitWhenShown = true;
        } else if (!arg.startsWith(QLatin1String("--")) && result.project.isEmpty()) {
            result.project = arg;
        } else {
            result.error = arg;
        }
    }
    return result;
}

// Shows the first node of each kind of the first screen in turn and saves
// the window with its editor as "<folder>/editor-<kind>.png".
bool SaveEditorPictures(kavet::app::MainWindow& window, kavet::ProjectTree& tree, const QString& folder)
{
    std::set<int> shown;
    std::vector<kavet::NodeId> nodes;
    if (!tree.ScreenNodes().empty()) {
        nodes.push_back(tree.ScreenNodes().front());
    }
    for (size_t at = 0; at < nodes.size(); ++at) {
        const auto& children = tree.Children(nodes[at]);
        nodes.insert(nodes.end(), children.begin(), children.end());
    }
    for (const kavet::NodeId node : nodes) {
        if (!shown.insert(tree.Kind(node)).second) {
            continue;
        }
        tree.Select(node);
        window.Properties()->ShowNode(node);
        QApplication::processEvents();
        const QString file = QStringLiteral("%1/editor-%2.png").arg(folder).arg(tree.Kind(node));
        if (!window.grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KavetLED"));
    const Arguments args = ParseArguments(QCoreApplication::arguments());
    if (!args.error.isEmpty()) {
        std::cerr << "usage: kavetled [--home DIR] [--no-splash] [PROJECT.kvled] (unknown: "
                  << args.error.toStdString() << ")\n";
        return 2;
    }
    const QString shared = QStringLiteral(KAVET_SHARED_DATA_DIR);
    const kavet::AppPaths paths = args.home.isEmpty()
        ? kavet::AppPaths::Detect(QCoreApplication::applicationDirPath(), shared)
        : kavet::AppPaths(args.home, args.home, shared);

    // Settings first, then the splash while the window is built.
    kavet::LedConfig config(paths);
    std::unique_ptr<QSplashScreen> splash;
    if (args.splash && !args.quitWhenShown) {
        splash = std::make_unique<QSplashScreen>(kavet::app::SplashPicture(paths.Home()));
        splash->show();
        QApplication::processEvents();
    }
    kavet::app::EnsureSongFont();
    kavet::LanguageDocument texts;
    if (const auto file = kavet::ResolveLanguageFile(kavet::LanguageSetupFor(paths, config), 0)) {
        texts.Load(*file);
    }
    kavet::app::WidgetMessageSink messages(texts);
    kavet::SystemEnvironment environment(paths, config, texts);
    kavet::ProjectTree tree(environment, messages);
    kavet::app::MainWindow window({ paths, config, texts, tree, messages });
    messages.SetOwner(&window);
    // Send and the device commands; ends its transfers before the window goes.
    kavet::app::WindowSend send(
        window, { paths, config, texts, tree, messages }, kavet::delivery::DeliveryLog::DefaultPath(paths));
    // The WAN server: started at start-up for a WAN screen, from its window,
    // and stopped when the editor ends.
    kavet::app::WindowWan wan(window, send, { paths, config, texts, tree, messages },
        kavet::app::WanServiceSettingsFrom(config, paths));
    // The preview command; stops a running preview before the window goes.
    kavet::app::WindowPreview preview(window, tree);
    window.LoadStartProject(args.project);
    window.show();
    if (splash) {
        splash->finish(&window);
    }
    if (args.quitWhenShown) {
        const bool pictures = !args.screenshot.isEmpty() || !args.editorShots.isEmpty();
        QTimer::singleShot(pictures ? 500 : 0, &window, [&window, &tree, &args] {
            QApplication::processEvents();
            if (!args.screenshot.isEmpty() && !window.grab().save(args.screenshot)) {
                std::cerr << "cannot write " << args.screenshot.toStdString() << "\n";
                std::exit(1);
            }
            if (!args.editorShots.isEmpty() && !SaveEditorPictures(window, tree, args.editorShots)) {
                std::exit(1);
            }
            std::cout << "shown\n";
            // Without the exit questions: nothing was changed.
            std::exit(0);
        });
    }
    return QApplication::exec();
}
