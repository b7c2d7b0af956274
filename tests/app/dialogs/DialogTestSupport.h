#pragma once

#include "config/LanguageDocument.h"
#include "model/MessageSink.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <deque>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kavet::test {

// Records the message keys shown and answers questions from a script
// (OK when the script is empty).
class ScriptedSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        keys.push_back(message.key);
        if (answers.empty()) {
            return MessageAnswer::Ok;
        }
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<QString> keys;
    std::deque<MessageAnswer> answers;
};

inline const char* const kLanguageFiles[] = { "Chinese.xml", "TChinese.xml", "English.xml" };

inline bool LoadLanguage(LanguageDocument& texts, const char* file)
{
    return texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/") + QString::fromLatin1(file));
}

// Presses a standard button of the dialog's button box.
inline void Press(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* button = box->button(which)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
}

// Where screenshots of the dialogs go, when the environment asks for them.
inline void Snapshot(QWidget& widget, const QString& name)
{
    const QByteArray dir = qgetenv("KAVET_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    widget.adjustSize();
    widget.grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}

} // namespace kavet::test
