#pragma once

#include "model/CInfo.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectSaver.h"
#include "model/ProjectTree.h"

#include <QByteArray>
#include <QStringList>

namespace kavet::bench {

// A project of many screens, programs, areas and items with long style
// texts, as large projects are; written by the project saver itself.
inline QByteArray GenerateLargeProject(qsizetype targetBytes)
{
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree(env, sink);
    const QString text = QStringLiteral("欢迎光临 Welcome ").repeated(12);
    QByteArray bytes;
    int round = 0;
    while (bytes.size() < targetBytes) {
        for (int s = 0; s < 20; ++s) {
            tree.AddDefaultScreen();
            for (int p = 0; p < 8; ++p) {
                tree.Select(tree.ScreenNodes().back());
                tree.AddProgram();
                for (int a = 0; a < 4; ++a) {
                    const NodeId area = tree.AddArea(kKindSubtitle);
                    for (int i = 0; i < 3; ++i) {
                        tree.AddItem(area, kKindSubtitle)->styleFields
                            = QStringList { QStringLiteral("宋体"), "16", "0", "0", "0", "255-0-0", "0",
                                  text + QString::number(round), "19", "3", "3", "0", "0", "0" };
                    }
                }
            }
        }
        bytes = ProjectSaver(tree).ToText().toUtf8();
        ++round;
    }
    return bytes;
}

} // namespace kavet::bench
