#pragma once

#include "app/dialogs/PasswordRules.h"

#include <QDialog>
#include <functional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace kavet {
class LanguageDocument;
class MessageSink;
} // namespace kavet

namespace kavet::app {

class AccessCodes;

// The password and text dialog: a label, one masked field, OK and Cancel.
// The mode decides the texts and what OK checks (PasswordRules); refusals
// are shown through the message sink and leave the dialog open. After OK
// the caller reads Text().
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(
        PasswordMode mode, const LanguageDocument& texts, MessageSink& messages, QWidget* parent = nullptr);

    // What the code modes (0, 5) and the send confirmation (7) accept.
    void SetAcceptor(TextAcceptor accepts);
    // Mode 0 and 5: accept the gate's access codes.
    void UseAccessCodes(const AccessCodes& codes);
    // Mode 4: OK hands the text to `request`; the dialog stays open until
    // ServiceReplied().
    void SetServiceRequest(std::function<void(const QString&)> request);
    // The service's answer to the advanced password: closes with OK, or
    // shows "GPRSPWDVerifyFailed" and stays open.
    void ServiceReplied(bool verified);

    PasswordMode Mode() const { return mode_; }
    QString Text() const;
    QLineEdit* Field() const { return field_; }

    // Takes the texts of the current language document.
    void RetranslateUi();

public slots:
    void accept() override;

private:
    void Show(const Message& message);

    PasswordMode mode_;
    const LanguageDocument& texts_;
    MessageSink& messages_;
    TextAcceptor accepts_;
    std::function<void(const QString&)> serviceRequest_;
    bool waitingForService_ = false;
    QLabel* label_ = nullptr;
    QLineEdit* field_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace kavet::app
