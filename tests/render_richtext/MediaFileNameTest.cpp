#include "render/richtext/MediaFileName.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

TEST(MediaFileName, NumberedWhileTaken)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Project"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 5));
    EXPECT_EQ(MediaFileName::Stem(when), QStringLiteral("20243514"));
    EXPECT_EQ(MediaFileName::Stem(QDateTime(QDate(2025, 12, 31), QTime(0, 59))), QStringLiteral("202512310"));

    QStringList names;
    for (int i = 0; i < 3; ++i) {
        Message error;
        const QString path = MediaFileName::CreateEmpty(folder, when, QStringLiteral("rtf"), &error);
        ASSERT_FALSE(path.isEmpty()) << BuiltInMessageText(error).toStdString();
        EXPECT_EQ(QFileInfo(path).size(), 0);
        names << QFileInfo(path).fileName();
    }
    EXPECT_EQ(names, (QStringList { "20243514.rtf", "20243514(1).rtf", "20243514(2).rtf" }));
    EXPECT_EQ(QFileInfo(MediaFileName::NextFree(folder, when, QStringLiteral("rtf"))).fileName(),
        QStringLiteral("20243514(3).rtf"));
    EXPECT_EQ(QFileInfo(MediaFileName::NextFree(folder, when, QStringLiteral("tab"))).fileName(),
        QStringLiteral("20243514.tab"));
}
