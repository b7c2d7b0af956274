#pragma once

#include "model/MessageSink.h"

#include <ostream>

namespace kavet {

class LanguageDocument;

// Shows messages as lines of text, for the command line: "caption: text"
// in the language's words, or the message key when the language has no
// text for it (a command line must not fail silently). Questions get the
// answer given at construction.
class StreamMessageSink : public MessageSink {
public:
    StreamMessageSink(std::ostream& out, const LanguageDocument& texts, bool answerYes);

    MessageAnswer Show(const Message& message) override;
    // The text of the last message shown, without its caption.
    const QString& LastText() const { return lastText_; }

private:
    std::ostream& out_;
    const LanguageDocument& texts_;
    bool answerYes_;
    QString lastText_;
};

} // namespace kavet
