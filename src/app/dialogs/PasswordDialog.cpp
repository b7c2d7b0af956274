/*
 * Asks for a password, controller name or code, with a title, label and check chosen by
 * PasswordMode. On OK, CheckPasswordEntry judges the typed text with the acceptor set by
 * SetAcceptor or UseAccessCodes, may rewrite the text, and gives accept, refuse or
 * ask-the-service. In the last case OK is disabled and further OK presses are ignored until
 * ServiceReplied either closes the dialog or shows a refusal.
 */
#include "app/dialogs/PasswordDialog.h"

#include "app/dialogs/AccessCodes.h"
#include "app/dialogs/DialogKeys.h"
#include "app/dialogs/WindowTexts.h"
#include "config/LanguageDocument.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

// Built-in texts, used wherever the language lacks a key.
constexpr const char* kBuiltInTitle = "请输入设置屏参密码";
constexpr const char* kBuiltInLabel = "请输入密码：";

struct ModeTexts {
    QString title;
    QString label;
};

// Title and label of a mode. Pass 0 of the walk is section PasswordDlg,
// pass 1 the WiFi window's texts for the controller's password and name.
ModeTexts TextsOf(PasswordMode mode, const WindowTexts& t)
{
    // A full-width colon, in addition to the ASCII one.
    const QString colon = QString::fromUtf8("：");
    switch (mode) {
    case PasswordMode::NewControllerPassword:
        // The third argument 1 selects the second pass, the WiFi window's texts.
        return { t.Text("ChangePassword", kBuiltInTitle, 1),
            t.Text("PleaseEnterTheNewPasswordOnlySupportsDigitalEnglishLength1To19", kBuiltInLabel, 1) };
    case PasswordMode::NewControllerName:
        return { t.Text("ChangeName", kBuiltInTitle, 1),
            t.Text("PleaseEnterTheNewNameOnlySupportsDigitalEnglishLength1To19", kBuiltInLabel, 1) };
    case PasswordMode::AdvancedPassword:
        return { t.Text("PasswordDialog", kBuiltInTitle), t.Text("SecondaryPassword", kBuiltInLabel) };
    case PasswordMode::Maintenance:
        return { t.Text("PasswordDialog", kBuiltInTitle), t.Text("GPRSSetAdvPwd", kBuiltInLabel) };
    case PasswordMode::FindDevice:
        return { t.Text("InputBoxCap", kBuiltInTitle), t.Text("FindDevice", kBuiltInLabel) };
    case PasswordMode::ScreenParameters: {
        QString label = t.Text("PleaseEnterThePassword", "请输入密码");
        // Adds a colon only when the text does not already end with an ASCII or a full-width one,
        // so a translation that has one does not get two.
        if (!label.endsWith(u':') && !label.endsWith(colon)) {
            label += colon;
        }
        return { t.Text("PasswordDialog", kBuiltInTitle), label };
    }
    case PasswordMode::ControllerLogin:
    case PasswordMode::SendConfirmation:
        break;
    }
    // The controller's login and the send confirmation ask for a password
    // in the dialog's general words.
    return { t.Text("PasswordDialog", kBuiltInTitle), t.Text("PleaseEnterThePassword", kBuiltInLabel) };
}

} // namespace

PasswordDialog::PasswordDialog(
    PasswordMode mode, const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : QDialog(parent)
    , mode_(mode)
    , texts_(texts)
    , messages_(messages)
{
    setObjectName(QStringLiteral("PasswordDialog"));
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("text"));
    field_->setEchoMode(QLineEdit::Password);
    label_->setBuddy(field_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &PasswordDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(field_);
    layout->addSpacing(6);
    layout->addWidget(buttons_);
    setMinimumWidth(340);
    RetranslateUi();
}

void PasswordDialog::SetAcceptor(TextAcceptor accepts)
{
    accepts_ = std::move(accepts);
}

void PasswordDialog::UseAccessCodes(const AccessCodes& codes)
{
    // Every mode other than Maintenance checks against the screen parameters gate.
    const AccessGate gate
        = mode_ == PasswordMode::Maintenance ? AccessGate::Maintenance : AccessGate::ScreenParameters;
    // `codes` is captured by reference, so the AccessCodes object must outlive every OK press of
    // this dialog.
    accepts_ = [&codes, gate](const QString& typed) { return codes.Accepts(gate, typed); };
}

void PasswordDialog::SetServiceRequest(std::function<void(const QString&)> request)
{
    serviceRequest_ = std::move(request);
}

QString PasswordDialog::Text() const
{
    return field_->text();
}

void PasswordDialog::RetranslateUi()
{
    const WindowTexts t(texts_, QStringLiteral("PasswordDlg"));
    const ModeTexts texts = TextsOf(mode_, t);
    setWindowTitle(texts.title);
    label_->setText(texts.label);
    buttons_->button(QDialogButtonBox::Ok)->setText(t.Text("OK", "确定"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(t.Text("Cancel", "取消"));
}

void PasswordDialog::Show(const Message& message)
{
    ShowPrompt(texts_, messages_, message);
}

void PasswordDialog::accept()
{
    // While a service check is running, OK does nothing, so a second request is never sent.
    if (waitingForService_) {
        return;
    }
    const PasswordVerdict verdict = CheckPasswordEntry(mode_, field_->text(), accepts_);
    // The verdict may give a changed text. That text is then what the field shows and what Text
    // returns.
    if (verdict.text != field_->text()) {
        field_->setText(verdict.text);
    }
    switch (verdict.outcome) {
    case PasswordVerdict::Outcome::Accept:
        QDialog::accept();
        return;
    case PasswordVerdict::Outcome::Refuse:
        if (verdict.message) {
            Show(*verdict.message);
        }
        return;
    case PasswordVerdict::Outcome::AskService:
        // Without a request function the service check cannot run, so it is refused like a failed
        // check.
        if (serviceRequest_) {
            waitingForService_ = true;
            buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
            // The service receives the verdict's text, which is the same text now shown in the
            // field.
            serviceRequest_(verdict.text);
        } else {
            Show(MessageOf(keys::kAdvancedPasswordRefused));
        }
        return;
    }
}

void PasswordDialog::ServiceReplied(bool verified)
{
    // A reply with no request pending, for example a second reply, is dropped.
    if (!waitingForService_) {
        return;
    }
    waitingForService_ = false;
    // OK is enabled again before the outcome, so after a refusal the person can try again.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(true);
    if (verified) {
        QDialog::accept();
    } else {
        Show(MessageOf(keys::kAdvancedPasswordRefused));
    }
}

} // namespace kavet::app
