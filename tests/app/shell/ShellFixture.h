#pragma once

#include "app/shell/MainWindow.h"
#include "config/LanguageDocument.h"
#include "config/LanguageFile.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "system/SystemSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kavet::app::test {

// Answers questions from a script (OK / Yes when the script is empty) and
// records every message: no box is ever shown.
class ScriptedSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        shown.push_back(message);
        if (!answers.empty()) {
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return message.style == MessageStyle::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (const Message& message : shown) {
            keys << message.key;
        }
        return keys;
    }
    std::deque<MessageAnswer> answers;
    std::vector<Message> shown;
};

// The ids of a node and of everything below it, parents first.
inline std::vector<NodeId> SubtreeIds(const ProjectTree& tree, NodeId node)
{
    std::vector<NodeId> ids { node };
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto& children = tree.Children(ids[i]);
        ids.insert(ids.end(), children.begin(), children.end());
    }
    return ids;
}

// A copy of the shipped data folder as the program's folder, with the
// editor built on it in the language `lcid`, the demo project loaded.
class Shell {
public:
    explicit Shell(int lcid = 2052)
    {
        CopyFolder(QStringLiteral(KAVET_DATA_DIR), home.path());
        paths = std::make_unique<AppPaths>(home.path(), home.path(), QString());
        config = std::make_unique<LedConfig>(*paths);
        config->WriteIniString(QStringLiteral("Language"), QStringLiteral("LCID"), QString::number(lcid));
        if (const auto file = ResolveLanguageFile(LanguageSetupFor(*paths, *config), 0)) {
            texts.Load(*file);
        }
        environment = std::make_unique<SystemEnvironment>(*paths, *config, texts);
        tree = std::make_unique<ProjectTree>(*environment, sink);
        window = std::make_unique<MainWindow>(ShellContext { *paths, *config, texts, *tree, sink });
        window->LoadStartProject(QDir(home.path()).filePath(QStringLiteral("demo/LEDProject.kvled")));
        window->show();
        // Shortcuts reach the active window only.
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get());
    }

    ~Shell()
    {
        window.reset();
        tree.reset();
    }

    QString File(const QString& relative) const { return QDir(home.path()).filePath(relative); }

    static void CopyFolder(const QString& from, const QString& to)
    {
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source, target);
        }
    }

    QTemporaryDir home;
    std::unique_ptr<AppPaths> paths;
    std::unique_ptr<LedConfig> config;
    LanguageDocument texts;
    std::unique_ptr<SystemEnvironment> environment;
    ScriptedSink sink;
    std::unique_ptr<ProjectTree> tree;
    std::unique_ptr<MainWindow> window;
    bool active = false;
};

} // namespace kavet::app::test
