/*
 * Shows a Message as a modal QMessageBox parented to the owner window, with its text and caption
 * taken from the language document. It turns the button the user pressed into a MessageAnswer.
 * Information and Warning boxes always answer Ok, while OkCancel and YesNo report the user's
 * choice. The owner is held in a QPointer, so a destroyed window leaves the box without a parent.
 */
#include "app/shell/WidgetMessageSink.h"

#include "config/LanguageDocument.h"

#include <QMessageBox>

namespace kavet::app {

WidgetMessageSink::WidgetMessageSink(const LanguageDocument& texts, QWidget* owner)
    : texts_(texts)
    , owner_(owner)
{
}

MessageAnswer WidgetMessageSink::Show(const Message& message)
{
    // Without a text in the language the built-in text is shown: a question
    // or a failure must not pass unseen.
    const auto resolved = ResolveMessage(texts_, message);
    const QString text = resolved ? resolved->text : MessageTextOf(texts_, message);
    const QString caption
        = resolved ? resolved->caption : QString::fromUtf8(LanguageDocument::kDefaultCaption);
    switch (message.style) {
    case MessageStyle::Information:
        QMessageBox::information(owner_, caption, text);
        return MessageAnswer::Ok;
    case MessageStyle::Warning:
        QMessageBox::warning(owner_, caption, text);
        return MessageAnswer::Ok;
    case MessageStyle::OkCancel:
        // Any button other than Ok, including closing the box, counts as Cancel.
        return QMessageBox::question(owner_, caption, text, QMessageBox::Ok | QMessageBox::Cancel)
                == QMessageBox::Ok
            ? MessageAnswer::Ok
            : MessageAnswer::Cancel;
    case MessageStyle::YesNo:
        return QMessageBox::question(owner_, caption, text, QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes
            ? MessageAnswer::Yes
            : MessageAnswer::No;
    }
    // Reached only for a style value outside the four handled above; it answers Cancel.
    return MessageAnswer::Cancel;
}

} // namespace kavet::app
