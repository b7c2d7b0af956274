#pragma once

#include <QString>

namespace kavet {

enum class MessageStyle { Information, Warning, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// A user-visible message: a language key of section "Prompt", optionally
// preceded by literal text (names of the nodes concerned), captioned by the
// text of `captionKey`.
struct Message {
    QString key;
    QString prefix;
    QString captionKey = QStringLiteral("Prompt");
    MessageStyle style = MessageStyle::Information;
};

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
