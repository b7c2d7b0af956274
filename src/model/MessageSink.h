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
// lines) are `args`, filled into its "%1", "%2"... in one go. A part that
// must itself be read in the configured language (the system's reason, what
// a parser found) is a message of its own in `details`: each detail is put
// into words in the same language and fills the next number after `args`.
struct Message {
    QString key;
    QString prefix;
    QString captionKey = QStringLiteral("Prompt");
    MessageStyle style = MessageStyle::Information;
    QStringList args = {};
    std::vector<Message> details = {};

    bool operator==(const Message&) const = default;
};

// A message of `key` with its variable parts.
Message MessageOf(const char* key, QStringList args = {});
// The same with one detail after the arguments.
Message MessageOf(const char* key, QStringList args, Message detail);

// A fixed text that is shown as it stands (no language key).
Message FixedMessage(const QString& text);

// Stores `message` in `failure` when the caller asked for one; false, for
// `return FailWith(failure, ...)`.
inline bool FailWith(Message* failure, Message message)
{
    if (failure) {
        *failure = std::move(message);
    }
    return false;
}

// The system's reason for the error number `code` (errno): a language key
// for the reasons a user meets (a missing file or folder, no permission, a
// full disk...), the system's own text for any other.
Message SystemReason(int code);

// The message's arguments followed by its details, each detail put into
// words by `text`.
template<typename TextOf> QStringList ArgsWithDetails(const Message& message, const TextOf& text)
{
    QStringList args = message.args;
    for (const Message& detail : message.details) {
        args << text(detail);
    }
    return args;
}

// `text` with "%1" to "%9" replaced by `args` in one pass: an argument that
// itself holds "%2" is not filled again. A number without an argument stays.
QString FillArgs(const QString& text, const QStringList& args);

// The English text of every message of section "Prompt", by key; they
// serve when the language file lacks the key or no language file loads.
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
