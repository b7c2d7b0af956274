/*
 * Decides what OK does in the password and text dialog for each PasswordMode. Code modes pass the
 * text to the caller's TextAcceptor. New controller passwords are padded, then checked for length,
 * for a letter and a digit, and for character runs, and names are checked only for length. The
 * advanced password is left to the service. Each verdict also carries the text the field should
 * show afterwards, so the dialog can empty or pad it.
 */
#include "app/dialogs/PasswordRules.h"

#include "app/dialogs/DialogKeys.h"

#include <algorithm>

namespace kavet::app {

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Only ASCII ranges count, so a password made only of non-Latin letters or non-ASCII digits fails
// this test.
bool HasLetterAndDigit(const QString& text)
{
    const bool digit = std::any_of(text.begin(), text.end(), IsAsciiDigit);
    const bool letter = std::any_of(text.begin(), text.end(), IsAsciiLetter);
    return digit && letter;
}

// Walks the adjacent pairs once: three equal characters in a row, or a
// run of three steps of one direction (four consecutive characters such
// as "abcd" or "4321"), refuse the password. A step against the run's
// direction starts the count again; any other pair ends the run but keeps
// its direction.
std::optional<Message> CheckRuns(const QString& text)
{
    // equalRun counts equal adjacent pairs, so it reaches 2 at the third equal character: in
    // "xaaa" the refusal comes at i == 3.
    int equalRun = 0;
    int steps = 0;
    int direction = 0; // 0: none, else +1 or -1
    for (qsizetype i = 1; i < text.size(); ++i) {
        // Differences are taken between UTF-16 code units, so a character outside the BMP is
        // compared as its two surrogate halves.
        const int diff = text[i].unicode() - text[i - 1].unicode();
        if (diff == 0) {
            if (++equalRun == 2) {
                return MessageOf(keys::kTooManySameCharacters);
            }
        } else {
            equalRun = 0;
        }
        // For example, "4321" gives diffs -1, -1, -1, so steps reaches 3 in the fixed direction
        // and the run is refused. An equal pair, as in "abbc", has diff 0 and resets steps.
        if (diff == 1 || diff == -1) {
            ++steps;
            if (direction == 0) {
                direction = diff;
            } else if (direction == diff) {
                if (steps >= 3) {
                    return MessageOf(keys::kTooManyConsecutiveCharacters);
                }
            } else {
                steps = 0;
                direction = 0;
            }
        } else {
            steps = 0;
        }
    }
    return std::nullopt;
}

PasswordVerdict Accept(const QString& text)
{
    return { PasswordVerdict::Outcome::Accept, std::nullopt, text };
}

PasswordVerdict Refuse(Message message, const QString& text)
{
    return { PasswordVerdict::Outcome::Refuse, std::move(message), text };
}

// Modes that compare with codes: empty asks for the password, a wrong text
// is refused and the field emptied.
PasswordVerdict CheckCode(const QString& text, const TextAcceptor& accepts, bool emptyAsks)
{
    // Mode 7 passes false, so an empty confirmation goes to the acceptor and, if it refuses, is
    // reported as a wrong password.
    if (emptyAsks && text.isEmpty()) {
        return Refuse(MessageOf(keys::kEnterThePassword), text);
    }
    // An empty acceptor refuses every text.
    if (accepts && accepts(text)) {
        return Accept(text);
    }
    // The refusal carries an empty text, and that is how the field gets emptied after a wrong
    // code.
    return Refuse(MessageOf(keys::kWrongPassword), QString());
}

} // namespace

std::optional<Message> CheckNewControllerPassword(QString& text)
{
    if (text.isEmpty()) {
        return MessageOf(keys::kEnterThePassword);
    }
    // Padding comes before the other checks, so the '~' characters take part in them. "ab1"
    // becomes "ab1~~~~~", whose repeated '~' CheckRuns refuses. Any typed text of five or fewer
    // characters that has a letter and a digit therefore ends in at least three '~' and is
    // refused.
    if (text.size() < kPaddedPasswordLength) {
        text.append(QString(kPaddedPasswordLength - text.size(), kPasswordPadding));
    }
    // Padding never goes past 8 characters, so only a typed text longer than 19 characters fails
    // here.
    if (text.size() > kMaxControllerTextLength) {
        return MessageOf(keys::kPasswordTooLong);
    }
    if (!HasLetterAndDigit(text)) {
        return MessageOf(keys::kPasswordNeedsLetterAndDigit);
    }
    return CheckRuns(text);
}

std::optional<Message> CheckNewControllerName(const QString& text)
{
    if (text.isEmpty()) {
        return MessageOf(keys::kNameEmpty);
    }
    if (text.size() > kMaxControllerTextLength) {
        return MessageOf(keys::kNameTooLong);
    }
    return std::nullopt;
}

PasswordVerdict CheckPasswordEntry(PasswordMode mode, const QString& text, const TextAcceptor& accepts)
{
    switch (mode) {
    case PasswordMode::ScreenParameters:
    case PasswordMode::Maintenance:
        return CheckCode(text, accepts, true);
    case PasswordMode::SendConfirmation:
        return CheckCode(text, accepts, false);
    case PasswordMode::ControllerLogin:
    case PasswordMode::FindDevice:
        return Accept(text);
    case PasswordMode::NewControllerPassword: {
        // Works on a copy so the padded text can be returned in both outcomes; a refusal also
        // leaves the padding in the field.
        QString padded = text;
        if (std::optional<Message> refusal = CheckNewControllerPassword(padded)) {
            return Refuse(std::move(*refusal), padded);
        }
        return Accept(padded);
    }
    case PasswordMode::NewControllerName:
        if (std::optional<Message> refusal = CheckNewControllerName(text)) {
            return Refuse(std::move(*refusal), text);
        }
        return Accept(text);
    case PasswordMode::AdvancedPassword:
        // Nothing is checked locally; the dialog hands the text to the service and waits for its
        // reply.
        return { PasswordVerdict::Outcome::AskService, std::nullopt, text };
    }
    // Reached only for a value outside the enumerators, which is refused.
    return Refuse(MessageOf(keys::kWrongPassword), text);
}

} // namespace kavet::app
