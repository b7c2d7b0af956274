/*
 * Writes each message as one line to a stream and answers questions with the fixed choice given at
 * construction, so the command line needs no dialog.
 */
#include "config/StreamMessageSink.h"

#include "config/LanguageDocument.h"

namespace kavet {

StreamMessageSink::StreamMessageSink(std::ostream& out, const LanguageDocument& texts, bool answerYes)
    : out_(out)
    , texts_(texts)
    , answerYes_(answerYes)
{
}

MessageAnswer StreamMessageSink::Show(const Message& message)
{
    const std::optional<MessageText> text = ResolveMessage(texts_, message);
    // The built-in text is used when the language document resolves nothing for the message.
    lastText_ = text ? text->text : BuiltInMessageText(message);
    const QString line = text ? text->caption + QStringLiteral(": ") + lastText_ : lastText_;
    out_ << line.toStdString() << '\n';
    switch (message.style) {
    case MessageStyle::OkCancel:
        return answerYes_ ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageStyle::YesNo:
        return answerYes_ ? MessageAnswer::Yes : MessageAnswer::No;
    // A plain message always answers Ok, whatever answerYes_ holds.
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace kavet
