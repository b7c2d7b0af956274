#pragma once

#include "model/MessageSink.h"

#include <QString>
#include <functional>
#include <optional>

namespace kavet::app {

// The purposes of the password and text dialog. The numbers are the
// dialog's mode numbers.
enum class PasswordMode {
    ScreenParameters = 0, // access code before the screen parameters window
    ControllerLogin = 1, // a controller's login password
    NewControllerPassword = 2,
    NewControllerName = 3,
    AdvancedPassword = 4, // the cloud window's advanced password, checked by the service
    Maintenance = 5, // the cloud window's maintenance gate
    FindDevice = 6,
    SendConfirmation = 7,
};

inline constexpr int kPasswordModes = 8;

// Controller passwords and names hold at most 19 characters; shorter
// passwords are padded to 8 with this character.
inline constexpr int kMaxControllerTextLength = 19;
inline constexpr int kPaddedPasswordLength = 8;
inline constexpr QChar kPasswordPadding = u'~';

// What OK does with the typed text.
struct PasswordVerdict {
    enum class Outcome {
        Accept, // close with OK; `text` is the answer
        Refuse, // stay open; `message` tells why
        AskService, // stay open and hand `text` to the service, whose reply decides
    };
    Outcome outcome = Outcome::Refuse;
    std::optional<Message> message;
    // The field's text after the check: padded in mode 2, empty when a
    // wrong code clears it.
    QString text;
};

// Compares a typed text with what the caller accepts (the access codes of
// modes 0 and 5, the send confirmation of mode 7).
using TextAcceptor = std::function<bool(const QString&)>;

// The check behind OK in `mode`. Modes 0, 5 and 7 need `accepts`; without
// one nothing is accepted.
PasswordVerdict CheckPasswordEntry(PasswordMode mode, const QString& text, const TextAcceptor& accepts = {});

// The rules of a new controller password, on the text as typed: empty,
// padding, length, a letter and a digit, no run of three equal characters,
// no run of four consecutive ones. `text` becomes the padded text.
std::optional<Message> CheckNewControllerPassword(QString& text);

// The rules of a new controller name: 1 to 19 characters.
std::optional<Message> CheckNewControllerName(const QString& text);

} // namespace kavet::app
