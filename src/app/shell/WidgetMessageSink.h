#pragma once

#include "model/MessageSink.h"

#include <QPointer>
#include <QWidget>

namespace kavet {
class LanguageDocument;
}

namespace kavet::app {

// Shows messages in message boxes owned by a window, in the texts of the
// language document, captioned with its "Prompt" text.
class WidgetMessageSink : public MessageSink {
public:
    WidgetMessageSink(const LanguageDocument& texts, QWidget* owner = nullptr);
    void SetOwner(QWidget* owner) { owner_ = owner; }
    MessageAnswer Show(const Message& message) override;

private:
    const LanguageDocument& texts_;
    QPointer<QWidget> owner_;
};

} // namespace kavet::app
