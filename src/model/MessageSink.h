#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kavet {

enum class MessageStyle { Information, Warning, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// A user-visible message: a language key of section "Prompt", optionally
// preceded by literal text (names of the nodes concerned), captioned by the
// text of `captionKey`. The variable parts of the text (file names, numbers,
// lines) are `args`, filled into its "%1", "%2"... in one go.
struct Message {
    QString key;
    QString prefix;
    QString captionKey = QStringLiteral("Prompt");
    MessageStyle style = MessageStyle::Information;
    QStringList args = {};
};

// A message of `key` with its variable parts.
Message MessageOf(const char* key, QStringList args = {});

// `text` with "%1" to "%9" replaced by `args` in one pass: an argument that
// itself holds "%2" is not filled again. A number without an argument stays.
QString FillArgs(const QString& text, const QStringList& args);

// The English texts of the messages the core gives when a file cannot be
// read or written, a project file or a read-back section is refused, by
// key; they serve when the language file lacks the key.
const std::vector<std::pair<const char*, const char*>>& BuiltInMessageTexts();

// The message as text without a language file: its prefix and its built-in
// English text (the key itself for keys without one), arguments filled.
QString BuiltInMessageText(const Message& message);

// Shows messages and asks questions. The editor shows boxes; the command
// line prints and answers questions with a fixed answer.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MessageAnswer Show(const Message& message) = 0;
};

// Answers every question positively and records the keys; used where no one
// can be asked.
class AcceptingMessageSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override
    {
        last = message;
        ++count;
        return message.style == MessageStyle::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    Message last;
    int count = 0;
};

} // namespace kavet
