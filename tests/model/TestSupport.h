#pragma once

#include "model/AppPaths.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavet::test {

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a whole file or fails the test.
inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Tree names in Chinese, as the shipped language file has them, and a
// border catalogue where pattern 13 is 4 pixels thick and repeats every 8.
class TestEnvironment : public ModelEnvironment {
public:
    QString TreeNameText(const QString& key) const override
    {
        static const QHash<QString, QString> names {
            { "Screen", QStringLiteral("显示屏") },
            { "Program", QStringLiteral("节目") },
            { "Subtitle", QStringLiteral("字幕") },
            { "Picture", QStringLiteral("图片") },
            { "Dial", QStringLiteral("时钟") },
            { "Date", QStringLiteral("时间") },
            { "Timing", QStringLiteral("计时") },
            { "Lunar", QStringLiteral("农历") },
        };
        return names.value(key);
    }
    ScanSectionValues ScanSection(int scanMode) const override
    {
        ScanSectionValues values;
        values.colors = 1;
        values.tableLength = scanMode == 3 ? 12 : 0;
        return values;
    }
    BorderMetrics BorderPattern(const CScreenInfo&, int border) const override
    {
        return border == 13 ? BorderMetrics { 4, 8 } : BorderMetrics { 1, 16 };
    }
    int RememberedZoom() const override { return zoom; }
    int zoom = 1;
};

// Records every message; answers questions with `answer`.
class RecordingSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        keys << message.key;
        if (message.style == MessageStyle::YesNo) {
            return answer == MessageAnswer::Ok ? MessageAnswer::Yes : MessageAnswer::No;
        }
        return answer;
    }
    QStringList keys;
    MessageAnswer answer = MessageAnswer::Ok;
};

// A temporary program directory, the paths of `env` for the test's
// lifetime (items made meanwhile take it as their home).
class TempHome {
public:
    explicit TempHome(ModelEnvironment& env)
        : env_(env)
        , previous_(env.Paths())
    {
        env.SetPaths(AppPaths(dir_.path()));
    }
    ~TempHome() { env_.SetPaths(previous_); }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    ModelEnvironment& env_;
    AppPaths previous_;
};

} // namespace kavet::test
